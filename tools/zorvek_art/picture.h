// A finished picture as the plug-in embeds it, and the two ways the editor draws one.
#pragma once

#include "layout.h"
#include "raster.h"

#include <cstdint>
#include <vector>

namespace art {

struct Picture {
    int number = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top-down

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Copies a dest-sized block of `picture` from (srcX, srcY) to `dest` on `target`, as the
// controls do; with `keyed`, magenta pixels leave the target unchanged.
void blit(Surface& target, const Picture& picture, const Box& dest, int srcX, int srcY, bool keyed);

}  // namespace art
