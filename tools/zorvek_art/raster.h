// Pixel surfaces, colours, noise and blur for the editor artwork. Everything here is
// deterministic: no clock, no global random state, only integer hashes of positions.
#pragma once

#include <cairo.h>

#include "platform/geometry.h"
#include "platform/ui_scale.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace art {

struct Rgb {
    double r, g, b;  // 0..1
};

Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb c, double k);
Rgb rgb8(int r, int g, int b);
double clamp01(double v);
double smoothstep(double edge0, double edge1, double x);

void setSource(cairo_t* cr, Rgb c, double alpha = 1.0);
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

using platform::UiScale;

// An owned cairo image surface (ARGB32, premultiplied, as cairo keeps it). Drawing is in
// the editor's pixels at 100 %; a surface at another scale has more pixels and cairo's
// device scale maps the drawing onto them, so vectors and text are drawn at that scale.
class Surface {
public:
    Surface(int width, int height);  // at 100 %
    // `width` x `height` at 100 %, drawn at `scale`.
    static Surface atScale(int width, int height, UiScale scale);
    // The same at the scale of the surface `cr` draws on.
    static Surface atScaleOf(cairo_t* cr, int width, int height);
    // A separately drawn piece of the window that covers `box` (window pixels at 100 %):
    // drawn in window coordinates, it lands on the same pixels as on the face.
    static Surface piece(const platform::Rect& box, UiScale scale);
    // `width` x `height` pixels of its own, drawn at `scale`.
    static Surface ofPixels(int width, int height, UiScale scale);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    cairo_surface_t* get() const { return surface_; }
    // In the surface's own pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    UiScale scale() const { return scale_; }

    // Straight (not premultiplied) access to one pixel, 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t argb);
    // Fills every pixel from a function of the pixel centre (in drawing coordinates).
    void fill(const std::function<Rgb(double x, double y)>& colourAt);
    Surface copy() const;
    // The pixels under `box` (drawing coordinates at 100 %, scaled by its edges), at the
    // same scale, with their own origin at the box's corner.
    Surface crop(const platform::Rect& box) const;

private:
    Surface(int width, int height, UiScale scale, double offsetX, double offsetY);

    cairo_surface_t* surface_;
    int width_;
    int height_;
    UiScale scale_;
};

// The scale of the surface that `cr` draws on.
UiScale scaleOf(cairo_t* cr);
// A coordinate at 100 % moved to where its scaled pixel edge lies: drawn there, an edge
// meets the pictures that the editor places at scaled boxes.
double snapped(UiScale scale, int v);

// A cairo context on a surface, destroyed with the object.
class Context {
public:
    explicit Context(const Surface& target);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    operator cairo_t*() const { return cr_; }

private:
    cairo_t* cr_;
};

// Integer-hash noise: 0..1 at lattice points, smoothly interpolated between them.
double latticeValue(int x, int y, std::uint32_t seed);
double valueNoise(double x, double y, std::uint32_t seed);
double fractalNoise(double x, double y, int octaves, std::uint32_t seed);

// Approximately Gaussian blur of the alpha channel of an A8 or ARGB32 surface (three box
// passes); `radius` in pixels at 100 %.
void blurAlpha(Surface& surface, double radius);

// Paints a soft shadow of the shape that `shape` traces (a path, not yet filled),
// offset by (dx, dy), blurred by `radius`, in `colour` at `alpha`.
void softShadow(cairo_t* cr, int width, int height, const std::function<void(cairo_t*)>& shape,
                double dx, double dy, double radius, double alpha, Rgb colour = {0, 0, 0});

// Rounded rectangle path.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// The opaque 0x00RRGGBB pixels of a surface, rows top-down (alpha is dropped).
std::vector<std::uint32_t> opaquePixels(const Surface& s);
// Pixels whose alpha is below half become `key`; the others become opaque.
std::vector<std::uint32_t> keyedPixels(const Surface& s, std::uint32_t key);
// A surface showing the given 0x00RRGGBB pixels (width x height of them), drawn at `scale`.
Surface surfaceFromPixels(const std::vector<std::uint32_t>& pixels, int width, int height, UiScale scale = {});

}  // namespace art
