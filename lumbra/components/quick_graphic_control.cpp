/*
 * Decides how a light-weight control gets repainted, composes glyphs over a background, and keeps
 * a value within its range. A new value is stored, then shown through Changed, then reported, so
 * handlers read the new one.
 */
#include "lumbra/components/quick_graphic_control.h"

#include <algorithm>

#include "lumbra/components/scratch_bitmap.h"
#include "lumbra/controls/form.h"

namespace lumbra {

void TQuickGraphicControl::RepaintNow() {
    controls::Form* f = form();
    if (!f) return;
    if ((PaintOptions & poInvalidateOnly) || !showing()) {
        invalidate();
        return;
    }
    f->paintControl(*this, (PaintOptions & poParentBackground) != 0);
}

void TQuickGraphicControl::PaintGlyph(Canvas& canvas, const TDIBmp& strip, int32_t index, int32_t x, int32_t y) {
    const Rect glyph = strip.GlyphRect(index);
    if (glyph.isEmpty()) return;
    // The view and copyPixels take canvas pixels, not control coordinates.
    const Point at{x + canvas.offset().x, y + canvas.offset().y};
    if (strip.DrawMode() == dmNormal) {
        strip.DrawGlyph(canvas.view(), at.x, at.y, index);
        return;
    }
    TScratchBitmap scratch(glyph.width(), glyph.height());
    const PixelView& background = scratch.View();
    controls::Form* f = form();
    if (PaintOptions & poOwnBackground) {
        // The negative position brings the canvas pixel at `at` to the scratch corner.
        copyPixels(background, -at.x, -at.y, canvas.view());
    } else if (f) {
        background.fill(0);
        f->paintBelow(*this, background, Point{-x, -y});
    } else {
        background.fill(controls::colorToPixel(parent() ? parent()->color : color));
    }
    // The draw mode mixes with what is there, so the background must come first.
    strip.DrawGlyphMode(background, 0, 0, index);
    copyPixels(canvas.view(), at.x, at.y, background);
}

void TCustomSelector::SetMin(int32_t v) {
    minimum = v;
    // std::clamp needs minimum ≤ maximum: SetMin(20) on 0…10 gives 20…20. Nothing is repainted or
    // fired.
    if (maximum < minimum) maximum = minimum;
    value = std::clamp(value, minimum, maximum);
}

void TCustomSelector::SetMax(int32_t v) {
    maximum = v;
    if (minimum > maximum) minimum = maximum;
    value = std::clamp(value, minimum, maximum);
}

void TCustomSelector::SetValueEx(int32_t v, bool withEvent) {
    v = std::clamp(v, minimum, maximum);
    if (v == value) return;
    value = v;
    Changed();
    if (withEvent) FireChange();
}

void TCustomSelector::Reset() {
    if (DefaultValue != kNoDefault) SetValueEx(DefaultValue, true);
    // OnRelease fires even without a default.
    FireRelease();
}

}  // namespace lumbra
