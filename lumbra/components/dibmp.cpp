/*
 * Works out where glyphs lie in a horizontal strip and draws one glyph or a row of decimal digits.
 * GlyphRect turns an index into a source rectangle using GlyphWidth, and the drawing methods hand
 * that rectangle on unless it is empty. The setters call Changed when the new setting really
 * differs.
 */
#include "lumbra/components/dibmp.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "lumbra/components/pixel_blend.h"

namespace lumbra {
namespace {

constexpr int32_t kPackedDIBClipboardFormat = 8;

std::unique_ptr<controls::Graphic> makeDIBmp() { return std::make_unique<TDIBmp>(); }

// Makes "dib" files loadable as TDIBmp for as long as the library is loaded.
struct Registration {
    Registration() {
        controls::registerGraphicFormat({"dib", "Device Independent Bitmap", kPackedDIBClipboardFormat, makeDIBmp});
    }
    ~Registration() { controls::unregisterGraphicFormat(makeDIBmp); }
} registration;

}  // namespace

void TDIBmp::Assign(const TDIB& source) {
    if (const auto* strip = dynamic_cast<const TDIBmp*>(&source)) {
        // Both fields are set before the base Assign, so any code it runs already computes glyph
        // sizes from the new count.
        ilCount = strip->ilCount;
        drawMode = strip->drawMode;
    }
    TDIB::Assign(source);
}

void TDIBmp::SetILCount(int32_t count) {
    if (count == ilCount) return;
    ilCount = count;
    Changed();
}

void TDIBmp::SetDrawMode(TDIBmpDrawMode mode) {
    if (mode == drawMode) return;
    drawMode = mode;
    Changed();
}

int32_t TDIBmp::GlyphWidth() const {
    if (ilCount > 0) return Width() / ilCount;
    return ilCount == INT32_MIN ? INT32_MAX : -ilCount;
}

int32_t TDIBmp::GlyphCount() const {
    // A count of 0 makes GlyphWidth 0, so returning it here also avoids a division by zero.
    if (ilCount >= 0) return ilCount;
    return Width() / GlyphWidth();
}

Rect TDIBmp::GlyphRect(int32_t i) const {
    const int32_t width = GlyphWidth();
    // The product is 64-bit so that large indexes can't overflow. With glyphs 10 wide, i = 3
    // starts at 30 and i = -15 at pixel 15.
    const int64_t left = i > 0 ? int64_t{i} * width : -int64_t{i};
    if (left >= Width()) return Rect{};
    return Rect{static_cast<int32_t>(left), 0, static_cast<int32_t>(std::min<int64_t>(left + width, Width())), Height()};
}

void TDIBmp::DrawGlyph(const PixelView& target, int32_t x, int32_t y, int32_t i) const {
    const Rect glyph = GlyphRect(i);
    if (!glyph.isEmpty()) Draw(target, x, y, glyph);
}

void TDIBmp::DrawGlyphMode(const PixelView& target, int32_t x, int32_t y, int32_t i) const {
    const Rect glyph = GlyphRect(i);
    if (glyph.isEmpty()) return;
    switch (drawMode) {
        case dmNormal: Draw(target, x, y, glyph); break;
        case dmTransparent: maskedCopy(target, x, y, *this, glyph); break;
        case dmAlphaBlend: alphaBlend(target, x, y, *this, glyph); break;
        case dmBlend: break;
    }
}

void TDIBmp::DrawNumber(const PixelView& target, int32_t x, int32_t y, int32_t digits, int32_t value) const {
    const int32_t width = GlyphWidth();
    // Widening first lets INT32_MIN be negated. In three places -5 shows a minus, a blank and the
    // 5, while 1234 shows its low digits 234.
    int64_t rest = value < 0 ? -int64_t{value} : value;
    for (int32_t k = 0; k < digits; ++k) {
        int32_t glyph = kBlankGlyph;
        if (value == kDashes)
            glyph = kMinusGlyph;
        else if (rest > 0)
            glyph = static_cast<int32_t>(rest % 10) + 1;
        else if (k == 0 && value == 0)
            glyph = 1;
        else if (value < 0 && k == digits - 1)
            glyph = kMinusGlyph;
        DrawGlyph(target, x + (digits - 1 - k) * width, y, glyph);
        rest /= 10;
    }
}

}  // namespace lumbra
