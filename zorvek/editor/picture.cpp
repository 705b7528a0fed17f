/*
 * Loads an embedded image once, at construction, and draws it either whole or with one colour left
 * out. A number without a resource leaves the image empty, and both drawing methods then do
 * nothing.
 */
#include "zorvek/editor/picture.h"

#include "platform/packed_picture.h"
#include "zorvek/editor/canvas.h"

namespace zorvek {

namespace {
platform::PixelSurface loadImage(const platform::ResourceTable& resources, int number) {
    const platform::EmbeddedPicture* found = resources.picture(number);
    if (!found) return {};
    return platform::loadEmbeddedPicture(*found);  // plain pixels copied, packed ones unpacked
}
}  // namespace

Picture::Picture(const platform::ResourceTable& resources, int resourceNumber)
    : resourceId(resourceNumber), image(loadImage(resources, resourceNumber)) {}

// Giving up the last use deletes the object, so the caller must not touch it afterwards.
void Picture::release() {
    if (uses <= 0) return;
    if (--uses == 0) delete this;
}

void Picture::setTransparentColour(Colour colour) {
    // The mask is built for one colour; dropping it makes the next keyed draw build a new one.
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
