/*
 * Turns a drag along one axis into a value, and the value back into a handle position. A press
 * fixes the pointer position that counts as 0 and the value that fine steps start from. From then
 * on follow converts each pointer position, up to and including the release, and tells the
 * listener only when the clamped value has changed. Painting goes the other way through
 * handleRect, and needs the image made in attached; without it the background and handle are not
 * drawn.
 */
#include "zorvek/editor/image_slider.h"

#include "platform/window.h"
#include "zorvek/editor/editor_frame.h"
#include "zorvek/editor/picture.h"

namespace zorvek {

ImageSlider::ImageSlider(const Rect& area, ValueListener* valueListener, int controlTag, int minimumPosition,
                         int maximumPosition, Picture* handlePicture, Picture* face, Point faceOffset,
                         int sliderStyle)
    : ValueWidget(area, valueListener, controlTag, face),
      backgroundOffset(faceOffset),
      handle(handlePicture),
      travel(maximumPosition - minimumPosition),
      style(sliderStyle),
      start(minimumPosition - ((sliderStyle & kHorizontal) ? area.left : area.top)),
      width(area.width()),
      height(area.height()) {
    if (handle) {
        handle->retain();
        handleWidth = handle->getWidth();
        handleHeight = handle->getHeight();
    }
    // Must come after the handle's size is read, since the far limit includes its length; without
    // a handle that length stays 1.
    setHandleOffset({0, 0});
}

ImageSlider::~ImageSlider() {
    if (handle) handle->release();
}

bool ImageSlider::attached(EditorFrame* frame) {
    offscreen = std::make_unique<OffscreenCanvas>(frame, width, height, platform::kBlack);
    return true;
}

bool ImageSlider::detached(EditorFrame*) {
    offscreen.reset();
    return true;
}

// Both limits are relative to the slider. With start 0, no offset, travel 183 and a 20-pixel
// handle they are 0 and 183 + 20 + 0 = 203.
void ImageSlider::setHandleOffset(Point offset) {
    handleOffset = offset;
    minimumLimit = start + (isHorizontal() ? handleOffset.x : handleOffset.y);
    maximumLimit = travel + handleLength() + minimumLimit;
}

void ImageSlider::setHandlePicture(Picture* picture) {
    // Retained before the old one is released, so setting the same picture again cannot delete it
    // when the slider holds its last use.
    if (picture) picture->retain();
    if (handle) handle->release();
    handle = picture;
    handleWidth = handle ? handle->getWidth() : 1;
    handleHeight = handle ? handle->getHeight() : 1;
    setHandleOffset(handleOffset);
    markRepaint(true);
}

Rect ImageSlider::handleRect() const {
    const float fraction = (style & (kFromLeft | kFromTop)) ? getValue() : 1.0f - getValue();
    // Whole pixels: travel 183 at value 0.5 gives 91.5, cut to 91, so a 20-pixel handle covers 91
    // to 111.
    int leading = truncateToInt(float(travel) * fraction) + (isHorizontal() ? handleOffset.x : handleOffset.y);
    if (leading < minimumLimit) leading = minimumLimit;
    int trailing = leading + handleLength();
    if (trailing > maximumLimit) trailing = maximumLimit;
    if (isHorizontal()) return {leading, handleOffset.y, trailing, handleOffset.y + handleHeight};
    return {handleOffset.x, leading, handleOffset.x + handleWidth, trailing};
}

void ImageSlider::paint(Canvas& canvas) {
    if (offscreen) {
        drawFrom(background, *offscreen, {0, 0, width, height}, backgroundOffset, transparent);
        drawFrom(handle, *offscreen, handleRect(), {0, 0}, handleTransparent);
        offscreen->copyTo(canvas, bounds, {0, 0});
    }
    markRepaint(false);
}

void ImageSlider::onMouseDown(Canvas& canvas, Point where) {
    // A further press during a drag is ignored, which keeps the drag's base and anchor and opens
    // no second edit bracket.
    if (!isClickable() || dragging) return;
    const int buttons = canvas.getMouseButtons();
    if (buttons == (platform::kLeftButton | platform::kControlKey)) {
        setValue(defaultValue);
        if (needsRepaint()) notifyListener(canvas);
        return;
    }
    if (!(buttons & platform::kLeftButton)) return;
    const bool horizontal = isHorizontal();
    int base = horizontal ? bounds.left + handleOffset.x : bounds.top + handleOffset.y;
    if (freeClick) {
        // With the slider's left edge at 167 and a 20-pixel handle the base is 176: pointer 176
        // means 0 and, with travel 183, pointer 359 means 1.
        base += handleLength() / 2 - 1;  // the handle's centre follows the pointer
    } else {
        // Only the handle can be grabbed, and it keeps the offset it was grabbed at.
        const Rect onHandle = handleRect();
        const Rect grabbed{bounds.left + onHandle.left, bounds.top + onHandle.top, bounds.left + onHandle.right,
                           bounds.top + onHandle.bottom};
        if (!isInside(grabbed, where)) return;
        // Taking the grab distance into the base keeps the handle from jumping to the pointer on
        // the first follow.
        base += horizontal ? where.x - grabbed.left : where.y - grabbed.top;
    }
    dragBase = base;
    // With Shift already down, follow keeps this anchor, so the press itself moves the value only
    // a fraction of the way to the pointer.
    anchor = getValue();
    shiftBefore = (buttons & platform::kShiftKey) != 0;
    dragging = true;
    beginEdit();
    if (ownerFrame) ownerFrame->setFocusWidget(this);
    follow(canvas, where, buttons);
    if (ownerFrame) ownerFrame->followMouse(this);
    // When the frame is not following the slider, the drag ends here so that the edit bracket is
    // closed. If the release has already been handled, onMouseUp returns at once.
    if (!ownerFrame || ownerFrame->getMouseFollower() != this) onMouseUp(canvas, where, buttons & ~platform::kLeftButton);
}

void ImageSlider::onMouseMoved(Canvas& canvas, Point where, int buttons) {
    if (dragging) follow(canvas, where, buttons);
}

void ImageSlider::onMouseUp(Canvas& canvas, Point where, int buttons) {
    if (!dragging) return;
    follow(canvas, where, buttons);  // the position of the release counts too
    dragging = false;
    endEdit();
}

void ImageSlider::follow(Canvas& canvas, Point pointer, int buttons) {
    // Anchored where Shift goes down. Other buttons changing meanwhile (the
    // release among them) do not re-anchor: that would move the value a
    // tenth of the way to the pointer each time.
    const bool shift = (buttons & platform::kShiftKey) != 0;
    const float before = getValue();
    if (!shift || !shiftBefore) anchor = getValue();
    shiftBefore = shift;
    const float span = travel != 0 ? float(travel) : 1.0f;  // a slider without travel stays finite
    float next = float((isHorizontal() ? pointer.x : pointer.y) - dragBase) / span;
    if (style & (kFromRight | kFromBottom)) next = 1.0f - next;
    // From anchor 0.5 with the pointer at 0.8 and zoom 10 this gives 0.53, however often the same
    // position is reported.
    if (shift) next = anchor + (next - anchor) / zoom;  // ten times finer from where Shift was pressed
    setValue(next);
    clampValue();
    if (!(getValue() == before)) notifyListener(canvas);
}

PickupSlider::PickupSlider(const Rect& area, ValueListener* valueListener, int controlTag, Picture* face,
                           Picture* handlePicture, Picture* strings, Point faceOffset)
    : ImageSlider(area, valueListener, controlTag, area.left,
                  area.right - (handlePicture ? handlePicture->getWidth() : 0), handlePicture, face, faceOffset,
                  kHorizontal | kFromLeft),
      overlay(strings) {}

// The strings go straight onto the canvas after the block copy, which would otherwise cover them.
void PickupSlider::paint(Canvas& canvas) {
    markRepaint(false);
    ImageSlider::paint(canvas);
    if (overlay) {
        const Rect dest{bounds.left, bounds.top + overlayDrop, bounds.left + overlay->getWidth(),
                        bounds.top + overlayDrop + overlay->getHeight()};
        overlay->drawPictureTransparent(canvas, dest, {0, 0});
    }
}

}  // namespace zorvek
