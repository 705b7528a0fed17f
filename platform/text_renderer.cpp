/*
 * Opens a scalable font and turns UTF-8 text into blended pixels. Opening asks fontconfig for a
 * file, then tries fixed fallback paths until FreeType accepts one. Measuring and drawing walk the
 * text with the same decoder and take glyphs from a cache filled on first use, so their widths
 * agree. Even const methods change that cache, so one font must not be used from two threads at
 * once.
 */
#include "platform/text_renderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <vector>

namespace platform {

namespace {

constexpr const char* kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr char32_t kReplacement = 0xFFFD;

// The font file fontconfig offers for the family; "" when it offers none.
std::string matchFontFile(const std::string& family, bool bold) {
    // A configuration of our own (never the process's current one, which the
    // host may use), loaded once since reading it and the font cache is slow,
    // and destroyed when the library goes.
    struct OwnConfig {
        FcConfig* config = FcInitLoadConfigAndFonts();
        ~OwnConfig() {
            if (config) FcConfigDestroy(config);
        }
    };
    static OwnConfig own;
    FcConfig* config = own.config;
    // The static is initialised once, so a failed load is not retried and later fonts come from
    // the fallback paths.
    if (!config) return {};
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before the match, which expects a completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // This yields the closest font, which may belong to another family than the one asked for.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path points into the matched pattern, so it is copied before that pattern is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// The next code point of UTF-8 text; malformed bytes give U+FFFD, one byte at a time.
char32_t nextCodePoint(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // `i` must be below the text's size. Every path out advances it by at least one byte, which is
    // what ends the callers' loops.
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text is caught here, before its missing bytes would be
    // read.
    if (i + std::size_t(length) > text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char c = byte(i + std::size_t(k));
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
        // 0xE9.
        value = (value << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode: the lead byte alone is replaced.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by sequence length. C0 80 decodes to 0, below the 0x80 required of two
    // bytes, so it is rejected; the 80 is then read as a lead byte and replaced too.
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += std::size_t(length);
    return value;
}

struct Glyph {
    int left = 0;     // from the pen position to the bitmap's left edge
    int top = 0;      // from the baseline up to the bitmap's top edge
    int advance = 0;  // pixels
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

}  // namespace

// Owns a FreeType library instance along with its one face, so fonts share no FreeType state.
struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string file;
    // A map keeps references to its elements valid while others are added, which the reference
    // returned by glyph() relies on.
    mutable std::map<char32_t, Glyph> glyphs;

    ~Face() {
        // The face goes first: closing the library also destroys its faces, so the reverse order
        // would release this one twice.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    bool load(const std::string& path, int pixelHeight) {
        if (path.empty() || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            // Reset to null so that the next path can be tried and the destructor does not release
            // the face again.
            face = nullptr;
            return false;
        }
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight)) != 0) {
            FT_Done_Face(face);
            face = nullptr;
            return false;
        }
        file = path;
        return true;
    }
    const Glyph& glyph(char32_t code) const {
        const auto found = glyphs.find(code);
        if (found != glyphs.end()) return found->second;
        Glyph g;
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
        // Index 0 means the font lacks the character. If it lacks U+FFFD as well, the font's own
        // missing-glyph shape is loaded.
        if (index == 0) index = FT_Get_Char_Index(face, FT_ULong(kReplacement));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            // FreeType gives the advance in 64ths of a pixel; adding 32 rounds it: 600 becomes 632
            // >> 6 = 9.
            g.advance = int((slot->advance.x + 32) >> 6);
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
                g.width = int(bitmap.width);
                g.height = int(bitmap.rows);
                // The coverage is copied because the face's glyph slot is overwritten by the next
                // load. Source rows lie `pitch` bytes apart, which can exceed the width; the copy
                // is packed tightly.
                g.coverage.resize(std::size_t(g.width) * std::size_t(g.height));
                for (int y = 0; y < g.height; ++y)
                    for (int x = 0; x < g.width; ++x)
                        g.coverage[std::size_t(y) * std::size_t(g.width) + std::size_t(x)] =
                            bitmap.buffer[y * bitmap.pitch + x];
            }
        }
        // A glyph that failed to load is cached too, empty and with no advance, so it is not
        // attempted again.
        return glyphs.emplace(code, std::move(g)).first->second;
    }
};

std::unique_ptr<Font> Font::open(const std::string& family, int pixelHeight, bool bold) {
    if (pixelHeight <= 0) return nullptr;
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
        face->library = nullptr;
        return nullptr;
    }
    // Each attempt runs only if the one before failed; a bold request ends with the regular face
    // rather than with no font.
    if (!face->load(matchFontFile(family, bold), pixelHeight) &&
        !face->load(bold ? kFallbackBold : kFallbackRegular, pixelHeight) &&
        !face->load(kFallbackRegular, pixelHeight))
        return nullptr;
    return std::unique_ptr<Font>(new Font(std::move(face)));
}

Font::Font(std::unique_ptr<Face> f) : face(std::move(f)) {}
Font::~Font() = default;

int Font::ascent() const { return int((face->face->size->metrics.ascender + 32) >> 6); }
// FreeType's descender is negative below the baseline, so the sign is turned: -250 gives 282 >> 6
// = 4 pixels.
int Font::descent() const { return int((-face->face->size->metrics.descender + 32) >> 6); }
int Font::lineHeight() const { return int((face->face->size->metrics.height + 32) >> 6); }
const std::string& Font::file() const { return face->file; }

int Font::measure(const std::string& text) const {
    int width = 0;
    // The width is the plain sum of rounded advances, without kerning; empty text gives 0.
    for (std::size_t i = 0; i < text.size();) width += face->glyph(nextCodePoint(text, i)).advance;
    return width;
}

int Font::draw(PixelSurface& surface, Point baseline, const std::string& text, Pixel colour, const Rect& clip) const {
    int x = baseline.x;
    for (std::size_t i = 0; i < text.size();) {
        const Glyph& g = face->glyph(nextCodePoint(text, i));
        // Glyphs such as the space have an advance but no coverage. `top` counts upwards while
        // surface rows count downwards, hence the subtraction.
        if (!g.coverage.empty())
            surface.blendCoverage(g.coverage.data(), g.width, g.height, g.width, {x + g.left, baseline.y - g.top},
                                  colour, clip);
        x += g.advance;
    }
    // The full advance is returned, including text that the clip or the surface's edge cut off.
    return x - baseline.x;
}

}  // namespace platform
