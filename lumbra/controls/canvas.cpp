/*
 * Paints fills, frames, single pixels, text and copied pictures into the part of a pixel view that
 * one control may change. The constructor cuts that part out and works out the shift from control
 * coordinates to it; the drawing methods then add that shift.
 */
#include "lumbra/controls/canvas.h"

#include <algorithm>

namespace controls {

Canvas::Canvas(const PixelView& target, Point origin, Rect clip) {
    // The clip is trimmed before the shift is taken from it, so both fit the same view: origin
    // (10, 20) with a clip from (15, 20) gives (-5, 0), and control (5, 0) becomes view pixel (0,
    // 0).
    clip = intersection(clip, target.bounds());
    clipped = target.sub(clip);
    shift = Point{origin.x - clip.left, origin.y - clip.top};
}

void Canvas::fillRect(const Rect& area, Color color) {
    const PixelView part = clipped.sub(area.offset(shift.x, shift.y));
    part.fill(colorToPixel(color));
}

void Canvas::frameRect(const Rect& area, Color color) {
    if (area.isEmpty()) return;
    fillRect(Rect{area.left, area.top, area.right, area.top + 1}, color);
    fillRect(Rect{area.left, area.bottom - 1, area.right, area.bottom}, color);
    fillRect(Rect{area.left, area.top, area.left + 1, area.bottom}, color);
    fillRect(Rect{area.right - 1, area.top, area.right, area.bottom}, color);
}

void Canvas::setPixel(int32_t x, int32_t y, Color color) { fillRect(Rect{x, y, x + 1, y + 1}, color); }

Color Canvas::pixel(int32_t x, int32_t y) const {
    const Point p{x + shift.x, y + shift.y};
    if (!clipped.bounds().contains(p)) return clNone;
    return pixelToColor(clipped.row(p.y)[p.x]);
}

void Canvas::drawText(const platform::Font& font, Point baseline, const std::string& text, Color color) {
    if (clipped.empty()) return;
    // The font draws on surfaces: the paintable pixels go through one and back.
    platform::PixelSurface surface =
        platform::PixelSurface::copyOf(clipped.width, clipped.height, clipped.pixels, clipped.stride);
    font.draw(surface, Point{baseline.x + shift.x, baseline.y + shift.y}, text, colorToPixel(color), surface.bounds());
    // The whole area is copied back, which is why the surface starts as a copy of it and not
    // blank.
    for (int32_t y = 0; y < clipped.height; ++y) std::copy_n(surface.row(y), clipped.width, clipped.row(y));
}

void Canvas::drawPixels(int32_t x, int32_t y, const ConstPixelView& source) {
    copyPixels(clipped, x + shift.x, y + shift.y, source);
}

}  // namespace controls
