/*
 * Draws a control's value as text: the value becomes a string, a font is opened when first needed
 * and kept, and the background goes down before the text. Changes of font, colour or alignment
 * only store a field and request a repaint, so they show when paint next runs.
 */
#include "zorvek/editor/text_readout.h"

#include <cstdio>

#include "platform/text_renderer.h"
#include "zorvek/editor/canvas.h"
#include "zorvek/editor/picture.h"

namespace zorvek {

namespace {
struct FontChoice {
    const char* family;
    int pixels;
    bool bold;
};
// Indexed by font number, so the order matters; entry 3 also serves numbers outside 0 to 7.
constexpr FontChoice kFonts[TextReadout::kFontCount] = {
    {"Arial", 12, true}, {"Arial", 18, false}, {"Arial", 14, false}, {"Arial", 12, false},
    {"Arial", 11, false}, {"Arial", 10, false}, {"Arial", 9, false},  {"Symbol", 13, false}};
}  // namespace

TextReadout::TextReadout(const Rect& area, Picture* picture, int readoutStyle)
    : ValueWidget(area, nullptr, 0, picture), style(readoutStyle) {
    // A new control holds value 0 against a painted value of 1 and would ask for a paint; clearing
    // the request makes both 0.
    if (style & kNeverPainted) markRepaint(false);
}

// Defined here because the header only forward-declares the font class, and the unique_ptr needs
// the full type to delete it.
TextReadout::~TextReadout() = default;

void TextReadout::setFontNumber(int number) { changeLook(fontNumber, number); }

void TextReadout::setFontColour(Colour colour) { changeLook(fontColour, colour); }

void TextReadout::setBackgroundColour(Colour colour) { changeLook(backgroundColour, colour); }

void TextReadout::setFrameColour(Colour colour) { changeLook(frameColour, colour); }

void TextReadout::setShadowColour(Colour colour) { changeLook(shadowColour, colour); }

void TextReadout::setAlignment(int newAlignment) { changeLook(alignment, newAlignment); }

void TextReadout::setValueToText(ValueToText hook, void* userData) {
    valueToText = hook;
    valueToTextData = userData;
}

void TextReadout::setStyle(int newStyle) {
    if (newStyle == style) return;
    style = newStyle;
    markRepaint(true);
}

void TextReadout::setTextFace(int face) {
    if (face == textFace) return;
    textFace = face;
    markRepaint(true);
}

const platform::Font* TextReadout::fontInUse() {
    const int number = (fontNumber >= 0 && fontNumber < kFontCount) ? fontNumber : 3;
    // One key per font and weight: font 5 gives 10 plain and 11 bold, so a change of either
    // reopens the font.
    const int key = number * 2 + ((textFace & kFaceBold) ? 1 : 0);
    if (key != fontOpenedFor) {
        const FontChoice& choice = kFonts[number];
        font = platform::Font::open(choice.family, choice.pixels, choice.bold || (textFace & kFaceBold));
        fontOpenedFor = key;
    }
    return font.get();
}

std::string TextReadout::valueText() const {
    if (valueToText) return valueToText(getValue(), valueToTextData);
    char text[32];
    // 0.5 gives "0.50"; a very large value is cut at 31 characters instead of overrunning the
    // buffer.
    std::snprintf(text, sizeof text, "%2.2f", double(getValue()));
    return text;
}

void TextReadout::drawReadout(Canvas& canvas, const std::string& text, Picture* backdrop) {
    platform::PixelSurface* surface = canvas.getSurface();
    if (backdrop) {
        drawFrom(backdrop, canvas, bounds, backgroundOffset, transparent);
    } else {
        canvas.setFillColour(backgroundColour);
        canvas.fillRect(bounds);
    }
    const platform::Font* face = fontInUse();
    // The background is already down, so an empty text still erases the previous one.
    if (!surface || !face || text.empty()) return;
    const int width = face->measure(text);
    int x = bounds.left;
    // A text 40 wide in bounds 100 wide starts 30 from the left; one 120 wide starts 10 before the
    // left edge, and the clip trims both ends.
    if (alignment == kAlignCentre) x = bounds.left + (bounds.width() - width) / 2;
    if (alignment == kAlignRight) x = bounds.right - width;
    const int top = bounds.top + (bounds.height() - face->lineHeight()) / 2;
    const Rect clip = platform::intersection(bounds, canvas.getClip());
    if (!textTransparent) {
        // An opaque text cell, as a device context in opaque mode draws it.
        canvas.setFillColour(backgroundColour);
        canvas.fillRect(platform::intersection({x, top, x + width, top + face->lineHeight()}, bounds));
    }
    face->draw(*surface, {x, top + face->ascent()}, text, fontColour.pixel(), clip);
}

void TextReadout::paint(Canvas& canvas) {
    if (!(style & kNeverPainted)) drawReadout(canvas, valueText(), background);
    markRepaint(false);
}

}  // namespace zorvek
