// Where the bridge editor's components sit on its 274 × 82 strip, in form
// coordinates: the form places them there, and the strip's artwork
// (tools/lumbra_art) is drawn around them. Constant data, any thread.
#pragma once

#include "platform/geometry.h"

namespace lumbra {

constexpr platform::Rect kShowBtnBounds = platform::Rect::sized(201, 9, 63, 63);
constexpr platform::Rect kTimeOfsSelectBounds = platform::Rect::sized(162, 61, 25, 16);
constexpr platform::Rect kLogoBtnBounds = platform::Rect::sized(134, 17, 48, 20);

}  // namespace lumbra
