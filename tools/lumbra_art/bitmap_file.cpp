/*
 * Builds a complete bitmap file in memory: the row and file sizes are worked out first, then the
 * two headers and the pixel rows are appended in file order. Everything is written byte by byte,
 * so the result does not depend on the machine's byte order.
 */
#include "tools/lumbra_art/bitmap_file.h"

#include <cstdint>
#include <stdexcept>

namespace lumbra_art {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

// Low byte first, as the format requires: 2835 (0x0B13) is written as 13 0B. Bits above the lower
// sixteen are dropped.
void put16(std::vector<unsigned char>& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

std::vector<unsigned char> bitmapFile24(const Surface& picture) {
    const auto width = static_cast<std::uint32_t>(picture.width());
    const auto height = static_cast<std::uint32_t>(picture.height());
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16, while
    // a width of 4 needs exactly 12.
    const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * height;
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;

    std::vector<unsigned char> out;
    out.reserve(pixelOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, pixelOffset + pixelBytes);
    put32(out, 0);  // reserved
    put32(out, pixelOffset);

    put32(out, kInfoHeaderSize);
    put32(out, width);
    put32(out, height);  // positive: bottom-up rows
    put16(out, 1);       // planes
    put16(out, 24);      // bits per pixel
    put32(out, 0);       // uncompressed
    put32(out, pixelBytes);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, 0);  // colours used
    put32(out, 0);  // important colours

    // Starts with the bottom row, to match the positive height in the header.
    for (int y = picture.height() - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint32_t argb = picture.pixel(x, y);
            // Three bytes per pixel leave no room for alpha, so a translucent pixel ends the whole
            // conversion rather than losing its alpha silently.
            if ((argb >> 24) != 0xFF)
                throw std::runtime_error("a glyph strip has a pixel that is not opaque");
            out.push_back(static_cast<unsigned char>(argb));        // blue
            out.push_back(static_cast<unsigned char>(argb >> 8));   // green
            out.push_back(static_cast<unsigned char>(argb >> 16));  // red
        }
        for (std::uint32_t pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

}  // namespace lumbra_art
