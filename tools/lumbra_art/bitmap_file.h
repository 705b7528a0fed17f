// Pictures as Windows bitmap files: the form in which the editor's image
// lists read their glyph strips.
#pragma once

#include "tools/lumbra_art/surface.h"

#include <vector>

namespace lumbra_art {

// A 24-bit, bottom-up, uncompressed bitmap file with a 40-byte info header.
// Every pixel of the surface must be opaque: a glyph strip has no alpha.
std::vector<unsigned char> bitmapFile24(const Surface& picture);

}  // namespace lumbra_art
