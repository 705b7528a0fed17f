/*
 * Keeps one ARGB32 cairo image and reaches it in two ways: through short-lived drawing contexts,
 * and directly in its memory. Whole-area copies use a context, destroyed before the result is
 * handed on. Single-pixel access flushes pending drawing first, and a write then marks the surface
 * dirty so that cairo drops what it cached.
 */
#include "tools/lumbra_art/surface.h"

#include <stdexcept>
#include <utility>

namespace lumbra_art {

Surface::Surface(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    // Cairo reports failure through the status of a non-null error surface, so a null test would
    // miss it.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a picture surface");
}

Surface::~Surface() {
    if (surface_) cairo_surface_destroy(surface_);
}

// The source gives up its handle, so the picture is destroyed once; it keeps its size but can no
// longer be drawn on.
Surface::Surface(Surface&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(std::exchange(other.surface_, nullptr)) {}

cairo_t* Surface::draw() const { return cairo_create(surface_); }

void Surface::flush() const { cairo_surface_flush(surface_); }

void Surface::markDirty() { cairo_surface_mark_dirty(surface_); }

std::uint32_t Surface::pixel(int x, int y) const {
    flush();
    // The stride counts bytes, so the row is found before the cast to 32-bit pixels. Neither
    // coordinate is range-checked.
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

Surface Surface::crop(int x, int y, int w, int h) const {
    Surface part(w, h);
    cairo_t* cr = part.draw();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // With x = 10, column 10 here lands on column 0 of the part.
    cairo_set_source_surface(cr, surface_, -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    return part;
}

void Surface::paste(const Surface& source, int x, int y) {
    cairo_t* cr = draw();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source.surface_, x, y);
    // The operator replaces rather than blends, so painting without this rectangle would clear
    // everything around the source.
    cairo_rectangle(cr, x, y, source.width_, source.height_);
    cairo_fill(cr);
    cairo_destroy(cr);
}

Surface Surface::zoomed(int factor) const {
    Surface big(width_ * factor, height_ * factor);
    cairo_t* cr = big.draw();
    // Scaling comes first because cairo fixes a source to the coordinates in force when it is set.
    cairo_scale(cr, factor, factor);
    cairo_set_source_surface(cr, surface_, 0, 0);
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
