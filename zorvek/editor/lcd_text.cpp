/*
 * Draws text from a bitmap font, one cell per character. setText fills a fixed array of atomic
 * characters and closes it with a zero; getText and paint read the array up to that zero. The
 * accesses are relaxed and take no lock, so the array itself is the only state the writer and the
 * readers share.
 */
#include "zorvek/editor/lcd_text.h"

#include <algorithm>
#include <cstring>

#include "zorvek/editor/canvas.h"
#include "zorvek/editor/picture.h"

namespace zorvek {

namespace {
constexpr char kLineFeed = 10;
}

// A null font gives cells of size 0, and paint then draws nothing. A font of 128 × 96 pixels gives
// cells of 8 × 16.
LcdText::LcdText(const Rect& area, Picture* font, int characters, int spacing, int lineGap)
    : Widget(area),
      fontPicture(font),
      cellWidth(font ? font->getWidth() / kCellsPerRow : 0),
      cellHeight(font ? font->getHeight() / kCellRows : 0),
      characterSpacing(spacing),
      lineSpacing(lineGap),
      characterCount(std::clamp(characters, 0, kTextCapacity)) {
    for (auto& c : text) c.store(0, std::memory_order_relaxed);
}

void LcdText::setText(const char* newText) {
    if (!newText || !*newText) return;
    const std::size_t given = std::strlen(newText);
    for (int i = 0; i < characterCount; ++i)
        text[std::size_t(i)].store(std::size_t(i) < given ? newText[i] : ' ', std::memory_order_relaxed);
    // At the largest count, 255, this is the last element of the array.
    text[std::size_t(characterCount)].store(0, std::memory_order_relaxed);
    markRepaint(true);
}

std::string LcdText::getText() const {
    std::string shown;
    for (const auto& c : text) {
        const char value = c.load(std::memory_order_relaxed);
        if (!value) break;
        shown.push_back(value);
    }
    return shown;
}

void LcdText::paint(Canvas& canvas) {
    markRepaint(false);
    int x = 0, y = 0;
    for (const auto& cell : text) {
        const auto code = static_cast<unsigned char>(cell.load(std::memory_order_relaxed));
        if (code == 0) break;
        if (code == kLineFeed) {
            x = 0;
            y += cellHeight + lineSpacing;
            continue;
        }
        // Other control characters and bytes from 128 up are not drawn and take no room.
        if (code < kFirstCode || code > kLastCode) continue;
        const int index = code - kFirstCode;
        if (fontPicture) {
            const Rect dest{bounds.left + x, bounds.top + y, bounds.left + x + cellWidth, bounds.top + y + cellHeight};
            // Code 65 has index 33, which is column 1 of row 2; with cells of 8 × 16 the source is
            // {8, 32}.
            fontPicture->drawPicture(canvas, dest, {(index % kCellsPerRow) * cellWidth, (index / kCellsPerRow) * cellHeight});
        }
        x += cellWidth + characterSpacing;
    }
}

}  // namespace zorvek
