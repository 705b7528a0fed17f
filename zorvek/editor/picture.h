// A reference-counted bitmap loaded by number from a library's embedded
// resources, drawn opaque or with a transparent colour key.
// User-interface thread.
#pragma once

#include <memory>

#include "platform/pixel_surface.h"
#include "platform/resources.h"
#include "zorvek/editor/geometry.h"

namespace zorvek {

class Canvas;

class Picture {
public:
    // A number the table does not hold gives an empty picture (0 × 0) that draws nothing.
    Picture(const platform::ResourceTable& resources, int resourceNumber);
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    void retain() { ++uses; }
    // At a use count of 0 the picture deletes itself; below that nothing happens.
    void release();
    int useCount() const { return uses; }

    int getResourceId() const { return resourceId; }
    int getWidth() const { return image.width(); }
    int getHeight() const { return image.height(); }
    const platform::PixelSurface& getImage() const { return image; }

    // White after loading. A different key discards a mask made for the old one.
    void setTransparentColour(Colour colour);
    Colour getTransparentColour() const { return transparentColour; }

    // Copies the dest-sized block of the image that starts at `source` to `dest`.
    void drawPicture(Canvas& canvas, const Rect& dest, Point source);
    // The same, but pixels of the transparent colour leave the canvas unchanged.
    // The key's mask is made on the first such draw and kept.
    void drawPictureTransparent(Canvas& canvas, const Rect& dest, Point source);
    const platform::ColourKeyMask* getMask() const { return mask.get(); }

private:
    ~Picture() = default;

    int resourceId;
    int uses = 1;
    Colour transparentColour = platform::kWhite;
    platform::PixelSurface image;
    std::unique_ptr<platform::ColourKeyMask> mask;
};

}  // namespace zorvek
