// A bitmap that is a horizontal strip of equal glyphs, drawn one at a time
// (or as a row of digits) with one of four modes. User-interface thread.
#pragma once

#include <cstdint>

#include "dib.h"

namespace lumbra {

enum TDIBmpDrawMode { dmNormal, dmTransparent, dmBlend, dmAlphaBlend };

class TDIBmp : public TDIB {
public:
    // Value that DrawNumber shows as dashes.
    static constexpr int32_t kDashes = 0x7FFFFFFF;
    // Glyphs of a digit strip: blank, 0 to 9, minus.
    static constexpr int32_t kBlankGlyph = 0;
    static constexpr int32_t kMinusGlyph = 11;

    TDIBmp() = default;
    TDIBmp(const TDIBmp& other) = default;
    TDIBmp& operator=(const TDIBmp& other) {
        Assign(other);
        return *this;
    }
    // Also copies ILCount and DrawMode when the source is a TDIBmp.
    void Assign(const TDIB& source) override;

    // > 0: that many glyphs across the width; <= 0: glyphs -ILCount pixels wide.
    int32_t ILCount() const { return ilCount; }
    void SetILCount(int32_t count);
    TDIBmpDrawMode DrawMode() const { return drawMode; }
    void SetDrawMode(TDIBmpDrawMode mode);

    int32_t GlyphWidth() const;
    int32_t GlyphCount() const;
    // Glyph i (i > 0) starts at i × GlyphWidth; i <= 0 is a pixel offset of -i.
    Rect GlyphRect(int32_t i) const;

    // Glyph i unscaled, no blending.
    void DrawGlyph(const PixelView& target, int32_t x, int32_t y, int32_t i) const;
    // Glyph i combined with what the target holds, as DrawMode says:
    // dmNormal copies, dmTransparent masks (8-bit strips), dmAlphaBlend blends
    // (32-bit strips); dmBlend, and the two masked modes on other depths, leave
    // the target as it is.
    void DrawGlyphMode(const PixelView& target, int32_t x, int32_t y, int32_t i) const;
    // `digits` glyphs from right to left ending at x + digits × GlyphWidth:
    // the value's decimal digits, a zero for 0, the minus sign at the leftmost
    // place when the value is negative and no digit is left there, blanks
    // elsewhere; kDashes shows minus signs everywhere.
    void DrawNumber(const PixelView& target, int32_t x, int32_t y, int32_t digits, int32_t value) const;

private:
    int32_t ilCount = 1;
    TDIBmpDrawMode drawMode = dmNormal;
};

}  // namespace lumbra
