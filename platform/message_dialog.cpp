/*
 * Shows a message in a window of its own, painted pixel by pixel: brushed metal, an icon, wrapped
 * text and one OK button. Opening a dialog loads the fonts, lays the text out to find the window's
 * size, creates the window and paints it once; later changes repaint the button alone over a saved
 * backdrop. Window events only change the button's look or set `done`. The presenter keeps the
 * open dialogs with the thread that opened each, and its idle call handles that thread's events
 * and closes the finished ones. A mutex guards the list, but is released while a dialog opens or
 * handles events.
 */
#include "platform/message_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/application_window.h"
#include "platform/x11_errors.h"
#include "platform/x11_window.h"

namespace platform {

namespace {

constexpr const char* kFontFamily = "Sans";
constexpr int kHeadingPixels = 15;
constexpr int kTextPixels = 13;
constexpr int kPadding = 20;
constexpr int kIconSize = 40;
constexpr int kIconGap = 16;
constexpr int kHeadingGap = 6;
constexpr int kMinWidth = 300;
// The strip along the bottom edge that holds the button; layOut adds it to the height and paint
// starts the darker metal there.
constexpr int kBarHeight = 52;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr float kButtonRadius = 4.0f;
// A round of the modal loop: short enough for 50 ms fade steps in the editors behind.

// The strip's dark brushed metal, its light text and the blue of its lit button.
constexpr Pixel kBackTop = 0x3A3D42;
constexpr Pixel kBackBottom = 0x2B2D31;
constexpr Pixel kOuterEdge = 0x0E0F11;
constexpr Pixel kTopHighlight = 0x565B62;
constexpr Pixel kBarLine = 0x17191C;
constexpr Pixel kBarHighlight = 0x44484E;
constexpr Pixel kHeadingColour = 0xF4F6F8;
constexpr Pixel kTextColour = 0xC9CED5;
constexpr Pixel kAccent = 0x3FA9E6;
constexpr Pixel kButtonEdge = 0x111315;
constexpr Pixel kLabelColour = 0xF2F4F6;

struct Gradient {
    Pixel top, bottom;
};
constexpr Gradient kButtonRest{0x50555C, 0x363A40};
constexpr Gradient kButtonHover{0x5C636B, 0x3E4349};
constexpr Gradient kButtonDown{0x2A2D31, 0x373B41};
constexpr Gradient kErrorDisc{0xF0565C, 0xB2222A};
constexpr Gradient kInformationDisc{0x5FC0F2, 0x1E78BA};
constexpr Gradient kWarningTriangle{0xF8C452, 0xD98A16};

int channel(Pixel p, int shift) { return int((p >> shift) & 0xFF); }

// Clamping keeps a tone pushed below 0 or above 255 from spilling into the neighbouring channel.
Pixel makePixel(int r, int g, int b) {
    return (Pixel(std::clamp(r, 0, 255)) << 16) | (Pixel(std::clamp(g, 0, 255)) << 8) | Pixel(std::clamp(b, 0, 255));
}

// `t` of the way from a to b.
Pixel mix(Pixel a, Pixel b, float t) {
    // Each channel is blended by itself and rounded to the nearest step: halfway from 0x000000 to
    // 0xFFFFFF is 127.5, which becomes 128, so the result is 0x808080.
    const auto one = [&](int shift) {
        return int(std::lround(channel(a, shift) + (channel(b, shift) - channel(a, shift)) * t));
    };
    return makePixel(one(16), one(8), one(0));
}

// Rows outside the height take the nearer end colour, and a height below 1 counts as 1 so that
// nothing is divided by zero.
Pixel shade(const Gradient& g, float y, float height) {
    return mix(g.top, g.bottom, std::clamp(y / std::max(height, 1.0f), 0.0f, 1.0f));
}

// A small integer hash: the grain of the brushed metal, the same on every run.
uint32_t grain(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

// Pixels off the surface are skipped, so shapes may overhang its edges. Full opacity replaces the
// pixel without reading the old one.
void blendPixel(PixelSurface& surface, int x, int y, Pixel colour, float alpha) {
    if (x < 0 || y < 0 || x >= surface.width() || y >= surface.height() || alpha <= 0.0f) return;
    surface.setPixel(x, y, alpha >= 1.0f ? colour : mix(surface.pixel(x, y), colour, alpha));
}

// Fills the part of `area` where `inside(x, y)` holds, anti-aliased by 4 × 4
// samples per pixel, in the colour `colourAt(x, y)` gives.
template <class Inside, class ColourAt>
void fillShape(PixelSurface& surface, const Rect& area, Inside inside, ColourAt colourAt, float alpha = 1.0f) {
    // Samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel on both axes. A pixel with 8 of its 16
    // samples inside gets half of `alpha`; one with none is left untouched and its colour is not
    // asked for.
    constexpr int kSamples = 4;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
            if (hits) blendPixel(surface, x, y, colourAt(x, y), alpha * float(hits) / (kSamples * kSamples));
        }
}

// Clamps the point to the box shrunk by the radius and measures the distance to the result, so
// only corners are rounded. With radius 4 and a corner at (0, 0), the point (0.5, 0.5) clamps to
// (4, 4); 24.5 exceeds 16, so it is outside. The box must be at least twice the radius in both
// directions, or the clamp's limits cross.
bool inRoundedBox(float x, float y, const Rect& box, float radius) {
    const float cx = std::clamp(x, box.left + radius, box.right - radius);
    const float cy = std::clamp(y, box.top + radius, box.bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && x >= box.left && x <= box.right &&
           y >= box.top && y <= box.bottom;
}

// Within `halfWidth` of the segment from a to b: a stroke with round ends.
bool onStroke(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    // `t` is where the point projects onto the segment, held between the two ends, which is what
    // rounds them. The ends must differ, as the squared length is the divisor.
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float px = ax + t * dx - x, py = ay + t * dy - y;
    return px * px + py * py <= halfWidth * halfWidth;
}

void paintDiscIcon(PixelSurface& surface, const Rect& box, const Gradient& colours) {
    const float cx = box.left + box.width() / 2.0f, cy = box.top + box.height() / 2.0f;
    // One pixel short of the box, which leaves room for the smoothed edge: a box of 40 gives a
    // radius of 19.
    const float r = box.width() / 2.0f - 1.0f;
    // The returned test copies the radius, because the parameter is gone by the time the test
    // runs.
    const auto within = [&](float radius) {
        return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
    };
    // A soft shadow below, the disc with a dark rim, and a gloss on its upper half.
    fillShape(surface, box.inflated(2, 2), [&](float x, float y) { return within(r)(x, y - 1.5f); },
              [](int, int) { return Pixel(0x000000); }, 0.35f);
    // The black disc is one pixel larger than the coloured one painted over it, and what still
    // shows is the rim.
    fillShape(surface, box, within(r), [](int, int) { return Pixel(0x000000); }, 0.55f);
    fillShape(surface, box, within(r - 1.0f),
              [&](int, int y) { return shade(colours, float(y - box.top), float(box.height())); });
    // The gloss is the overlap of a smaller disc, the part above the centre and a disc moved up by
    // 0.35 of the radius, which bends its lower corners.
    fillShape(surface, box,
              [&](float x, float y) { return within(r - 3.0f)(x, y) && y < cy - 1.0f && within(r)(x, y + r * 0.35f); },
              [](int, int) { return Pixel(0xFFFFFF); }, 0.16f);
}

void paintErrorIcon(PixelSurface& surface, const Rect& box) {
    paintDiscIcon(surface, box, kErrorDisc);
    const float cx = box.left + box.width() / 2.0f, cy = box.top + box.height() / 2.0f, arm = 7.5f, half = 2.1f;
    // Both strokes go into one shape, so the crossing is blended once and the smoothed edges stay
    // even.
    fillShape(
        surface, box,
        [&](float x, float y) {
            return onStroke(x, y, cx - arm, cy - arm, cx + arm, cy + arm, half) ||
                   onStroke(x, y, cx - arm, cy + arm, cx + arm, cy - arm, half);
        },
        [](int, int) { return Pixel(0xFFFFFF); });
}

void paintInformationIcon(PixelSurface& surface, const Rect& box) {
    paintDiscIcon(surface, box, kInformationDisc);
    const float cx = box.left + box.width() / 2.0f, cy = box.top + box.height() / 2.0f;
    fillShape(
        surface, box,
        [&](float x, float y) {
            // The dot ends 5.8 pixels above the centre (8.5 − 2.7) and the stem's round end begins
            // at 4.8 (2.5 + 2.3), leaving a gap of one pixel.
            return (x - cx) * (x - cx) + (y - cy + 8.5f) * (y - cy + 8.5f) <= 2.7f * 2.7f ||
                   onStroke(x, y, cx, cy - 2.5f, cx, cy + 9.0f, 2.3f);
        },
        [](int, int) { return Pixel(0xFFFFFF); });
}

bool inTriangle(float x, float y, float ax, float ay, float bx, float by, float qx, float qy) {
    const auto side = [](float px, float py, float ux, float uy, float vx, float vy) {
        return (vx - ux) * (py - uy) - (vy - uy) * (px - ux);
    };
    // The point is inside when it lies on the same side of all three edges. Either sign is
    // accepted, so the corners may be given in either turning direction; points on an edge count
    // as inside.
    const float d1 = side(x, y, ax, ay, bx, by), d2 = side(x, y, bx, by, qx, qy), d3 = side(x, y, qx, qy, ax, ay);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

void paintWarningIcon(PixelSurface& surface, const Rect& box) {
    const float cx = box.left + box.width() / 2.0f, top = box.top + 2.0f, bottom = box.bottom - 3.0f;
    const float half = box.width() / 2.0f - 1.0f;
    // Gives the test for a triangle drawn in by `inset`, with strokes along the two slanting sides
    // to soften the corners. Inset 0 serves for the shadow and the dark rim, inset 1 for the
    // coloured face over them.
    const auto triangle = [&](float inset) {
        return [=](float x, float y) {
            return inTriangle(x, y, cx, top + inset * 1.6f, cx + half - inset * 1.4f, bottom - inset * 0.7f,
                              cx - half + inset * 1.4f, bottom - inset * 0.7f) ||
                   onStroke(x, y, cx, top + 2.0f + inset, cx + half - 2.0f - inset, bottom - 1.5f - inset * 0.3f,
                            2.0f) ||
                   onStroke(x, y, cx, top + 2.0f + inset, cx - half + 2.0f + inset, bottom - 1.5f - inset * 0.3f,
                            2.0f);
        };
    };
    fillShape(surface, box.inflated(2, 2), [&](float x, float y) { return triangle(0.0f)(x, y - 1.5f); },
              [](int, int) { return Pixel(0x000000); }, 0.35f);
    fillShape(surface, box, triangle(0.0f), [](int, int) { return Pixel(0x000000); }, 0.5f);
    fillShape(surface, box, triangle(1.0f),
              [&](int, int y) { return shade(kWarningTriangle, float(y - box.top), float(box.height())); });
    fillShape(
        surface, box,
        [&](float x, float y) {
            // The stem ends 9.8 pixels above `bottom` and the dot starts at 9, so the two stay
            // apart.
            return onStroke(x, y, cx, top + 13.0f, cx, bottom - 12.0f, 2.2f) ||
                   (x - cx) * (x - cx) + (y - bottom + 6.5f) * (y - bottom + 6.5f) <= 2.5f * 2.5f;
        },
        [](int, int) { return Pixel(0x2A2100); });
}

// Overwrites the whole surface, so it has to come before the icon, the text and the button.
void paintBrushedMetal(PixelSurface& surface, int barTop) {
    const int w = surface.width(), h = surface.height();
    for (int y = 0; y < h; ++y) {
        const Pixel base = mix(kBackTop, kBackBottom, float(y) / float(std::max(h - 1, 1)));
        // Streaks along the rows: a tone per row, and longer runs within it.
        const int row = int(grain(uint32_t(y) * 2654435761u) % 7u) - 3;
        for (int x = 0; x < w; ++x) {
            // The tone holds for 19 pixels at a time, and the row number in the hash keeps the
            // runs of neighbouring rows from lining up.
            const int run = int(grain(uint32_t(x / 19 + y * 977) ^ 0x5bd1e995u) % 5u) - 2;
            // The row gives −3 to 3 and the halved run −1 to 1, since −1 / 2 and 1 / 2 are both 0;
            // a pixel is thus at most 4 steps from the gradient.
            const int d = row + run / 2;
            Pixel p = makePixel(channel(base, 16) + d, channel(base, 8) + d, channel(base, 0) + d + 1);
            if (y >= barTop) p = mix(p, 0x000000, 0.2f);
            surface.setPixel(x, y, p);
        }
    }
    surface.fillRect({0, barTop, w, barTop + 1}, kBarLine);
    for (int x = 0; x < w; ++x) blendPixel(surface, x, barTop + 1, kBarHighlight, 0.5f);
    for (int x = 1; x < w - 1; ++x) blendPixel(surface, x, 1, kTopHighlight, 0.8f);
    // Drawn last, so that the edge lies over the ends of the bar's lines; the highlight above
    // keeps to row 1 for the same reason.
    surface.frameRect(surface.bounds(), kOuterEdge);
}

// Steps over UTF-8 continuation bytes (binary 10xxxxxx): from 0 in "é", stored as C3 A9, it
// answers 2. It moves on by at least one byte, so loops built on it end even on malformed text.
size_t nextCodePointStart(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

}  // namespace

// Breaks at newlines first, then between words. Runs of spaces and tabs shrink to one space and
// carriage returns vanish. Blank lines inside the text are kept, those at its end dropped, so an
// empty text gives no lines at all.
std::vector<std::string> wrapText(const Font& font, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        // A search that finds nothing gives the largest size_t, which the minimum turns into the
        // end of the text; the word search below relies on the same.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string paragraph = text.substr(start, end - start);
        std::replace(paragraph.begin(), paragraph.end(), '\t', ' ');
        paragraph.erase(std::remove(paragraph.begin(), paragraph.end(), '\r'), paragraph.end());
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            const size_t wordEnd = std::min(paragraph.find(' ', at), paragraph.size());
            std::string word = paragraph.substr(at, wordEnd - at);
            at = wordEnd + 1;
            if (word.empty()) continue;
            // The joined line is measured as a whole, so the space counts too.
            const std::string joined = line.empty() ? word : line + " " + word;
            if (font.measure(joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            // A word wider than a line is cut where it stops fitting (one character at least).
            while (font.measure(word) > width) {
                // Starting with one whole character guarantees progress when even that is wider
                // than the line.
                size_t cut = nextCodePointStart(word, 0);
                for (size_t next = cut; next < word.size(); next = nextCodePointStart(word, next)) {
                    // Tries the piece one character longer and stops before the first that is too
                    // wide, so a cut never falls inside a character.
                    if (font.measure(word.substr(0, nextCodePointStart(word, next))) > width) break;
                    cut = nextCodePointStart(word, next);
                }
                lines.push_back(word.substr(0, cut));
                word = word.substr(cut);
            }
            // What is left of the word opens the next line, and the following words may still join
            // it.
            line = word;
        }
        lines.push_back(line);
        if (end >= text.size()) break;
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

MessageDialog::MessageDialog(const std::string& captionText, const std::string& messageText, MessageIcon kind)
    : caption(captionText), text(messageText), icon(kind) {}

MessageDialog::~MessageDialog() = default;

// Answers false when a font or the window cannot be had; the presenter then writes the message to
// the standard error stream instead.
bool MessageDialog::open(WindowSystem& system, NativeWindow owner) {
    headingFont = Font::open(kFontFamily, kHeadingPixels, true);
    textFont = Font::open(kFontFamily, kTextPixels);
    buttonFont = Font::open(kFontFamily, kTextPixels, true);
    if (!headingFont || !textFont || !buttonFont) return false;
    // Needs the fonts for measuring and yields the size the window is created with, hence its
    // place between the two.
    layOut();
    WindowOptions options;
    options.area = {0, 0, size.x, size.y};
    options.className = moduleWindowClassName();
    options.title = caption;
    options.owner = owner;
    options.dialog = true;
    shown = system.createWindow(options, this);
    if (!shown) return false;
    // Fills the surface only; windowExposed brings it to the screen.
    paint();
    return true;
}

// Sets the size and the boxes that paint and the mouse handlers use. With an icon the text begins
// at 20 + 40 + 16 = 76, without one at 20.
void MessageDialog::layOut() {
    const bool withIcon = icon != MessageIcon::None;
    const int textLeft = kPadding + (withIcon ? kIconSize + kIconGap : 0);
    headingLines = wrapText(*headingFont, caption, kTextWidth);
    const std::vector<std::string>& heading = headingLines;
    wrapped = wrapText(*textFont, text, kTextWidth);
    // The width follows the widest line really produced, not the wrapping limit, so short messages
    // get a narrow box.
    int textWidth = 0;
    for (const std::string& line : heading) textWidth = std::max(textWidth, headingFont->measure(line));
    for (const std::string& line : wrapped) textWidth = std::max(textWidth, textFont->measure(line));
    int textHeight = int(heading.size()) * headingFont->lineHeight();
    if (!wrapped.empty()) {
        if (!heading.empty()) textHeight += kHeadingGap;
        textHeight += int(wrapped.size()) * textFont->lineHeight();
    }
    const int contentHeight = std::max(withIcon ? kIconSize : 0, textHeight);
    // Beside an icon, a text 100 wide needs 76 + 100 + 20 = 196 pixels and is raised to the
    // minimum of 300. One no taller than the icon gives a height of 20 + 40 + 20 + 52 = 132.
    size = {std::max(kMinWidth, textLeft + textWidth + kPadding), kPadding + contentHeight + kPadding + kBarHeight};
    iconBox = withIcon ? Rect{kPadding, kPadding, kPadding + kIconSize, kPadding + kIconSize} : Rect{};
    // A text shorter than the icon is centred beside it.
    const int textTop = kPadding + (contentHeight - textHeight) / 2;
    textBox = {textLeft, textTop, textLeft + textWidth, textTop + textHeight};
    // Centred in the bar: for a height of 132 the button runs from 80 + 12 = 92 to 120.
    const int buttonTop = size.y - kBarHeight + (kBarHeight - kButtonHeight) / 2;
    buttonBox = {size.x - kPadding - kButtonWidth, buttonTop, size.x - kPadding, buttonTop + kButtonHeight};
}

void MessageDialog::paint() {
    PixelSurface& surface = shown->surface();
    paintBrushedMetal(surface, size.y - kBarHeight);
    switch (icon) {
        case MessageIcon::Error: paintErrorIcon(surface, iconBox); break;
        case MessageIcon::Information: paintInformationIcon(surface, iconBox); break;
        case MessageIcon::Warning: paintWarningIcon(surface, iconBox); break;
        case MessageIcon::None: break;
    }
    const Rect clip = surface.bounds();
    // Walks down the lines with the same heights and gap as layOut; a change to the spacing must
    // be made in both.
    int y = textBox.top;
    for (const std::string& line : headingLines) {
        headingFont->draw(surface, {textBox.left, y + headingFont->ascent()}, line, kHeadingColour, clip);
        y += headingFont->lineHeight();
    }
    if (y > textBox.top) y += kHeadingGap;
    for (const std::string& line : wrapped) {
        textFont->draw(surface, {textBox.left, y + textFont->ascent()}, line, kTextColour, clip);
        y += textFont->lineHeight();
    }
    // Copied before the button is drawn, so that paintButton can start from a clear background
    // each time.
    backdrop = surface;
    paintButton();
}

// Needs the backdrop that paint saves. The layers go from the outside in, each covering the middle
// of the one before.
void MessageDialog::paintButton() {
    PixelSurface& surface = shown->surface();
    const Rect& b = buttonBox;
    const Rect around = b.inflated(3, 3);
    // The glow and the smoothed edges blend with what is already there, so without this they would
    // grow stronger with each repaint. The margin of 3 is as far as the glow reaches.
    surface.copyFrom(backdrop, around, around.topLeft());

    const float r = kButtonRadius;
    const Rect ring = b.inflated(2, 2);
    // The only button is the default one: a blue ring, with a faint glow.
    fillShape(surface, b.inflated(3, 3), [&](float x, float y) { return inRoundedBox(x, y, b.inflated(3, 3), r + 3); },
              [](int, int) { return kAccent; }, 0.22f);
    // The radius grows with the box (4 for the button, 6 here, 7 for the glow), which keeps the
    // corners concentric.
    fillShape(surface, ring, [&](float x, float y) { return inRoundedBox(x, y, ring, r + 2); },
              [](int, int) { return kAccent; }, 0.9f);
    fillShape(surface, b, [&](float x, float y) { return inRoundedBox(x, y, b, r); },
              [](int, int) { return kButtonEdge; });
    const Rect face = b.inflated(-1, -1);
    // The button looks pushed in only while the pointer is over it; dragged off with the mouse
    // button held, it returns to rest, as letting go there dismisses nothing.
    const Gradient& look = pressed && hover ? kButtonDown : hover ? kButtonHover : kButtonRest;
    fillShape(surface, face, [&](float x, float y) { return inRoundedBox(x, y, face, r - 1); },
              [&](int, int y) { return shade(look, float(y - face.top), float(face.height())); });
    // A raised button catches light on its top row; the line stops short of the rounded corners.
    if (!(pressed && hover))
        for (int x = face.left + 2; x < face.right - 2; ++x) blendPixel(surface, x, face.top, 0xFFFFFF, 0.18f);

    const std::string label = "OK";
    const int sink = pressed && hover ? 1 : 0;
    const int labelX = b.left + (b.width() - buttonFont->measure(label)) / 2;
    // Centres the span from ascent to descent. With ascent 12 and descent 3 the baseline is (28 +
    // 12 − 3) / 2 = 18 below the top, and the label fills 6 to 21 of the 28 pixels. A pushed
    // button lowers it by one.
    const int baseline = b.top + (b.height() + buttonFont->ascent() - buttonFont->descent()) / 2 + sink;
    buttonFont->draw(surface, {labelX, baseline + 1}, label, 0x000000, face);  // a dark engraving below the label
    buttonFont->draw(surface, {labelX, baseline}, label, kLabelColour, face);
}

// Pointer movements that change nothing end here, without a repaint. Otherwise the new look is
// painted and presented at once.
void MessageDialog::setButtonLook(bool hovering, bool pressing) {
    if (hovering == hover && pressing == pressed) return;
    hover = hovering;
    pressed = pressing;
    if (!shown) return;
    paintButton();
    shown->present();
}

// Answers false once the dialog is finished or was never opened. The handlers called during the
// dispatch only set `done`, so the window is not destroyed while it is still delivering events;
// the caller closes it afterwards.
bool MessageDialog::handleEvents() {
    if (!shown || done) return false;
    shown->dispatchEvents(EventScope::All);
    // Also catches a window that went away without a handler having set `done`.
    if (!shown->isAlive()) done = true;
    return !done;
}

// May be called again: the second time there is no window left and nothing happens.
void MessageDialog::close() {
    if (shown) shown->hide();
    shown.reset();
}

void MessageDialog::windowExposed(const Rect& area) {
    shown->surface().addDamage(area);
    shown->present();
}

// Only a press that starts on the button arms it; `pressed` then stays set while the pointer
// wanders off and back.
void MessageDialog::windowButtonPressed(MouseButton button, Point position) {
    if (button == MouseButton::Left && buttonBox.contains(position)) setButtonLook(true, true);
}

// Dismisses only when the press and the release both fall on the button; letting go elsewhere
// cancels the click.
void MessageDialog::windowButtonReleased(MouseButton button, Point position) {
    if (button != MouseButton::Left || !pressed) return;
    const bool inside = buttonBox.contains(position);
    setButtonLook(inside, false);
    if (inside) done = true;
}

void MessageDialog::windowPointerMoved(Point position) { setButtonLook(buttonBox.contains(position), pressed); }

void MessageDialog::windowPointerLeft() { setButtonLook(false, pressed); }

void MessageDialog::windowKeyPressed(const KeyStroke& key) {
    // With a single button, confirming and cancelling come to the same thing.
    if (key.key == Key::Return || key.key == Key::Escape || key.key == Key::Space) done = true;
}

void MessageDialog::windowCloseRequested() { done = true; }

void MessageDialog::windowDestroyed() { done = true; }

// Without a window system given here, present looks up the X11 one when a message is shown.
DialogPresenter::DialogPresenter(WindowSystem* windows) : system(windows) {
    // A box still up when the library goes closes its window after this.
    prepareX11Connections();
}

DialogPresenter::~DialogPresenter() {
    std::lock_guard<std::mutex> hold(lock);
    boxes.clear();
}

// Takes the lock twice, to look for a duplicate and to store the dialog, and leaves it free while
// the window opens. A message whose caption and text match a listed box is not shown again, even
// with another icon.
void DialogPresenter::present(const std::string& caption, const std::string& text, MessageIcon icon) {
    WindowSystem& windows = system ? *system : x11WindowSystem();
    {
        std::lock_guard<std::mutex> hold(lock);
        for (const Open& open : boxes)
            if (open.dialog->getCaption() == caption && open.dialog->getText() == text) return;  // up already
    }
    auto dialog = std::make_unique<MessageDialog>(caption, text, icon);
    if (!dialog->open(windows, messageBoxOwner(windows))) {
        StderrPresenter().present(caption, text, icon);
        return;
    }
    std::lock_guard<std::mutex> hold(lock);
    // The thread is recorded because idle handles only the boxes of the thread that calls it.
    boxes.push_back({std::move(dialog), std::this_thread::get_id()});
}

// Moves the caller's dialogs to a local list, runs their events, closes the finished ones and puts
// the rest back. A handler that leads to present or openCount can therefore take the lock without
// a deadlock.
bool DialogPresenter::idle() {
    const std::thread::id here = std::this_thread::get_id();
    // Taken out while their events are handled: nothing is called under the lock.
    std::vector<Open> mine;
    {
        std::lock_guard<std::mutex> hold(lock);
        for (auto it = boxes.begin(); it != boxes.end();) {
            if (it->thread == here) {
                mine.push_back(std::move(*it));
                it = boxes.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto it = mine.begin(); it != mine.end();) {
        if (it->dialog->handleEvents()) {
            ++it;
        } else {
            it->dialog->close();
            it = mine.erase(it);
        }
    }
    const bool stillUp = !mine.empty();
    std::lock_guard<std::mutex> hold(lock);
    // Boxes listed in the meantime are kept; these go in behind them.
    for (Open& open : mine) boxes.push_back(std::move(open));
    return stillUp;
}

// Dialogs that a running idle call has taken out are not counted until it puts them back.
std::size_t DialogPresenter::openCount() const {
    std::lock_guard<std::mutex> hold(lock);
    return boxes.size();
}

NativeWindow messageBoxOwner(WindowSystem& system) {
    // Compared by address, so a window system other than the shared X11 one gets its owner from
    // applicationWindow.
    if (&system != &x11WindowSystem()) return applicationWindow();
    return shownApplicationWindow();
}

}  // namespace platform
