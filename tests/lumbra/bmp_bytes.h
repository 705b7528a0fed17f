// Builds packed DIBs and .bmp files byte by byte, so tests can describe
// exactly what a file holds, well-formed or not.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace bmp_bytes {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline Bytes& operator<<(Bytes& b, std::initializer_list<uint8_t> more) {
    b.insert(b.end(), more.begin(), more.end());
    return b;
}
inline Bytes& operator<<(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
    return b;
}

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

// The 40-byte header.
inline Bytes infoHeader(int32_t width, int32_t height, uint32_t bits, uint32_t compression = kRgb,
                        uint32_t colorsUsed = 0) {
    Bytes b;
    put32(b, 40);
    put32(b, static_cast<uint32_t>(width));
    put32(b, static_cast<uint32_t>(height));
    put16(b, 1);
    put16(b, bits);
    put32(b, compression);
    put32(b, 0);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, colorsUsed);
    put32(b, 0);
    return b;
}

// The 12-byte header.
inline Bytes coreHeader(uint16_t width, uint16_t height, uint16_t bits) {
    Bytes b;
    put32(b, 12);
    put16(b, width);
    put16(b, height);
    put16(b, 1);
    put16(b, bits);
    return b;
}

// Colour-table entries 0x00RRGGBB as four-byte (info) or three-byte (core) records.
inline Bytes table(std::initializer_list<uint32_t> entries, bool core = false) {
    Bytes b;
    for (uint32_t e : entries) {
        for (int shift = 0; shift < (core ? 24 : 32); shift += 8) b.push_back(static_cast<uint8_t>(e >> shift));
    }
    return b;
}

inline Bytes masks(uint32_t red, uint32_t green, uint32_t blue) {
    Bytes b;
    put32(b, red);
    put32(b, green);
    put32(b, blue);
    return b;
}

// The file header in front of a packed DIB; pixelOffset 0 = right after the
// header, masks and table (`packedPixelStart` bytes into the packed DIB).
inline Bytes fileOf(const Bytes& packed, uint32_t packedPixelStart, uint32_t gap = 0) {
    Bytes b{'B', 'M'};
    put32(b, static_cast<uint32_t>(14 + packed.size() + gap));
    put32(b, 0);
    put32(b, 14 + packedPixelStart + gap);
    b.insert(b.end(), packed.begin(), packed.begin() + packedPixelStart);
    b.insert(b.end(), gap, 0xEE);
    b.insert(b.end(), packed.begin() + packedPixelStart, packed.end());
    return b;
}

}  // namespace bmp_bytes
