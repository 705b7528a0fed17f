/*
 * Draws on part of a pixel view in the caller's own coordinates: the constructor fixes the clipped
 * part and a shift, which the drawing and reading methods add to each position.
 */
#include "platform/controls/canvas.h"

namespace controls {

Canvas::Canvas(const PixelView& target, Point origin, Rect clip) {
    clip = intersectRect(clip, target.bounds());
    clipped = target.sub(clip);
    // With origin (10, 10) and a clip starting at (15, 12) the shift is (-5, -2), so the caller's
    // (5, 2) is pixel (0, 0) of the clipped part.
    shift = Point{origin.x - clip.left, origin.y - clip.top};
}

void Canvas::fillRect(const Rect& area, Color color) {
    const PixelView part = clipped.sub(offsetRect(area, shift.x, shift.y));
    part.fill(colorToPixel(color));
}

void Canvas::frameRect(const Rect& area, Color color) {
    if (area.isEmpty()) return;
    fillRect(Rect{area.left, area.top, area.right, area.top + 1}, color);
    // Bottom is excluded, so the last covered row is bottom - 1.
    fillRect(Rect{area.left, area.bottom - 1, area.right, area.bottom}, color);
    fillRect(Rect{area.left, area.top, area.left + 1, area.bottom}, color);
    fillRect(Rect{area.right - 1, area.top, area.right, area.bottom}, color);
}

void Canvas::setPixel(int32_t x, int32_t y, Color color) { fillRect(Rect{x, y, x + 1, y + 1}, color); }

Color Canvas::pixel(int32_t x, int32_t y) const {
    const Point p{x + shift.x, y + shift.y};
    if (!contains(clipped.bounds(), p)) return clNone;
    return pixelToColor(clipped.row(p.y)[p.x]);
}

void Canvas::drawPixels(int32_t x, int32_t y, const ConstPixelView& source) {
    copyPixels(clipped, x + shift.x, y + shift.y, source);
}

}  // namespace controls
