// Software drawing on 32-bit pixel surfaces: rectangles, plain copies and
// copies that leave a colour key out. A surface belongs to one thread at a
// time; the editors draw on the user-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace platform {

// One bit per pixel of a picture: set where the picture shows its colour key.
// Made once from a picture and kept with it, so keyed copies do not compare
// colours again on every draw.
class ColourKeyMask {
public:
    ColourKeyMask() = default;
    ColourKeyMask(const class PixelSurface& picture, Pixel key);

    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    Pixel key() const { return key_; }
    bool isKey(int x, int y) const { return bits_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] != 0; }

private:
    int width_ = 0;
    int height_ = 0;
    Pixel key_ = 0;
    std::vector<std::uint8_t> bits_;
};

class PixelSurface {
public:
    PixelSurface() = default;
    PixelSurface(int width, int height, Pixel fill = 0);
    // A copy of rows of 0x00RRGGBB pixels, top-down, `stride` pixels apart
    // (0: `width` apart, rows without padding).
    static PixelSurface copyOf(int width, int height, const Pixel* pixels, int stride = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    const Pixel* data() const { return pixels_.data(); }
    const Pixel* row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    Pixel pixel(int x, int y) const { return row(y)[x]; }

    // All drawing is clipped to the surface; what it changes is added to the damage.
    void setPixel(int x, int y, Pixel value);
    void fillRect(const Rect& area, Pixel value);
    // Lines `lineWidth` pixels wide along the inside of the rectangle's edges.
    void frameRect(const Rect& area, Pixel value, int lineWidth = 1);
    // Copies the dest-sized block of `source` that starts at `sourceOrigin` to
    // `dest`. Parts of the block outside either surface are left out.
    void copyFrom(const PixelSurface& source, const Rect& dest, Point sourceOrigin);
    // The same, but pixels that the mask marks as key colour leave this surface unchanged.
    // The mask must have been made from `source`.
    void copyKeyed(const PixelSurface& source, const ColourKeyMask& mask, const Rect& dest,
                   Point sourceOrigin);
    // Blends one colour through an 8-bit coverage map (255 = opaque), as text glyphs are drawn.
    void blendCoverage(const std::uint8_t* coverage, int coverageWidth, int coverageHeight,
                       int coveragePitch, Point at, Pixel colour, const Rect& clip);

    // The area changed since the damage was last cleared (what a window must present).
    const Rect& damage() const { return damage_; }
    void addDamage(const Rect& area) { damage_ = unite(damage_, intersection(area, bounds())); }
    void clearDamage() { damage_ = {}; }

private:
    Pixel* mutableRow(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    // The part of `dest` that can be copied from `source` at `sourceOrigin`;
    // `sourceOrigin` is moved along with the clipped corner.
    Rect clipCopy(const PixelSurface& source, const Rect& dest, Point& sourceOrigin) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
    Rect damage_;
};

}  // namespace platform
