// A rectangle of the platform's pixels (platform::Pixel, 0x00RRGGBB) in memory
// owned by someone else (a form's frame, a bitmap). The high byte is free:
// images that carry an alpha channel keep it there. Rows are `stride` pixels apart, top row first.
// Whoever owns the memory decides the thread.
#pragma once

#include <cstdint>

#include "geometry.h"

namespace controls {

struct ConstPixelView {
    const platform::Pixel* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;

    bool empty() const { return !pixels || width <= 0 || height <= 0; }
    const platform::Pixel* row(int32_t y) const { return pixels + static_cast<intptr_t>(y) * stride; }
    Rect bounds() const { return Rect{0, 0, width, height}; }
    // The part inside `r` (clipped to this view), with its own origin.
    ConstPixelView sub(Rect r) const {
        r = intersection(r, bounds());
        if (r.isEmpty()) return ConstPixelView{};
        return ConstPixelView{row(r.top) + r.left, r.width(), r.height(), stride};
    }
};

struct PixelView {
    platform::Pixel* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;

    bool empty() const { return !pixels || width <= 0 || height <= 0; }
    platform::Pixel* row(int32_t y) const { return pixels + static_cast<intptr_t>(y) * stride; }
    Rect bounds() const { return Rect{0, 0, width, height}; }
    PixelView sub(Rect r) const {
        r = intersection(r, bounds());
        if (r.isEmpty()) return PixelView{};
        return PixelView{row(r.top) + r.left, r.width(), r.height(), stride};
    }
    operator ConstPixelView() const { return ConstPixelView{pixels, width, height, stride}; }
    void fill(platform::Pixel pixel) const {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) row(y)[x] = pixel;
    }
};

// Copies `source` to `target` with its top-left at (x, y), clipped to the target.
void copyPixels(const PixelView& target, int32_t x, int32_t y, const ConstPixelView& source);

}  // namespace controls
