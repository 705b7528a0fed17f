/*
 * Draws rectangles and copies picture blocks onto a target surface, cut to the clip area first.
 * The target is the window's surface or, for an off-screen canvas, its own image; without a target
 * the drawing calls return at once. Destroying a window canvas presents the window, so the
 * canvas's lifetime decides when the result shows.
 */
#include "zorvek/editor/canvas.h"

#include <algorithm>
#include <limits>

#include "zorvek/editor/editor_frame.h"

namespace zorvek {

namespace {
// Halved limits keep the width within 32 bits: 1073741823 − (−1073741824) is 2147483647, the
// largest value. The full limits would overflow.
constexpr Rect kUnlimited{std::numeric_limits<std::int32_t>::min() / 2, std::numeric_limits<std::int32_t>::min() / 2,
                          std::numeric_limits<std::int32_t>::max() / 2, std::numeric_limits<std::int32_t>::max() / 2};
}

Canvas::Canvas(EditorFrame* owner, platform::Window* onWindow) : frame(owner), window(onWindow), clip(kUnlimited) {
    if (window) target = &window->surface();
}

Canvas::~Canvas() {
    if (window) window->present();
}

void Canvas::setSurface(platform::PixelSurface* surface) { target = surface; }

int Canvas::getMouseButtons() {
    if (eventButtons >= 0) return eventButtons;
    // An off-screen canvas has no window of its own and asks the frame's window instead.
    platform::Window* from = window ? window : (frame ? frame->getWindow() : nullptr);
    return from ? from->pointer().buttons : 0;
}

void Canvas::getPointerPosition(Point& position) {
    platform::Window* from = window ? window : (frame ? frame->getWindow() : nullptr);
    position = from ? from->pointer().position : Point{0, 0};
}

void Canvas::fillRect(const Rect& area) {
    if (!target) return;
    target->fillRect(platform::intersection(area, clip), fill.pixel());
}

void Canvas::frameRect(const Rect& area) {
    if (!target || area.isEmpty() || lineWidth <= 0) return;
    // The line is no thicker than the shorter side. The side strips fill only the rows between top
    // and bottom: a 10 × 6 area with a line of 2 has rows 0–1 and 4–5 as full strips and rows 2–3
    // at the sides.
    const int w = std::min(lineWidth, std::min(area.width(), area.height()));
    const platform::Pixel colour = line.pixel();
    const Rect edges[] = {{area.left, area.top, area.right, area.top + w},
                          {area.left, area.bottom - w, area.right, area.bottom},
                          {area.left, area.top + w, area.left + w, area.bottom - w},
                          {area.right - w, area.top + w, area.right, area.bottom - w}};
    for (const Rect& edge : edges) target->fillRect(platform::intersection(edge, clip), colour);
}

bool Canvas::clipCopy(Rect& dest, Point& sourceOrigin) const {
    const Rect clipped = platform::intersection(dest, clip);
    if (clipped.isEmpty()) return false;
    // The source moves by what the clip cut off: with dest.left 10 and a clip starting at 15, x
    // grows by 5, so the picture keeps its place. When nothing remains, both arguments stay
    // untouched.
    sourceOrigin.x += clipped.left - dest.left;
    sourceOrigin.y += clipped.top - dest.top;
    dest = clipped;
    return true;
}

void Canvas::drawSurface(const platform::PixelSurface& source, const Rect& dest, Point sourceOrigin) {
    Rect area = dest;
    if (!target || !clipCopy(area, sourceOrigin)) return;
    target->copyFrom(source, area, sourceOrigin);
}

void Canvas::drawSurfaceKeyed(const platform::PixelSurface& source, const platform::ColourKeyMask& mask,
                              const Rect& dest, Point sourceOrigin) {
    Rect area = dest;
    if (!target || !clipCopy(area, sourceOrigin)) return;
    target->copyKeyed(source, mask, area, sourceOrigin);
}

// The base is constructed before `image`, so the surface can only be set in the body. Having no
// window, this canvas presents nothing when it goes.
OffscreenCanvas::OffscreenCanvas(EditorFrame* owner, int width, int height, Colour background)
    : Canvas(owner, nullptr), image(width, height) {
    setSurface(&image);
    setFillColour(background);
    setFrameColour(background);
    const Rect whole{0, 0, image.width(), image.height()};
    fillRect(whole);
    frameRect(whole);
    image.clearDamage();
}

void OffscreenCanvas::copyTo(Canvas& destination, const Rect& dest, Point source) const {
    destination.drawSurface(image, dest, source);
}

}  // namespace zorvek
