/*
 * Turns pixels into difference bytes that deflate well, and back. The build-side packing is
 * filterRows; loadEmbeddedPicture copies plain pixels where there are some, otherwise inflates the
 * packed bytes and hands them to unfilterRows. Each row starts again from black, so rows do not
 * depend on one another.
 */
#include "platform/packed_picture.h"

#include <zlib.h>

namespace platform {

std::vector<unsigned char> filterRows(const Pixel* pixels, int width, int height) {
    std::vector<unsigned char> bytes;
    bytes.reserve(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        Pixel left = 0;
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // Only the low eight bits matter, so differences wrap: red 0x10 after 0xF0 is stored
            // as 0x20, and unfilterRows gets 0x110 & 0xFF = 0x10 back.
            for (int shift : {16, 8, 0})
                bytes.push_back(static_cast<unsigned char>(((p >> shift) - (left >> shift)) & 0xFF));
            left = p;
        }
    }
    return bytes;
}

void unfilterRows(const unsigned char* bytes, int width, int height, Pixel* out) {
    for (int y = 0; y < height; ++y) {
        unsigned r = 0, g = 0, b = 0;
        for (int x = 0; x < width; ++x, bytes += 3) {
            r = (r + bytes[0]) & 0xFF;
            g = (g + bytes[1]) & 0xFF;
            b = (b + bytes[2]) & 0xFF;
            *out++ = (r << 16) | (g << 8) | b;
        }
    }
}

PixelSurface loadEmbeddedPicture(const EmbeddedPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return {};
    if (picture.pixels) return PixelSurface::copyOf(picture.width, picture.height, picture.pixels);
    if (!picture.packed) return {};
    const std::size_t size = std::size_t(picture.width) * std::size_t(picture.height) * 3;
    std::vector<unsigned char> bytes(size);
    uLongf unpacked = static_cast<uLongf>(size);
    // A stream that is too short still gives Z_OK, so the length is compared as well; one that is
    // too long fails in uncompress.
    if (uncompress(bytes.data(), &unpacked, picture.packed, static_cast<uLong>(picture.packedSize)) != Z_OK ||
        unpacked != size)
        return {};
    std::vector<Pixel> pixels(std::size_t(picture.width) * std::size_t(picture.height));
    unfilterRows(bytes.data(), picture.width, picture.height, pixels.data());
    return PixelSurface::copyOf(picture.width, picture.height, pixels.data());
}

}  // namespace platform
