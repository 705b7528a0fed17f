/*
 * Copies a block of a finished picture onto a surface one pixel at a time, leaving out pixels that
 * lie outside either, so a block may hang over an edge.
 */
#include "picture.h"

namespace art {

void blit(Surface& target, const Picture& picture, const Box& dest, int srcX, int srcY, bool keyed) {
    for (int y = 0; y < dest.height(); ++y)
        for (int x = 0; x < dest.width(); ++x) {
            const int sx = srcX + x;
            const int sy = srcY + y;
            const int tx = dest.left + x;
            const int ty = dest.top + y;
            if (sx < 0 || sy < 0 || sx >= picture.width || sy >= picture.height) continue;
            if (tx < 0 || ty < 0 || tx >= target.width() || ty >= target.height()) continue;
            const std::uint32_t p = picture.at(sx, sy);
            if (keyed && p == kColourKey) continue;
            // Picture pixels carry no alpha, so full opacity is added here.
            target.setPixel(tx, ty, 0xFF000000u | p);
        }
}

}  // namespace art
