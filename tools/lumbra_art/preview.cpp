/*
 * Paints the editor strip for a given state from its four pictures. composeEditor starts with a
 * copy of the background, lays the button and the logo on it as cross-fades between glyph 0 and
 * glyph 1, then paints the wheel and its number. The helpers write straight into the surface they
 * are given, so later painting replaces what lies beneath. Boxes and glyph widths are scaled from
 * 100 % by the pictures' own scale, so all four pictures must share one.
 */
#include "tools/lumbra_art/preview.h"

#include "lumbra/components/color_shade.h"
#include "lumbra/resources/pictures.h"
#include "tools/lumbra_art/strip_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace lumbra_art {
namespace {

// Stands for no value; drawNumber tests for it before it looks at the digits.
constexpr int kNullDigits = 0x7FFFFFFF;

// Glyph 0 of a strip cross-faded toward glyph `lit` by level / 256, with the
// button's integer rule.
void drawBlendedGlyph(Surface& target, const Surface& strip, int glyphWidth, int lit, int level, int x, int y) {
    for (int row = 0; row < strip.height(); ++row)
        for (int column = 0; column < glyphWidth; ++column) {
            const std::uint32_t up = strip.pixel(column, row);
            const std::uint32_t down = strip.pixel(lit * glyphWidth + column, row);
            std::uint32_t out = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int b = static_cast<int>((up >> shift) & 0xFF);
                const int a = static_cast<int>((down >> shift) & 0xFF);
                const int difference = a - b;
                // The size of the difference is scaled and its sign put back afterwards, so the
                // division rounds toward glyph 0 in both directions: at level 128, 10 toward 13
                // gives 11 and 13 toward 10 gives 12. Level 256 lands exactly on the lit glyph.
                const int step = (level * std::abs(difference)) / 256;
                out |= static_cast<std::uint32_t>(b + (difference < 0 ? -step : step)) << shift;
            }
            target.setPixel(x + column, y + row, out);
        }
}

void drawGlyph(Surface& target, const Surface& strip, int glyphWidth, int index, int x, int y) {
    for (int row = 0; row < strip.height(); ++row)
        for (int column = 0; column < glyphWidth; ++column)
            target.setPixel(x + column, y + row, strip.pixel(index * glyphWidth + column, row));
}

// Right to left: digits while some value is left, a zero for zero, the minus
// sign in the leftmost place of a negative number, blank elsewhere; all minus
// signs for no value.
void drawNumber(Surface& target, const Surface& digits, int x, int y, int count, int value) {
    const int width = lumbra::atScale(lumbra::kDigits11Picture, digits.scale()).glyphWidth;
    long rest = std::labs(static_cast<long>(value));
    // Position 0 is the rightmost place. For -8 in three places this picks glyph 9 (the digit 8),
    // then 0 (blank), then 11 (minus), so a gap stands between the sign and the digit.
    for (int position = 0; position < count; ++position) {
        int glyph = 0;
        if (value == kNullDigits) {
            glyph = 11;
        } else if (rest > 0) {
            glyph = static_cast<int>(rest % 10) + 1;
        } else if (position == 0 && value == 0) {
            glyph = 1;
        } else if (value < 0 && position == count - 1) {
            glyph = 11;
        }
        rest /= 10;
        drawGlyph(target, digits, width, glyph, x + (count - 1 - position) * width, y);
    }
}

// Clamping keeps a channel outside 0 to 255 from spilling into its neighbour.
std::uint32_t opaqueRgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<std::uint32_t>(std::clamp(r, 0, 255)) << 16 |
           static_cast<std::uint32_t>(std::clamp(g, 0, 255)) << 8 | static_cast<std::uint32_t>(std::clamp(b, 0, 255));
}

// right and bottom are exclusive: the last column and row painted are right - 1 and bottom - 1.
void frame(Surface& target, int left, int top, int right, int bottom, std::uint32_t colour) {
    for (int x = left; x < right; ++x) {
        target.setPixel(x, top, colour);
        target.setPixel(x, bottom - 1, colour);
    }
    for (int y = top; y < bottom; ++y) {
        target.setPixel(left, y, colour);
        target.setPixel(right - 1, y, colour);
    }
}

// The digit wheel's own painting: frames in the shades of the strip's first
// pixel, then the number; a pressed wheel is brightened. At its scaled box, with
// frames a scaled pixel wide.
void drawWheel(Surface& target, const Surface& digits, int value, bool pressed) {
    const UiScale s = digits.scale();
    const platform::Rect w = s(kWheelBox);
    // Glyph 0 is blank, so its corner pixel holds the plain digit background.
    const std::uint32_t first = digits.pixel(0, 0);
    const controls::Color dark = lumbra::makeColorShade(controls::pixelToColor(first & 0xFFFFFF)).Dark;
    const std::uint32_t darker = opaqueRgb(int(controls::colorRed(dark)), int(controls::colorGreen(dark)),
                                           int(controls::colorBlue(dark)));
    // The second, shifted frame reaches past the wheel's box on the right and at the bottom;
    // cutting it there keeps it off the surrounding plate.
    auto clipped = [&](int left, int top, int right, int bottom, std::uint32_t colour) {
        frame(target, left, top, std::min(right, w.right), std::min(bottom, w.bottom), colour);
    };
    for (int line = 0; line < s(1); ++line) {
        clipped(w.left + line, w.top + line, w.right - line, w.bottom - line, darker);
        clipped(w.left + s(1) + line, w.top + s(1) + line, w.right + s(1) - line, w.bottom + s(1) - line, darker);
        // Must follow the shifted dark frame, whose upper and left sides it paints over.
        frame(target, w.left + s(1) + line, w.top + s(1) + line, w.right - s(1) - line, w.bottom - s(1) - line, first);
    }
    drawNumber(target, digits, w.left + s(1), w.top + s(2), 3, value);
    // Comes after the number so that the digits are brightened too, while the outermost s(1)
    // pixels keep their dark frame. A channel of 200 becomes 220, and 240 stops at 255.
    if (pressed)
        for (int y = w.top + s(1); y < w.bottom - s(1); ++y)
            for (int x = w.left + s(1); x < w.right - s(1); ++x) {
                const std::uint32_t p = target.pixel(x, y);
                auto lift = [](std::uint32_t c) { return std::min(255, static_cast<int>(std::lround(c * 1.1))); };
                target.setPixel(x, y, opaqueRgb(lift((p >> 16) & 0xFF), lift((p >> 8) & 0xFF), lift(p & 0xFF)));
            }
}

}  // namespace

Surface composeEditor(const EditorPictures& pictures, const EditorState& state) {
    Surface strip = pictures.background.crop(0, 0, pictures.background.width(), pictures.background.height());
    const UiScale s = pictures.background.scale();
    drawBlendedGlyph(strip, pictures.button, lumbra::atScale(lumbra::kButtonPicture, s).glyphWidth, 1,
                     state.buttonLevel, s(kButtonBox.left), s(kButtonBox.top));
    drawBlendedGlyph(strip, pictures.logo, lumbra::atScale(lumbra::kLogoPicture, s).glyphWidth, 1, state.logoLevel,
                     s(kLogoBox.left), s(kLogoBox.top));
    drawWheel(strip, pictures.digits, state.wheelValue, state.wheelPressed);
    return strip;
}

}  // namespace lumbra_art
