// The artwork's text: DejaVu Sans (regular and bold) found through fontconfig and rendered
// with fixed font options, so the same font file gives the same pixels on every machine
// regardless of the user's font configuration.
#pragma once

#include "raster.h"

#include <cairo.h>

#include <string>

namespace art {

enum class Weight { regular, bold };
enum class Align { left, centre, right };

class Fonts {
public:
    Fonts();  // throws when DejaVu Sans is not installed
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    ~Fonts();

    // Selects the face at a pixel size with the fixed options; `slant` skews it (0.2 is a
    // usual italic) without asking fontconfig for an oblique file that not every machine has.
    void use(cairo_t* cr, Weight weight, double pixelSize, double slant = 0.0) const;
    double width(cairo_t* cr, const std::string& text) const;

private:
    cairo_font_face_t* regular_;
    cairo_font_face_t* bold_;
};

// Frees what cairo, fontconfig and FreeType keep for the process; call once, at the end,
// after every Fonts object is gone.
void releaseFontLibraries();

struct TextStyle {
    Weight weight = Weight::regular;
    double size = 8.5;
    Rgb colour{0.93, 0.90, 0.80};
    double shadowAlpha = 0.0;  // a one-pixel drop shadow below the text
    double haloAlpha = 0.0;    // a soft dark halo that lifts the text off busy grounds
    Rgb shadowColour{0, 0, 0};
    double slant = 0.0;
};

// Draws `text` with its baseline at `baseline`, placed by `align` at x; returns its width.
double drawText(cairo_t* cr, const Fonts& fonts, const std::string& text, double x, double baseline,
                Align align, const TextStyle& style, int canvasWidth, int canvasHeight);

}  // namespace art
