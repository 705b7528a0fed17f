// Colours as the controls store them: 0x00BBGGRR (red in the low byte), so
// that colour numbers written for the original forms keep their meaning.
// Pixels in memory are the platform's (platform::Pixel, 0x00RRGGBB); the two
// helpers convert. Plain values, any thread.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace controls {

using Color = uint32_t;

constexpr Color rgbColor(uint32_t red, uint32_t green, uint32_t blue) {
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}
constexpr uint32_t colorRed(Color c) { return c & 0xFF; }
constexpr uint32_t colorGreen(Color c) { return c >> 8 & 0xFF; }
constexpr uint32_t colorBlue(Color c) { return c >> 16 & 0xFF; }

constexpr platform::Pixel colorToPixel(Color c) {
    return platform::Colour{uint8_t(colorRed(c)), uint8_t(colorGreen(c)), uint8_t(colorBlue(c)), 0}.pixel();
}
constexpr Color pixelToColor(platform::Pixel p) {
    const platform::Colour colour = platform::Colour::fromPixel(p);
    return rgbColor(colour.red, colour.green, colour.blue);
}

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
