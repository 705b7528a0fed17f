// Points and rectangles of the controls: the platform's (platform/geometry.h).
// A rectangle holds left and top and excludes right and bottom, for drawing
// and for hit tests alike. Plain values, any thread.
#pragma once

#include "platform/geometry.h"

namespace controls {

using Point = platform::Point;
using Rect = platform::Rect;
using platform::intersection;
using platform::unite;

}  // namespace controls
