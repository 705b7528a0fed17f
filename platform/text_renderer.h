// Text in a system font, drawn onto pixel surfaces (popup menus, message
// boxes, captions). The font is found through fontconfig, with DejaVu Sans
// (the packaged fallback) when the system has no match; glyphs come from
// FreeType, anti-aliased, and are kept once rendered. User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/pixel_surface.h"

namespace platform {

class Font {
public:
    // The best match for the family ("Arial", "Sans", …) at a character height in
    // pixels; none when no font can be loaded at all.
    static std::unique_ptr<Font> open(const std::string& family, int pixelHeight, bool bold = false);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Pixels above and below the baseline, and from one baseline to the next.
    int ascent() const;
    int descent() const;
    int lineHeight() const;
    // The width the UTF-8 text advances (one line; a line feed is not special).
    int measure(const std::string& text) const;
    // Draws the text with its baseline starting at `baseline`, only inside
    // `clip`; returns the width it advanced. Bytes that are not UTF-8 show as U+FFFD.
    int draw(PixelSurface& surface, Point baseline, const std::string& text, Pixel colour, const Rect& clip) const;

    // The font file in use, for a caller that wants to know what it got.
    const std::string& file() const;

private:
    struct Face;
    explicit Font(std::unique_ptr<Face> face);
    std::unique_ptr<Face> face;
};

}  // namespace platform
