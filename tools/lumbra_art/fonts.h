// The two faces the artwork is lettered in, found through fontconfig and
// rendered with fixed options so that the pictures do not depend on the
// user's font configuration.
#pragma once

#include <cairo.h>

#include <string>

namespace lumbra_art {

class Fonts {
public:
    Fonts();  // throws when DejaVu Sans is not installed
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    cairo_font_face_t* book() const { return book_; }
    cairo_font_face_t* bold() const { return bold_; }

private:
    cairo_font_face_t* book_ = nullptr;
    cairo_font_face_t* bold_ = nullptr;
};

struct TextStyle {
    cairo_font_face_t* face;
    double size;              // pixels per em
    double tracking = 0;      // extra pixels after each character
    bool gridFitted = true;   // full hinting: crisp stems for small lettering
};

// Sets the face, size and rendering options on cr.
void applyTextStyle(cairo_t* cr, const TextStyle& style);
double textWidth(cairo_t* cr, const TextStyle& style, const std::string& text);
// Draws text with the current source, its baseline starting at x, y.
void showText(cairo_t* cr, const TextStyle& style, double x, double y, const std::string& text);

}  // namespace lumbra_art
