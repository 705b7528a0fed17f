// A small liquid-crystal display drawn with a bitmap font: a picture of 16 × 6
// character cells holding the codes 32 to 127 in code order. The text is
// padded with spaces to a fixed number of characters, so a shorter text
// overwrites what a longer one left. User-interface thread, except setText,
// which the instrument may call from another thread (a paint at that moment
// may show a half-written text; the next refresh corrects it).
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "zorvek/editor/widget.h"

namespace zorvek {

class Picture;

class LcdText : public Widget {
public:
    static constexpr int kTextCapacity = 255;  // characters, without the terminator
    static constexpr int kFirstCode = 32;
    static constexpr int kLastCode = 127;
    static constexpr int kCellsPerRow = 16;
    static constexpr int kCellRows = 6;

    // The font picture is not retained: the editor keeps it alive.
    // `characterCount` is kept within 0 to 255.
    LcdText(const Rect& bounds, Picture* fontPicture, int characterCount, int characterSpacing, int lineSpacing);

    void paint(Canvas& canvas) override;

    // Shows `text` as it is (it is never read as a format), padded with spaces
    // or cut to the character count, and asks for a repaint. An absent or
    // empty text leaves the display as it was.
    virtual void setText(const char* text);

    std::string getText() const;
    int getCellWidth() const { return cellWidth; }
    int getCellHeight() const { return cellHeight; }
    int getCharacterCount() const { return characterCount; }

private:
    Picture* fontPicture;
    std::array<std::atomic<char>, kTextCapacity + 1> text;
    int cellWidth;
    int cellHeight;
    int characterSpacing;
    int lineSpacing;
    int characterCount;
};

}  // namespace zorvek
