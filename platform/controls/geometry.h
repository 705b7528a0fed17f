// Points and rectangles of the controls: the platform's, with the few helpers
// the controls use. A rectangle holds left and top and excludes right and
// bottom, for drawing and for hit tests alike. Plain values, any thread.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace controls {

using Point = platform::Point;
using Rect = platform::Rect;

constexpr Rect sizedRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    return Rect{x, y, x + width, y + height};
}
inline bool contains(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
inline Rect offsetRect(const Rect& r, int32_t dx, int32_t dy) {
    return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
inline Rect inflateRect(const Rect& r, int32_t dx, int32_t dy) {
    return Rect{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}
inline Rect intersectRect(const Rect& a, const Rect& b) { return platform::intersection(a, b); }
inline bool intersects(const Rect& a, const Rect& b) { return !platform::intersection(a, b).isEmpty(); }

}  // namespace controls
