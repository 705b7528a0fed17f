// Drawing contexts of the editor: a Canvas lives for one paint, one click or
// one refresh and draws on the frame's window (what it drew is put on the
// screen when it goes) or on an off-screen image. User-interface thread.
#pragma once

#include <cstdint>

#include "platform/pixel_surface.h"
#include "platform/window.h"
#include "zorvek/editor/geometry.h"

namespace zorvek {

class EditorFrame;

class Canvas {
public:
    // On the window's surface when a window is given, else on nothing (drawing is
    // then skipped) unless a derived canvas brings its own surface.
    Canvas(EditorFrame* frame, platform::Window* window);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    virtual ~Canvas();

    EditorFrame* getFrame() const { return frame; }
    platform::Window* getWindow() const { return window; }

    // The mouse buttons and modifiers: 1 left, 2 middle, 4 right, 8 Shift,
    // 16 Ctrl, 32 Alt (platform::PointerBits). For the canvas of a pointer
    // event, as they were when it happened (the button of a click down, the
    // modifiers held then, even when the events waited for the host's idle
    // call); otherwise as they are at the moment of the call.
    int getMouseButtons();
    void setEventButtons(int buttons) { eventButtons = buttons; }
    // The pointer relative to the window's top-left corner.
    void getPointerPosition(Point& position);

    void setFillColour(Colour colour) { fill = colour; }
    void setFrameColour(Colour colour) { line = colour; }
    Colour getFillColour() const { return fill; }
    Colour getFrameColour() const { return line; }
    void setLineWidth(int width) { lineWidth = width; }
    void fillRect(const Rect& area);
    void frameRect(const Rect& area);

    // Drawing is limited to this area (an exposed part of the window while painting).
    void setClip(const Rect& area) { clip = area; }
    const Rect& getClip() const { return clip; }

    // Copies the dest-sized block of `source` from `sourceOrigin` to `dest`.
    void drawSurface(const platform::PixelSurface& source, const Rect& dest, Point sourceOrigin);
    // The same, leaving the pixels that the mask marks as key colour unchanged.
    void drawSurfaceKeyed(const platform::PixelSurface& source, const platform::ColourKeyMask& mask,
                          const Rect& dest, Point sourceOrigin);

    // What the canvas draws on; none when it draws nowhere.
    platform::PixelSurface* getSurface() const { return target; }

protected:
    void setSurface(platform::PixelSurface* surface);

private:
    bool clipCopy(Rect& dest, Point& sourceOrigin) const;

    EditorFrame* frame;
    platform::Window* window;
    platform::PixelSurface* target = nullptr;
    Rect clip;
    int eventButtons = -1;  // −1: not the canvas of an event
    int lineWidth = 1;
    Colour line = platform::kWhite;
    Colour fill = platform::kBlack;
};

// An image of its own, compatible with the window's pixels, filled with a
// background colour at creation; copied to another canvas in one block.
class OffscreenCanvas : public Canvas {
public:
    OffscreenCanvas(EditorFrame* frame, int width, int height, Colour background);

    int getWidth() const { return image.width(); }
    int getHeight() const { return image.height(); }
    const platform::PixelSurface& getImage() const { return image; }
    // The dest-sized block of this image, from `source`, to `dest` on the other canvas.
    void copyTo(Canvas& destination, const Rect& dest, Point source) const;

private:
    platform::PixelSurface image;
};

}  // namespace zorvek
