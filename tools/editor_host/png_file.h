// Writing what a host window showed as a PNG file, for the screenshot tools.
// Header only: the tools that use it link cairo, the editor tests need not.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "editor_host/host_window.h"

namespace editorhost {

// `pixels` holds `height` rows of `width` pixels, top row first. False when
// the file cannot be written.
inline bool writePng(const std::vector<Pixel>& pixels, int width, int height, const std::string& path) {
    if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height)) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(data + std::size_t(y) * std::size_t(stride), &pixels[std::size_t(y) * std::size_t(width)],
                    std::size_t(width) * sizeof(Pixel));
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace editorhost
