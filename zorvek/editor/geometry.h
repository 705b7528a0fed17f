// The framework's basic types: pixels relative to the frame window's top-left
// corner, and the keys a host hands on. Plain values; any thread.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace zorvek {

using Point = platform::Point;
using Rect = platform::Rect;
using Colour = platform::Colour;

// A key as the host hands it on: its character, a virtual key for the keys
// that have none, and the modifier bits.
struct KeyCode {
    std::int32_t character = 0;
    std::uint8_t virt = 0;
    std::uint8_t modifier = 0;
};

// The virtual keys the editor acts on, numbered as the hosts' key codes
// number them, so that a shell hands the code on unchanged.
enum VirtualKey : std::uint8_t {
    kKeyLeft = 11,
    kKeyUp = 12,
    kKeyRight = 13,
    kKeyDown = 14,
};

// Every "inside" test of the framework includes both edges.
inline bool isInside(const Rect& r, Point p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace zorvek
