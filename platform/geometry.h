// Points, rectangles and colours shared by the drawing and window code.
// Plain values; any thread.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(Point a, Point b) { return !(a == b); }
};

// Pixels from left to right − 1 and top to bottom − 1 are covered when drawing,
// and contains() answers in the same way. (The guitar editor's hit tests
// include the right and bottom edges themselves: zorvek::isInside.)
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    static constexpr Rect sized(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
        return {x, y, x + width, y + height};
    }

    constexpr std::int32_t width() const { return right - left; }
    constexpr std::int32_t height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr Point topLeft() const { return {left, top}; }
    constexpr bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Moved by (dx, dy).
    constexpr Rect offset(std::int32_t dx, std::int32_t dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    // Grown by dx on the left and right and by dy above and below (shrunk for negative amounts).
    constexpr Rect inflated(std::int32_t dx, std::int32_t dy) const {
        return {left - dx, top - dy, right + dx, bottom + dy};
    }
    // Whether the two share a pixel.
    bool intersects(const Rect& o) const {
        return std::max(left, o.left) < std::min(right, o.right) && std::max(top, o.top) < std::min(bottom, o.bottom);
    }

    friend bool operator==(const Rect& a, const Rect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

inline Rect intersection(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.isEmpty()) return {};
    return r;
}

// The smallest rectangle holding both; an empty rectangle adds nothing.
inline Rect unite(const Rect& a, const Rect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// One pixel of a surface: 0x00RRGGBB, the layout of the embedded pictures.
using Pixel = std::uint32_t;

// A colour as the drawing code is given it: red, green, blue and a reserved byte.
struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t reserved = 0;

    constexpr Pixel pixel() const {
        return (Pixel(red) << 16) | (Pixel(green) << 8) | Pixel(blue);
    }
    static constexpr Colour fromPixel(Pixel p) {
        return {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), 0};
    }
    friend constexpr bool operator==(Colour a, Colour b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue && a.reserved == b.reserved;
    }
    friend constexpr bool operator!=(Colour a, Colour b) { return !(a == b); }
};

constexpr Colour kWhite{255, 255, 255, 0};
constexpr Colour kBlack{0, 0, 0, 0};
constexpr Colour kMagenta{255, 0, 255, 0};

}  // namespace platform
