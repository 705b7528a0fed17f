// The displays' font: our own 5 x 7 dot-matrix letters (with one row for descenders) in
// 8 x 8 cells, 16 to a row, for the codes 32 to 127, lit on the displays' glass.
#pragma once

#include "layout.h"
#include "picture.h"

#include <string>

namespace art {

constexpr int kFontCell = 8;
constexpr int kFontColumns = 16;
constexpr int kFontRows = 6;

Picture makeFontPicture(UiScale scale);

// Draws `text` as the display control does: one cell per character from the display's
// top-left, advancing by the cell width minus one (both scaled to the target's scale).
void drawLcdText(Surface& target, const Picture& font, const Display& display, const std::string& text);

}  // namespace art
