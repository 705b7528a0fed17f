// What a control paints on: a pixel view with the control's origin and the
// area it may change. Coordinates are the control's own. User-interface
// thread, for the length of one paint.
#pragma once

#include <cstdint>

#include "color.h"
#include "geometry.h"
#include "pixel_view.h"
#include "platform/text_renderer.h"

namespace controls {

class Canvas {
public:
    // `origin`: where the control's (0, 0) lies in `target`; `clip`: what may
    // be changed, in target coordinates.
    Canvas(const PixelView& target, Point origin, Rect clip);

    // The paintable pixels, and where control coordinates land in them:
    // control (x, y) is view pixel (x + offset().x, y + offset().y).
    const PixelView& view() const { return clipped; }
    Point offset() const { return shift; }
    // The paintable area in control coordinates.
    Rect clipRect() const { return clipped.bounds().offset(-shift.x, -shift.y); }

    void fillRect(const Rect& area, Color color);
    // A one-pixel line along the inside of the rectangle's edges.
    void frameRect(const Rect& area, Color color);
    void setPixel(int32_t x, int32_t y, Color color);
    // The colour at a point; clNone outside the paintable area.
    Color pixel(int32_t x, int32_t y) const;
    // Copies pixels with their top-left at (x, y).
    void drawPixels(int32_t x, int32_t y, const ConstPixelView& source);
    // One line of text with its baseline starting at `baseline`.
    void drawText(const platform::Font& font, Point baseline, const std::string& text, Color color);

private:
    PixelView clipped;
    Point shift;
};

}  // namespace controls
