/*
 * Finds the regular and bold DejaVu Sans files through fontconfig, opens them with FreeType and
 * wraps them as cairo faces, which are then used to measure and draw text. The faces share one
 * FreeType library, started on first use. Every Fonts object must be gone before
 * releaseFontLibraries is called, since its faces belong to that library.
 */
#include "fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace art {

namespace {

FT_Library library = nullptr;

FT_Library freetype() {
    // Starts the library once. After a failure the pointer is null again, so a later call makes a
    // fresh attempt.
    if (!library && FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        throw std::runtime_error("cannot start FreeType");
    }
    return library;
}

// Only the address matters: cairo uses it to identify the attached data.
const cairo_user_data_key_t kFaceKey{};

void releaseFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// Only the family, weight and upright roman style are asked for: those are the files of
// the core DejaVu package, so the match does not depend on which extra fonts are installed.
cairo_font_face_t* loadFace(int weight) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // fontconfig expects both substitutions to be applied to a pattern before it is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) throw std::runtime_error("fontconfig finds no font");
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int matchedWeight = -1;
    int index = 0;
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // FcFontMatch returns the nearest font it has, not necessarily the one asked for, so family
    // and weight are compared before the file is accepted.
    if (!family || !file || std::strcmp(reinterpret_cast<const char*>(family), "DejaVu Sans") != 0 ||
        matchedWeight != weight) {
        FcPatternDestroy(match);
        throw std::runtime_error("DejaVu Sans is not installed (package fonts-dejavu-core)");
    }
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Face(freetype(), reinterpret_cast<const char*>(file), index, &face);
    // family and file point into match, so it can be freed only once FreeType has opened the file.
    FcPatternDestroy(match);
    if (error != 0) throw std::runtime_error("cannot open the DejaVu Sans font file");
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Ties the FreeType face to the cairo face: releaseFace runs when cairo drops its last
    // reference, which may be later than ~Fonts.
    cairo_font_face_set_user_data(cairoFace, &kFaceKey, face, releaseFace);
    return cairoFace;
}

}  // namespace

void releaseFontLibraries() {
    // Comes first because cairo's caches may still hold faces, and these must be released while
    // the FreeType library exists.
    cairo_debug_reset_static_data();
    FcFini();
    if (library) FT_Done_FreeType(library);
    library = nullptr;
}

Fonts::Fonts() : regular_(loadFace(FC_WEIGHT_REGULAR)), bold_(loadFace(FC_WEIGHT_BOLD)) {}

Fonts::~Fonts() {
    cairo_font_face_destroy(regular_);
    cairo_font_face_destroy(bold_);
}

void Fonts::use(cairo_t* cr, Weight weight, double pixelSize, double slant) const {
    cairo_set_font_face(cr, weight == Weight::bold ? bold_ : regular_);
    cairo_matrix_t m;
    // Slant shears the glyphs to the right as they rise. With size 27 and slant 0.2, a point one
    // em above the baseline moves 5.4 pixels.
    cairo_matrix_init(&m, pixelSize, 0.0, -slant * pixelSize, pixelSize, 0.0, 0.0);
    cairo_set_font_matrix(cr, &m);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    // Hinting fits stems to an upright pixel grid, so slanted text goes without it.
    cairo_font_options_set_hint_style(options, slant == 0.0 ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double Fonts::width(cairo_t* cr, const std::string& text) const {
    cairo_text_extents_t e;
    // Needs use() on the same context first. The advance includes the space around the glyphs, not
    // just their ink.
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

double drawText(cairo_t* cr, const Fonts& fonts, const std::string& text, double x, double baseline,
                Align align, const TextStyle& style, int canvasWidth, int canvasHeight) {
    cairo_save(cr);
    fonts.use(cr, style.weight, style.size, style.slant);
    const double w = fonts.width(cr, text);
    double left = x;
    // Rounding keeps the text on whole pixels: centred on 329.5, a width of 31 starts at 314.
    // Left-aligned text keeps x as given.
    if (align == Align::centre) left = std::round(x - w / 2.0);
    if (align == Align::right) left = std::round(x - w);
    if (style.haloAlpha > 0.0) {
        softShadow(cr, canvasWidth, canvasHeight,
                   [&](cairo_t* m) {
                       // The mask has its own context, so the font must be set again there.
                       fonts.use(m, style.weight, style.size, style.slant);
                       cairo_move_to(m, left, baseline);
                       cairo_text_path(m, text.c_str());
                   },
                   0.0, 0.5, 1.6, style.haloAlpha, style.shadowColour);
    }
    if (style.shadowAlpha > 0.0) {
        setSource(cr, style.shadowColour, style.shadowAlpha);
        cairo_move_to(cr, left, baseline + 1.0);
        cairo_show_text(cr, text.c_str());
    }
    setSource(cr, style.colour);
    cairo_move_to(cr, left, baseline);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
    return w;
}

}  // namespace art
