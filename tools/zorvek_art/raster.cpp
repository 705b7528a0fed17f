/*
 * Wraps cairo image surfaces so that drawing code can work in unscaled editor units while the
 * pixels are at the chosen scale. A surface carries its scale and a pixel offset in cairo's device
 * transform; fill, copy and crop read them back to convert between drawing coordinates and stored
 * pixels. Direct pixel access works on premultiplied ARGB and is bracketed by cairo's flush and
 * mark-dirty calls. On top of this sit colour helpers, repeatable noise, blurred shadows and the
 * conversions to and from plain pixel arrays.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace art {

// t is not clamped, so values outside 0 to 1 go beyond the two colours; the channels are limited
// only when a colour is handed to cairo or stored.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Factors above 1 may push channels past 1, which the later clamping cuts to full brightness.
Rgb scale(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }

Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// Flat at both ends: a quarter of the way gives 0.0625 * 2.5 = 0.156, and halfway gives 0.5.
// Swapped edges make it fall instead of rise, but equal edges would divide by zero.
double smoothstep(double edge0, double edge1, double x) {
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

void setSource(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, clamp01(c.r), clamp01(c.g), clamp01(c.b), alpha);
}

void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, clamp01(c.r), clamp01(c.g), clamp01(c.b), alpha);
}

Surface::Surface(int width, int height) : Surface(width, height, UiScale(), 0.0, 0.0) {}

// Width, height and offsets are in real pixels here; only the drawing coordinates are scaled.
Surface::Surface(int width, int height, UiScale scale, double offsetX, double offsetY)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      width_(width),
      height_(height),
      scale_(scale) {
    // Cairo reports failure through the surface's status and does not return null, so the status
    // is what has to be checked.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a picture surface");
    if (!scale.isOne()) cairo_surface_set_device_scale(surface_, scale.factor(), scale.factor());
    if (offsetX != 0.0 || offsetY != 0.0) cairo_surface_set_device_offset(surface_, offsetX, offsetY);
}

// Takes unscaled units and converts them, unlike ofPixels, whose sizes are already in pixels.
Surface Surface::atScale(int width, int height, UiScale scale) {
    return Surface(scale(width), scale(height), scale, 0.0, 0.0);
}

Surface Surface::ofPixels(int width, int height, UiScale scale) { return Surface(width, height, scale, 0.0, 0.0); }

Surface Surface::atScaleOf(cairo_t* cr, int width, int height) { return atScale(width, height, scaleOf(cr)); }

// A surface for one part of the editor, drawn with whole-editor coordinates. With a left edge of
// 100 at 150 %, the offset is -150, so x = 100 lands on pixel column 0.
Surface Surface::piece(const platform::Rect& box, UiScale scale) {
    const platform::Rect pixels = scale(box);
    return Surface(pixels.width(), pixels.height(), scale, -pixels.left, -pixels.top);
}

Surface::Surface(Surface&& other) noexcept
    : surface_(other.surface_), width_(other.width_), height_(other.height_), scale_(other.scale_) {
    // The source gives up its handle so that only one of the two destroys it; it can then only be
    // destroyed or assigned to.
    other.surface_ = nullptr;
}

Surface& Surface::operator=(Surface&& other) noexcept {
    // Without this test, assigning a surface to itself would destroy the very handle it is about
    // to keep.
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = other.surface_;
        width_ = other.width_;
        height_ = other.height_;
        scale_ = other.scale_;
        other.surface_ = nullptr;
    }
    return *this;
}

Surface::~Surface() {
    if (surface_) cairo_surface_destroy(surface_);
}

namespace {

// The stride is in bytes and may exceed the width, so the row is found on the byte pointer before
// the cast. The row number is not checked.
std::uint32_t* row(cairo_surface_t* s, int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                            y * cairo_image_surface_get_stride(s));
}

std::uint32_t toByte(double v) { return static_cast<std::uint32_t>(std::lround(clamp01(v) * 255.0)); }

}  // namespace

// Returns straight, not premultiplied, ARGB. A stored channel of 64 at alpha 128 becomes (64 * 255
// + 64) / 128 = 128. Zero alpha returns early, as it would divide by zero, and the limit of 255
// stops a channel spilling into its neighbour.
std::uint32_t Surface::pixel(int x, int y) const {
    cairo_surface_flush(surface_);
    const std::uint32_t p = row(surface_, y)[x];
    const std::uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
}

// Takes straight ARGB and stores it premultiplied, the form cairo expects: 200 at alpha 128 is
// stored as 100. It replaces the pixel and does not blend.
void Surface::setPixel(int x, int y, std::uint32_t argb) {
    cairo_surface_flush(surface_);
    const std::uint32_t a = argb >> 24;
    auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    row(surface_, y)[x] =
        (a << 24) | (pre((argb >> 16) & 255) << 16) | (pre((argb >> 8) & 255) << 8) | pre(argb & 255);
    // Tells cairo the memory was changed behind its back, so that it does not go on using older
    // cached contents.
    cairo_surface_mark_dirty(surface_);
}

// Overwrites the whole surface with opaque colour, asking for each pixel's colour at its centre in
// drawing coordinates. At 200 % without an offset, pixel 3 is asked for at 3.5 / 2 = 1.75, so a
// texture keeps its size at every scale.
void Surface::fill(const std::function<Rgb(double x, double y)>& colourAt) {
    cairo_surface_flush(surface_);
    double offsetX = 0.0, offsetY = 0.0;
    cairo_surface_get_device_offset(surface_, &offsetX, &offsetY);
    const double k = scale_.factor();
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* r = row(surface_, y);
        for (int x = 0; x < width_; ++x) {
            const Rgb c = scale_.isOne() && offsetX == 0.0 && offsetY == 0.0
                              ? colourAt(x + 0.5, y + 0.5)
                              : colourAt((x + 0.5 - offsetX) / k, (y + 0.5 - offsetY) / k);
            r[x] = 0xFF000000u | (toByte(c.r) << 16) | (toByte(c.g) << 8) | toByte(c.b);
        }
    }
    cairo_surface_mark_dirty(surface_);
}

namespace {

// Copies a block of pixels as they are, premultiplied; parts outside `from` stay clear.
void copyPixels(cairo_surface_t* from, int fromWidth, int fromHeight, int left, int top, cairo_surface_t* to,
                int width, int height) {
    cairo_surface_flush(from);
    cairo_surface_flush(to);
    for (int y = 0; y < height; ++y) {
        // Rows and columns outside the source are skipped; a new image surface starts fully
        // transparent, so they stay that way.
        if (top + y < 0 || top + y >= fromHeight) continue;
        const std::uint32_t* source = row(from, top + y);
        std::uint32_t* target = row(to, y);
        for (int x = 0; x < width; ++x)
            if (left + x >= 0 && left + x < fromWidth) target[x] = source[left + x];
    }
    cairo_surface_mark_dirty(to);
}

}  // namespace

// The device offset is copied too, so drawing on the copy uses the same coordinates as on the
// original.
Surface Surface::copy() const {
    double offsetX = 0.0, offsetY = 0.0;
    cairo_surface_get_device_offset(surface_, &offsetX, &offsetY);
    Surface out(width_, height_, scale_, offsetX, offsetY);
    copyPixels(surface_, width_, height_, 0, 0, out.surface_, width_, height_);
    return out;
}

Surface Surface::crop(const platform::Rect& box) const {
    double offsetX = 0.0, offsetY = 0.0;
    cairo_surface_get_device_offset(surface_, &offsetX, &offsetY);
    // The box is scaled first and then moved by the offset, which is already in pixels. On a
    // surface with offset -150 at 150 %, a left edge of 110 becomes 165 - 150 = 15. The result has
    // no offset, so its own origin is the box's corner.
    const platform::Rect pixels = scale_(box).offset(static_cast<int>(offsetX), static_cast<int>(offsetY));
    Surface out(pixels.width(), pixels.height(), scale_, 0.0, 0.0);
    copyPixels(surface_, width_, height_, pixels.left, pixels.top, out.surface_, pixels.width(), pixels.height());
    return out;
}

// Recovers the scale from the surface being drawn on, going by the horizontal factor. Rounding to
// a whole percent removes the floating-point error in products such as 1.1 * 100.
UiScale scaleOf(cairo_t* cr) {
    double x = 1.0, y = 1.0;
    cairo_surface_get_device_scale(cairo_get_target(cr), &x, &y);
    return UiScale::fromPercent(static_cast<int>(std::lround(x * 100.0)));
}

// Gives the drawing coordinate that falls exactly on the scaled whole pixel. If 3 is scaled to
// pixel 5 at 150 %, the result is 5 / 1.5 = 3.333, so an edge drawn there stays sharp.
double snapped(UiScale scale, int v) { return scale.isOne() ? v : scale(v) / scale.factor(); }

// cairo_create takes its own reference to the surface, which the destructor releases along with
// the context.
Context::Context(const Surface& target) : cr_(cairo_create(target.get())) {}

Context::~Context() { cairo_destroy(cr_); }

// Hashes a grid point and seed to a repeatable value from 0 to 1, both included. The arithmetic is
// unsigned, so overflow wraps by definition and negative coordinates work; the upper 24 bits are
// kept and divided by their largest value.
double latticeValue(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return (h >> 8) / 16777215.0;
}

double valueNoise(double x, double y, std::uint32_t seed) {
    // Floor, not truncation, keeps the cells even across zero: -0.25 lies in cell -1 at 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    double tx = x - fx;
    double ty = y - fy;
    // The curve is flat at both ends, so neighbouring cells meet without visible creases; 0.75
    // becomes 0.844.
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    const double a = latticeValue(ix, iy, seed);
    const double b = latticeValue(ix + 1, iy, seed);
    const double c = latticeValue(ix, iy + 1, seed);
    const double d = latticeValue(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Each octave has half the strength of the one before, and dividing by the total keeps the result
// within 0 to 1; three octaves add up to 1.75. At least one octave is needed, or this is zero
// divided by zero.
double fractalNoise(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 101u) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
        // A factor slightly off 2 keeps the grid points of successive octaves from lining up.
        x *= 2.03;
        y *= 2.03;
    }
    return sum / total;
}

namespace {

// One box pass of width 2r+1 along rows (horizontal) or columns, on floats.
void boxPass(std::vector<double>& v, int w, int h, int r, bool horizontal) {
    std::vector<double> out(v.size());
    const int n = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> double {
            if (i < 0 || i >= n) return 0.0;
            return horizontal ? v[line * w + i] : v[i * w + line];
        };
        double sum = 0.0;
        for (int i = -r; i <= r; ++i) sum += at(i);
        for (int i = 0; i < n; ++i) {
            const double value = sum / (2 * r + 1);
            if (horizontal)
                out[line * w + i] = value;
            else
                out[i * w + line] = value;
            sum += at(i + r + 1) - at(i - r);
        }
    }
    v.swap(out);
}

}  // namespace

// Blurs coverage only: on an ARGB surface the colour is replaced by black, so this suits masks and
// not finished drawings.
void blurAlpha(Surface& surface, double radius) {
    cairo_surface_t* s = surface.get();
    cairo_surface_flush(s);
    const int w = surface.width();
    const int h = surface.height();
    const bool a8 = cairo_image_surface_get_format(s) == CAIRO_FORMAT_A8;
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<double> v(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[y * w + x] = a8 ? data[y * stride + x]
                              : (reinterpret_cast<std::uint32_t*>(data + y * stride)[x] >> 24);
    // Three box passes of this width approximate a Gaussian of standard deviation `radius`.
    const double pixels = surface.scale().isOne() ? radius : radius * surface.scale().factor();
    // Radius 4 at 100 % gives 3.4, rounded to 3, a box 7 pixels wide; at 200 % it is 7, a box of
    // 15. The minimum of 1 means even a zero radius softens slightly.
    const int r = std::max(1, static_cast<int>(std::lround(pixels * 0.85)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(v, w, h, r, true);
        boxPass(v, w, h, r, false);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto a = static_cast<std::uint32_t>(std::lround(std::min(255.0, v[y * w + x])));
            if (a8)
                data[y * stride + x] = static_cast<unsigned char>(a);
            else
                reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = a << 24;
        }
    cairo_surface_mark_dirty(s);
}

// Blurs the shape's coverage in a separate mask and paints the colour through it. The callback
// only has to leave a path, since the fill is done here. Width and height are in unscaled units,
// and save and restore keep the caller's source colour.
void softShadow(cairo_t* cr, int width, int height, const std::function<void(cairo_t*)>& shape,
                double dx, double dy, double radius, double alpha, Rgb colour) {
    // The mask covers the same pixels as the surface drawn on.
    cairo_surface_t* target = cairo_get_target(cr);
    double offsetX = 0.0, offsetY = 0.0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    Surface mask = Surface::atScaleOf(cr, width, height);
    // The new mask starts without an offset; giving it the target's makes the same coordinates
    // fall on the same pixels when it is laid over at 0, 0.
    cairo_surface_set_device_offset(mask.get(), offsetX, offsetY);
    {
        Context m(mask);
        cairo_translate(m, dx, dy);
        shape(m);
        cairo_set_source_rgba(m, 0, 0, 0, 1);
        cairo_fill(m);
    }
    blurAlpha(mask, radius);
    cairo_save(cr);
    setSource(cr, colour, alpha);
    cairo_mask_surface(cr, mask.get(), 0, 0);
    cairo_restore(cr);
}

// Adds a closed path and leaves filling or stroking to the caller. Cairo joins the four corner
// arcs with straight sides, so r should be at most half the shorter side. The new sub-path
// prevents a stray line from the previous point.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    const double pi = 3.14159265358979323846;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Drops the alpha without blending: a half transparent pixel keeps its full colour and a fully
// transparent one becomes black.
std::vector<std::uint32_t> opaquePixels(const Surface& s) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(s.width()) * s.height());
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) out[y * s.width() + x] = s.pixel(x, y) & 0x00FFFFFFu;
    return out;
}

std::vector<std::uint32_t> keyedPixels(const Surface& s, std::uint32_t key) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(s.width()) * s.height());
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const std::uint32_t p = s.pixel(x, y);
            // Alpha 127 gives the key and 128 the pixel's straight colour, so edge pixels are not
            // darkened by their partial coverage. A drawn pixel that happens to equal the key
            // would also count as transparent.
            out[y * s.width() + x] = (p >> 24) < 128 ? key : (p & 0x00FFFFFFu);
        }
    return out;
}

// Width and height are already scaled pixels, and the array must hold their product. The stored
// pixels have an empty top byte, so full alpha is added to make them opaque.
Surface surfaceFromPixels(const std::vector<std::uint32_t>& pixels, int width, int height, UiScale scale) {
    Surface out = Surface::ofPixels(width, height, scale);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.setPixel(x, y, 0xFF000000u | pixels[y * width + x]);
    return out;
}

}  // namespace art
