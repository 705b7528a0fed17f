// An owned cairo image surface with the few pixel operations the artwork needs.
#pragma once

#include <cairo.h>

#include "platform/geometry.h"
#include "platform/ui_scale.h"

#include <cstdint>
#include <string>

namespace lumbra_art {

struct Rgb {
    double r, g, b;  // 0..1
};

constexpr Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

using platform::UiScale;

// Drawing is in the strip's pixels at 100 %; a surface at a larger scale has more pixels
// and cairo's device scale maps the drawing onto them (vectors and text at the scale).
// Sizes, pixels, crops and pastes are in the surface's own pixels.
class Surface {
public:
    Surface(int width, int height);  // at 100 %
    // width x height pixels of its own, drawn at `scale`.
    Surface(int width, int height, UiScale scale);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    Surface(Surface&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    UiScale scale() const { return scale_; }
    cairo_surface_t* cairoSurface() const { return surface_; }

    // A fresh drawing context on this surface; the caller destroys it.
    cairo_t* draw() const;

    // 0xAARRGGBB, premultiplied as cairo keeps it.
    std::uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t argb);

    // A copy of the rectangle x, y, w, h.
    Surface crop(int x, int y, int w, int h) const;
    // Draws the whole of source at x, y, unscaled.
    void paste(const Surface& source, int x, int y);
    // Pixel-for-pixel enlargement (for looking at small glyphs).
    Surface zoomed(int factor) const;

    void writePng(const std::string& path) const;

private:
    void flush() const;
    void markDirty();

    int width_;
    int height_;
    UiScale scale_;
    cairo_surface_t* surface_;
};

// An owned cairo gradient.
class Gradient {
public:
    static Gradient linear(double x0, double y0, double x1, double y1) {
        return Gradient(cairo_pattern_create_linear(x0, y0, x1, y1));
    }
    static Gradient radial(double cx0, double cy0, double r0, double cx1, double cy1, double r1) {
        return Gradient(cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1));
    }
    ~Gradient() { cairo_pattern_destroy(pattern_); }
    Gradient(const Gradient&) = delete;
    Gradient& operator=(const Gradient&) = delete;

    void stop(double offset, double r, double g, double b, double alpha = 1.0) {
        cairo_pattern_add_color_stop_rgba(pattern_, offset, r, g, b, alpha);
    }
    cairo_pattern_t* get() const { return pattern_; }

private:
    explicit Gradient(cairo_pattern_t* pattern) : pattern_(pattern) {}
    cairo_pattern_t* pattern_;
};

// Paint with a colour and an opacity.
void setColour(cairo_t* cr, Rgb colour, double alpha = 1.0);

}  // namespace lumbra_art
