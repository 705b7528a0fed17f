// Sliders: a handle picture that travels over a background cut from the
// editor's background picture, composed off screen and copied to the window
// in one block. With `freeClick` a click anywhere puts the handle's centre
// under the pointer; Shift makes dragging ten times finer from where it was
// pressed; Ctrl-click (with the left button only) returns the default. A
// drag runs from the host's idle calls, one pointer event at a time, inside
// one edit bracket. PickupSlider is the editor's pickup under the strings: a horizontal slider
// with the strings drawn over it. User-interface thread (setValue from either).
#pragma once

#include <memory>

#include "zorvek/editor/canvas.h"
#include "zorvek/editor/value_widget.h"

namespace zorvek {

class ImageSlider : public ValueWidget {
public:
    // Style bits.
    static constexpr int kHorizontal = 1;    // else vertical
    static constexpr int kFromLeft = 8;      // the value grows from the left
    static constexpr int kFromRight = 16;    // … from the right (inverts the value)
    static constexpr int kFromTop = 32;      // … from the top
    static constexpr int kFromBottom = 64;   // … from the bottom (inverts the value)

    // The positions are frame coordinates along the slider's axis: where the
    // handle's leading edge is at the minimum and at the maximum.
    ImageSlider(const Rect& bounds, ValueListener* listener, int tag, int minimumPosition, int maximumPosition,
                Picture* handle, Picture* background, Point backgroundOffset, int style);
    ~ImageSlider() override;

    void paint(Canvas& canvas) override;
    void onMouseDown(Canvas& canvas, Point where) override;
    void onMouseMoved(Canvas& canvas, Point where, int buttons) override;
    void onMouseUp(Canvas& canvas, Point where, int buttons) override;
    // The off-screen image exists only while the slider is in a frame.
    bool attached(EditorFrame* frame) override;
    bool detached(EditorFrame* frame) override;

    virtual void setHandleTransparent(bool keyed) { handleTransparent = keyed; }
    virtual void setFreeClick(bool free) { freeClick = free; }
    virtual bool getFreeClick() const { return freeClick; }
    // Where the handle sits across the axis (and is shifted along it); recomputes the limits.
    virtual void setHandleOffset(Point offset);
    virtual void setHandlePicture(Picture* picture);
    virtual Picture* getHandlePicture() const { return handle; }
    virtual void setZoom(float factor) { zoom = factor; }
    virtual float getZoom() const { return zoom; }

    int getTravel() const { return travel; }
    int getStyle() const { return style; }
    int getMinimumLimit() const { return minimumLimit; }
    int getMaximumLimit() const { return maximumLimit; }
    // Where the handle is drawn for the present value, relative to the slider's top-left.
    Rect handleRect() const;
    bool hasOffscreen() const { return offscreen != nullptr; }

protected:
    bool isHorizontal() const { return (style & kHorizontal) != 0; }
    int handleLength() const { return isHorizontal() ? handleWidth : handleHeight; }

    Point backgroundOffset;
    Point handleOffset;
    Picture* handle;
    std::unique_ptr<OffscreenCanvas> offscreen;
    int handleWidth = 1;
    int handleHeight = 1;
    int travel;
    int style;
    int start;  // the minimum position relative to the slider
    int minimumLimit = 0;
    int maximumLimit = 0;
    int width;
    int height;
    float zoom = 10.0f;
    bool handleTransparent = true;
    bool freeClick = true;

private:
    // One position of the drag, with the buttons then held.
    void follow(Canvas& canvas, Point pointer, int buttons);

    // The drag in progress.
    bool dragging = false;
    int dragBase = 0;  // the pointer position of the value 0
    float anchor = 0.0f;
    bool shiftBefore = false;
};

// A horizontal slider from the left edge (the handle's width short of the
// right edge), growing from the left; the overlay (the strings) is drawn with
// its colour key 17 pixels below the slider's top, at its own size. The
// overlay is not retained: the editor keeps it alive.
class PickupSlider : public ImageSlider {
public:
    static constexpr int kOverlayDrop = 17;

    PickupSlider(const Rect& bounds, ValueListener* listener, int tag, Picture* background, Picture* handle,
                 Picture* overlay, Point backgroundOffset);

    void paint(Canvas& canvas) override;
    // How far below the slider's top the overlay lies (kOverlayDrop at 100 %).
    void setOverlayDrop(int pixels) { overlayDrop = pixels; }

private:
    Picture* overlay;
    int overlayDrop = kOverlayDrop;
};

}  // namespace zorvek
