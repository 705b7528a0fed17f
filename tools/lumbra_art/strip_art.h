// The bridge editor's artwork: the strip's background, the show button, the
// logo and the wheel's digits, each as the glyph strip its image list holds.
#pragma once

#include "lumbra/bridge/strip_layout.h"
#include "tools/lumbra_art/fonts.h"
#include "tools/lumbra_art/surface.h"

namespace lumbra_art {

// Where the editor form places its components on the strip; the background
// is drawn to fit around them.
constexpr platform::Rect kButtonBox = lumbra::kShowBtnBounds;
constexpr platform::Rect kWheelBox = lumbra::kTimeOfsSelectBounds;
constexpr platform::Rect kLogoBox = lumbra::kLogoBtnBounds;

// The digit glyphs' background. The wheel takes its frame shades from the
// first pixel of the digit strip, so the recess under it is this colour too.
constexpr int kDigitBackground[3] = {14, 17, 21};
// The wheel's font colour.
constexpr int kDigitInk[3] = {183, 192, 198};

// Each at `scale`; the glyph strips are the sizes lumbra::atScale gives.
Surface drawBackground(const Fonts& fonts, UiScale scale);
// Both glyphs start from the background under the button, so they sit on the
// strip without a seam; they are drawn at the background's scale.
Surface drawButtonGlyphs(const Surface& background);
Surface drawLogoGlyphs(const Surface& background);
Surface drawDigitGlyphs(const Fonts& fonts, UiScale scale);

}  // namespace lumbra_art
