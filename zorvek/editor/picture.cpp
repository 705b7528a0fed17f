/*
 * Loads a bitmap by number, counts its users and draws blocks of it through the canvas. The keyed
 * draw also needs a mask, built on first use and dropped by setTransparentColour when the key
 * changes.
 */
#include "zorvek/editor/picture.h"

#include "zorvek/editor/canvas.h"

namespace zorvek {

namespace {
platform::PixelSurface loadImage(const platform::ResourceTable& resources, int number) {
    const platform::EmbeddedPicture* found = resources.picture(number);
    if (!found || !found->pixels || found->width <= 0 || found->height <= 0) return {};
    return platform::PixelSurface::copyOf(found->width, found->height, found->pixels);
}
}  // namespace

Picture::Picture(const platform::ResourceTable& resources, int resourceNumber)
    : resourceId(resourceNumber), image(loadImage(resources, resourceNumber)) {}

void Picture::release() {
    if (uses <= 0) return;
    // The count starts at 1 for the creator, so a Picture has to be made with new, and no member
    // may be touched after this line.
    if (--uses == 0) delete this;
}

void Picture::setTransparentColour(Colour colour) {
    if (colour.pixel() != transparentColour.pixel()) mask.reset();
    transparentColour = colour;
}

void Picture::drawPicture(Canvas& canvas, const Rect& dest, Point source) {
    if (image.isEmpty()) return;
    canvas.drawSurface(image, dest, source);
}

void Picture::drawPictureTransparent(Canvas& canvas, const Rect& dest, Point source) {
    if (image.isEmpty()) return;
    if (!mask) mask = std::make_unique<platform::ColourKeyMask>(image, transparentColour.pixel());
    canvas.drawSurfaceKeyed(image, *mask, dest, source);
}

}  // namespace zorvek
