/*
 * Finds the regular and bold faces of one font family through fontconfig, accepting no substitute,
 * and measures and draws text with them in cairo. The Fonts constructor looks up both faces and
 * the object owns them, so a TextStyle that borrows one must not outlive it. Measuring and drawing
 * both set the style on the context first, then step through the text byte by byte using the same
 * advances.
 */
#include "tools/lumbra_art/fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <stdexcept>
#include <string>

namespace lumbra_art {
namespace {

constexpr const char* kFamily = "DejaVu Sans";

// fontconfig keeps weights and widths as integers or as doubles.
bool numberOf(FcPattern* pattern, const char* property, int& number) {
    FcValue value;
    if (FcPatternGet(pattern, property, 0, &value) != FcResultMatch) return false;
    // A double is cut to its whole part, so 80.0 compares equal to the integer weight 80.
    if (value.type == FcTypeInteger) number = value.u.i;
    else if (value.type == FcTypeDouble) number = static_cast<int>(value.u.d);
    else return false;
    return true;
}

// Only the file and face index of the match are kept: a pattern without
// rendering properties lets the options set in applyTextStyle decide.
cairo_font_face_t* findFace(int weight) {
    FcPattern* wanted = FcPatternCreate();
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
    FcPatternAddInteger(wanted, FC_WEIGHT, weight);
    FcPatternAddInteger(wanted, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(wanted, FC_WIDTH, FC_WIDTH_NORMAL);
    // The configuration's rules and the defaults must be filled in before FcFontMatch, which
    // expects a completed pattern.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    // The matcher returns the closest font it has, which may be another family or weight, so the
    // result is checked below.
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);

    // These strings will point into match, which must therefore live until file has been copied
    // into the new pattern.
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    int foundWeight = 0;
    int foundWidth = 0;
    const bool usable = match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                        std::string(reinterpret_cast<const char*>(family)) == kFamily &&
                        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                        numberOf(match, FC_WEIGHT, foundWeight) &&
                        foundWeight == weight &&
                        numberOf(match, FC_WIDTH, foundWidth) &&
                        foundWidth == FC_WIDTH_NORMAL;
    if (!usable) {
        if (match) FcPatternDestroy(match);
        throw std::runtime_error(std::string("the font ") + kFamily + (weight == FC_WEIGHT_BOLD ? " Bold" : "") +
                                 " is not installed (package fonts-dejavu-core)");
    }
    // The index picks a face within a font file that holds several; without the property it stays
    // 0.
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPattern* plain = FcPatternCreate();
    FcPatternAddString(plain, FC_FILE, file);
    FcPatternAddInteger(plain, FC_INDEX, index);
    FcPatternDestroy(match);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(plain);
    FcPatternDestroy(plain);
    return face;
}

}  // namespace

Fonts::Fonts() {
    if (!FcInit()) throw std::runtime_error("fontconfig cannot start");
    book_ = findFace(FC_WEIGHT_REGULAR);
    bold_ = findFace(FC_WEIGHT_BOLD);
}

Fonts::~Fonts() {
    // A context that still has a face set holds its own reference to it.
    cairo_font_face_destroy(book_);
    cairo_font_face_destroy(bold_);
}

void applyTextStyle(cairo_t* cr, const TextStyle& style) {
    cairo_set_font_face(cr, style.face);
    cairo_set_font_size(cr, style.size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_font_options_set_hint_style(options, style.gridFitted ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, style.gridFitted ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    // The context has taken a copy of the options by now.
    cairo_font_options_destroy(options);
}

double textWidth(cairo_t* cr, const TextStyle& style, const std::string& text) {
    applyTextStyle(cr, style);
    double width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // One byte makes one glyph string, so text has to be plain ASCII; pairs are not kerned.
        const char glyph[2] = {text[i], 0};
        cairo_text_extents_t extents;
        cairo_text_extents(cr, glyph, &extents);
        // Tracking goes between characters only: five letters with tracking 1 gain 4 pixels, not
        // 5.
        width += extents.x_advance + (i + 1 < text.size() ? style.tracking : 0);
    }
    return width;
}

void showText(cairo_t* cr, const TextStyle& style, double x, double y, const std::string& text) {
    applyTextStyle(cr, style);
    for (char c : text) {
        const char glyph[2] = {c, 0};
        // Placing every character afresh overrides the current point that cairo_show_text moved,
        // which knows nothing of tracking.
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, glyph);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, glyph, &extents);
        x += extents.x_advance + style.tracking;
    }
}

}  // namespace lumbra_art
