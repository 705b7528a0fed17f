// The framework's basic types: pixels relative to the frame window's top-left corner.
// Plain values; any thread.
#pragma once

#include "platform/geometry.h"
#include "vst/aeffect.h"

namespace zorvek {

using Point = platform::Point;
using Rect = platform::Rect;
using Colour = platform::Colour;
using KeyCode = vst::VstKeyCode;

// Every "inside" test of the framework includes both edges.
inline bool isInside(const Rect& r, Point p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace zorvek
