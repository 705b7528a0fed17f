// Pictures kept packed in a library's read-only data: each row's red, green and
// blue bytes as differences from the pixel to their left (the first pixel from
// black), the whole deflated with zlib. The artwork generators write this form;
// the editors unpack a picture when they load it. User-interface thread (or any
// thread that owns the result).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/pixel_surface.h"
#include "platform/resources.h"

namespace platform {

// The bytes before deflating, from 0x00RRGGBB pixels (rows top-down); the inverse of
// unfilterRows. Here so that the generators and the editors share one definition.
std::vector<unsigned char> filterRows(const Pixel* pixels, int width, int height);
void unfilterRows(const unsigned char* bytes, int width, int height, Pixel* out);

// The picture's pixels: a copy of its plain pixels, or its packed bytes unpacked.
// Empty when the picture has neither or its packed bytes do not unpack to its size.
PixelSurface loadEmbeddedPicture(const EmbeddedPicture& picture);

}  // namespace platform
