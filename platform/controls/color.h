// Colours as the controls store them: 0x00BBGGRR (red in the low byte), so
// that colour numbers written for the original forms keep their meaning.
// Pixels in memory are 0x00RRGGBB; the two helpers convert.
#pragma once

#include <cstdint>

namespace controls {

using Color = uint32_t;

constexpr Color rgbColor(uint32_t red, uint32_t green, uint32_t blue) {
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}
constexpr uint32_t colorRed(Color c) { return c & 0xFF; }
constexpr uint32_t colorGreen(Color c) { return c >> 8 & 0xFF; }
constexpr uint32_t colorBlue(Color c) { return c >> 16 & 0xFF; }

constexpr uint32_t colorToPixel(Color c) { return colorRed(c) << 16 | colorGreen(c) << 8 | colorBlue(c); }
constexpr Color pixelToColor(uint32_t p) { return rgbColor(p >> 16, p >> 8, p); }

// "No colour": a control with it paints no background of its own; also the
// answer for a pixel outside a bitmap.
constexpr Color clNone = 0x1FFFFFFF;
constexpr Color clBlack = rgbColor(0, 0, 0);
constexpr Color clMaroon = rgbColor(128, 0, 0);
constexpr Color clGreen = rgbColor(0, 128, 0);
constexpr Color clSilver = rgbColor(192, 192, 192);
constexpr Color clGray = rgbColor(128, 128, 128);
constexpr Color clWhite = rgbColor(255, 255, 255);
// The face colour of buttons and dialogs: a fixed light grey here, there being
// no system colour scheme to follow.
constexpr Color clBtnFace = rgbColor(212, 208, 200);

}  // namespace controls
