/*
 * Wraps a cairo ARGB32 image so that artwork can be drawn as scaled vectors yet still be read,
 * written, cut and joined pixel by pixel. Drawing goes through a cairo context, where the device
 * scale applies; pixel access goes straight to the image memory and ignores that scale. Direct
 * access therefore flushes cairo's pending drawing first and marks the surface dirty after a
 * write. Crops and pastes share one clipped copy loop, while enlargement is left to cairo.
 */
#include "tools/lumbra_art/surface.h"

#include <stdexcept>
#include <utility>

namespace lumbra_art {

Surface::Surface(int width, int height) : Surface(width, height, UiScale()) {}

Surface::Surface(int width, int height, UiScale scale)
    : width_(width), height_(height), scale_(scale),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    // On failure cairo returns a surface in an error state, not null, so the status has to be
    // asked.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a picture surface");
    if (!scale.isOne()) cairo_surface_set_device_scale(surface_, scale.factor(), scale.factor());
}

Surface::~Surface() {
    if (surface_) cairo_surface_destroy(surface_);
}

// The source is left with a null surface, which its destructor skips, so the image is destroyed
// once.
Surface::Surface(Surface&& other) noexcept
    : width_(other.width_), height_(other.height_), scale_(other.scale_),
      surface_(std::exchange(other.surface_, nullptr)) {}

cairo_t* Surface::draw() const { return cairo_create(surface_); }

void Surface::flush() const { cairo_surface_flush(surface_); }

void Surface::markDirty() { cairo_surface_mark_dirty(surface_); }

std::uint32_t Surface::pixel(int x, int y) const {
    flush();
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

void Surface::setPixel(int x, int y, std::uint32_t argb) {
    flush();
    unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    reinterpret_cast<std::uint32_t*>(row)[x] = argb;
    markDirty();
}

namespace {

// Copies pixels as they are; what lies outside either surface is left out.
void copyPixels(cairo_surface_t* from, int fromWidth, int fromHeight, int fromX, int fromY, cairo_surface_t* to,
                int toWidth, int toHeight, int toX, int toY, int w, int h) {
    cairo_surface_flush(from);
    cairo_surface_flush(to);
    const unsigned char* source = cairo_image_surface_get_data(from);
    unsigned char* target = cairo_image_surface_get_data(to);
    const int sourceStride = cairo_image_surface_get_stride(from), targetStride = cairo_image_surface_get_stride(to);
    for (int y = 0; y < h; ++y) {
        // Clips row by row: pasting at y = -2 skips the first two source rows and puts the third
        // on row 0.
        if (fromY + y < 0 || fromY + y >= fromHeight || toY + y < 0 || toY + y >= toHeight) continue;
        const auto* in = reinterpret_cast<const std::uint32_t*>(source + (fromY + y) * sourceStride);
        auto* out = reinterpret_cast<std::uint32_t*>(target + (toY + y) * targetStride);
        for (int x = 0; x < w; ++x)
            if (fromX + x >= 0 && fromX + x < fromWidth && toX + x >= 0 && toX + x < toWidth)
                out[toX + x] = in[fromX + x];
    }
    cairo_surface_mark_dirty(to);
}

}  // namespace

Surface Surface::crop(int x, int y, int w, int h) const {
    // A new image starts fully transparent, so whatever part of the rectangle lies outside this
    // surface stays transparent.
    Surface part(w, h, scale_);
    copyPixels(surface_, width_, height_, x, y, part.surface_, w, h, 0, 0, w, h);
    return part;
}

void Surface::paste(const Surface& source, int x, int y) {
    // Pixels are replaced, alpha included, not blended over what was there.
    copyPixels(source.surface_, source.width_, source.height_, 0, 0, surface_, width_, height_, x, y,
               source.width_, source.height_);
}

Surface Surface::zoomed(int factor) const {
    Surface big(width_ * factor, height_ * factor);
    cairo_t* cr = big.draw();
    // Cairo sees the source in unscaled units: 200 pixels at scale 2 count as 100, and factor 3
    // times 2 makes them 600, three per pixel.
    cairo_scale(cr, factor * scale_.factor(), factor * scale_.factor());  // pixel for pixel, whatever the scale
    cairo_set_source_surface(cr, surface_, 0, 0);
    // The filter belongs to the current source pattern, so it must follow the call that sets the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    return big;
}

void Surface::writePng(const std::string& path) const {
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

void setColour(cairo_t* cr, Rgb colour, double alpha) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

}  // namespace lumbra_art
