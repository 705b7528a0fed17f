/*
 * Copies one pixel view into another row by row, after clipping to the target.
 */
#include "lumbra/controls/pixel_view.h"

#include <cstring>

namespace controls {

void copyPixels(const PixelView& target, int32_t x, int32_t y, const ConstPixelView& source) {
    const Rect placed = intersection(Rect::sized(x, y, source.width, source.height), target.bounds());
    if (placed.isEmpty() || source.empty()) return;
    for (int32_t row = placed.top; row < placed.bottom; ++row)
        std::memmove(target.row(row) + placed.left, source.row(row - y) + (placed.left - x),
                     static_cast<size_t>(placed.width()) * sizeof(uint32_t));
}

}  // namespace controls
