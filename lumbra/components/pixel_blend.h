// The pixel routines behind the controls' fades, highlights and glyph modes.
// 24-bit pictures are 0x00RRGGBB words (see TDIB). User-interface thread.
#pragma once

#include <cstdint>

#include "dib.h"

namespace lumbra {

// Mixes `full` (shown at level 256) and `zero` (shown at level 0) into
// `target`, channel by channel; the three are cut to the smallest of them.
// Levels outside 0..256 are taken as the nearer end.
void crossFade(const PixelView& target, const ConstPixelView& full, const ConstPixelView& zero, int32_t level);

// Multiplies every colour channel by `factor`, rounding, at most 255.
void brighten(const PixelView& area, double factor);

// Draws the 8-bit `source` rectangle at (x, y), skipping pixels whose index
// is the bitmap's transparent index. Other depths draw nothing.
void maskedCopy(const PixelView& target, int32_t x, int32_t y, const TDIB& source, Rect sourceRect);

// Blends the 32-bit premultiplied `source` rectangle over the target at
// (x, y): channel := target × (256 − alpha) div 256 + source channel, at
// most 255. Other depths draw nothing.
void alphaBlend(const PixelView& target, int32_t x, int32_t y, const TDIB& source, Rect sourceRect);

}  // namespace lumbra
