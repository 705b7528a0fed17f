/*
 * Draws into one block of pixels stored row after row without padding. Drawing clips the target
 * rectangle to the surface, writes the pixels, then adds the clipped rectangle to the damage. The
 * two copies share one clipping step, which moves the source origin along with the corner; the
 * keyed copy also consults a mask computed beforehand from its source.
 */
#include "platform/pixel_surface.h"

#include <algorithm>
#include <cstring>

namespace platform {

// The mask is a snapshot: if the picture's pixels change later, it has to be built again.
ColourKeyMask::ColourKeyMask(const PixelSurface& picture, Pixel key)
    : width_(picture.width()), height_(picture.height()), key_(key),
      bits_(std::size_t(picture.width()) * std::size_t(picture.height())) {
    for (int y = 0; y < height_; ++y) {
        const Pixel* row = picture.row(y);
        std::uint8_t* bits = bits_.data() + std::size_t(y) * std::size_t(width_);
        // Only the low 24 bits are compared, so the key 0xFF00FF also matches the pixel
        // 0xFFFF00FF.
        for (int x = 0; x < width_; ++x) bits[x] = (row[x] & 0xFFFFFFu) == (key & 0xFFFFFFu);
    }
}

PixelSurface::PixelSurface(int width, int height, Pixel fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    // One empty side empties both, so a size of 5 by -3 is stored as 0 by 0 with no pixels.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    pixels_.assign(std::size_t(width_) * std::size_t(height_), fill);
}

PixelSurface PixelSurface::copyOf(int width, int height, const Pixel* pixels, int stride) {
    PixelSurface surface(width, height);
    // With null pixels the result still has the requested size, filled with zeros.
    if (!pixels || surface.pixels_.empty()) return surface;
    const std::size_t rowLength = std::size_t(surface.width_);
    // The stride counts pixels, not bytes; zero or less means tightly packed rows.
    const std::size_t rowDistance = stride > 0 ? std::size_t(stride) : rowLength;
    for (int y = 0; y < surface.height_; ++y)
        std::memcpy(surface.mutableRow(y), pixels + std::size_t(y) * rowDistance, rowLength * sizeof(Pixel));
    return surface;
}

void PixelSurface::setPixel(int x, int y, Pixel value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    mutableRow(y)[x] = value;
    addDamage({x, y, x + 1, y + 1});
}

void PixelSurface::fillRect(const Rect& area, Pixel value) {
    const Rect r = intersection(area, bounds());
    if (r.isEmpty()) return;
    for (int y = r.top; y < r.bottom; ++y) std::fill(mutableRow(y) + r.left, mutableRow(y) + r.right, value);
    addDamage(r);
}

void PixelSurface::frameRect(const Rect& area, Pixel value, int lineWidth) {
    if (area.isEmpty() || lineWidth <= 0) return;
    // The line is limited to the shorter side: a width of 5 on a 10 by 3 area becomes 3, and the
    // top strip alone fills it.
    const int w = std::min(lineWidth, std::min(area.width(), area.height()));
    fillRect({area.left, area.top, area.right, area.top + w}, value);
    fillRect({area.left, area.bottom - w, area.right, area.bottom}, value);
    // The side strips run between the top and bottom ones, so the corners are not painted again.
    fillRect({area.left, area.top + w, area.left + w, area.bottom - w}, value);
    fillRect({area.right - w, area.top + w, area.right, area.bottom - w}, value);
}

// Take a source 10 wide, a dest from x = -3 to 9 and an origin of 0. The right edge becomes min(9,
// -3 + 10) = 7; clipping to a surface at least 7 wide leaves 0 to 7 and moves the origin to 3, so
// source columns 3 to 9 are copied.
Rect PixelSurface::clipCopy(const PixelSurface& source, const Rect& dest, Point& sourceOrigin) const {
    Rect r = dest;
    // Clip against the source: the block must lie inside it.
    const int shiftLeft = std::max(0, -sourceOrigin.x);
    const int shiftTop = std::max(0, -sourceOrigin.y);
    r.left += shiftLeft;
    r.top += shiftTop;
    sourceOrigin.x += shiftLeft;
    sourceOrigin.y += shiftTop;
    // Uses the corner and origin as already shifted, so this must stay after the adjustments
    // above.
    r.right = std::min(r.right, r.left + (source.width() - sourceOrigin.x));
    r.bottom = std::min(r.bottom, r.top + (source.height() - sourceOrigin.y));
    // Then against this surface.
    const Rect clipped = intersection(r, bounds());
    if (clipped.isEmpty()) return {};
    sourceOrigin.x += clipped.left - r.left;
    sourceOrigin.y += clipped.top - r.top;
    return clipped;
}

void PixelSurface::copyFrom(const PixelSurface& source, const Rect& dest, Point sourceOrigin) {
    const Rect r = clipCopy(source, dest, sourceOrigin);
    if (r.isEmpty()) return;
    const std::size_t count = std::size_t(r.width());
    for (int y = 0; y < r.height(); ++y)
        std::memmove(mutableRow(r.top + y) + r.left, source.row(sourceOrigin.y + y) + sourceOrigin.x,
                     count * sizeof(Pixel));
    addDamage(r);
}

void PixelSurface::copyKeyed(const PixelSurface& source, const ColourKeyMask& mask, const Rect& dest,
                             Point sourceOrigin) {
    // A mask of another size would be indexed with the wrong row length, so nothing is drawn.
    if (mask.width() != source.width() || mask.height() != source.height()) return;
    const Rect r = clipCopy(source, dest, sourceOrigin);
    if (r.isEmpty()) return;
    for (int y = 0; y < r.height(); ++y) {
        const int sy = sourceOrigin.y + y;
        const Pixel* from = source.row(sy) + sourceOrigin.x;
        Pixel* to = mutableRow(r.top + y) + r.left;
        for (int x = 0; x < r.width(); ++x)
            if (!mask.isKey(sourceOrigin.x + x, sy)) to[x] = from[x];
    }
    // The whole clipped rectangle counts as damage, even where key pixels were left alone.
    addDamage(r);
}

void PixelSurface::blendCoverage(const std::uint8_t* coverage, int coverageWidth, int coverageHeight,
                                 int coveragePitch, Point at, Pixel colour, const Rect& clip) {
    const Rect r = intersection(intersection({at.x, at.y, at.x + coverageWidth, at.y + coverageHeight}, clip),
                                bounds());
    if (r.isEmpty() || !coverage) return;
    const unsigned red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    for (int y = r.top; y < r.bottom; ++y) {
        // Rows and columns are counted from `at`, not from the clipped corner, so clipping cuts a
        // glyph's edge instead of shifting its picture.
        const std::uint8_t* cov = coverage + std::size_t(y - at.y) * std::size_t(coveragePitch);
        Pixel* to = mutableRow(y);
        for (int x = r.left; x < r.right; ++x) {
            const unsigned a = cov[x - at.x];
            if (a == 0) continue;
            const Pixel d = to[x];
            const unsigned inv = 255 - a;
            // Adding 127 rounds to the nearest value: red 255 at coverage 128 over 0 gives (32640
            // + 127) / 255 = 128. Coverage 255 gives the colour exactly.
            const unsigned nr = (red * a + ((d >> 16) & 0xFF) * inv + 127) / 255;
            const unsigned ng = (green * a + ((d >> 8) & 0xFF) * inv + 127) / 255;
            const unsigned nb = (blue * a + (d & 0xFF) * inv + 127) / 255;
            to[x] = (nr << 16) | (ng << 8) | nb;
        }
    }
    addDamage(r);
}

}  // namespace platform
