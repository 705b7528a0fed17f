/*
 * Maps values to angles on a circle and back, draws the handle there and turns pointer movement
 * into values. The angle setters work out one scale and offset, which valueToPoint and
 * valueFromPoint then use in opposite directions. In DotKnob a press opens an edit and picks the
 * linear or circular mode, every position then passes through follow, which tells the listener of
 * changes, and the release closes the edit. The drag field says whether an edit is open, so
 * presses during a drag and releases without one are ignored.
 */
#include "zorvek/editor/rotary_knob.h"

#include <cmath>
#include <cstdlib>

#include "platform/window.h"
#include "zorvek/editor/canvas.h"
#include "zorvek/editor/editor_frame.h"
#include "zorvek/editor/picture.h"
#include "zorvek/engine/angles.h"

namespace zorvek {

namespace {
constexpr float kTwoPi = static_cast<float>(2.0 * kPi);
constexpr float kStartAngle = 3.926991f;   // 5π/4: the lower left
constexpr float kRangeAngle = -4.712389f;  // three quarters of a turn, clockwise
constexpr float kDotKnobZoom = 2.5f;
// Pixels of linear drag for the whole range, and how much finer Shift makes it.
constexpr float kDragPixels = 200.0f;

// Half the handle's width and 2 pixels more, rounded, so that the handle stays inside the face: a
// width of 7 gives 6.
int insetFor(const Picture* handle) {
    return handle ? truncateToInt(float(handle->getWidth()) * 0.5f + 2.5f) : 3;
}
}  // namespace

RotaryKnob::RotaryKnob(const Rect& area, ValueListener* valueListener, int controlTag, Picture* face,
                       Picture* handlePicture, Point faceOffset)
    : ValueWidget(area, valueListener, controlTag, face),
      backgroundOffset(faceOffset),
      handle(handlePicture),
      inset(insetFor(handlePicture)),
      radius(float(area.right - area.left) * 0.5f),
      dragPixels(kDragPixels) {
    if (handle) handle->retain();
    setStartAngle(kStartAngle);
    setRangeAngle(kRangeAngle);
}

RotaryKnob::~RotaryKnob() {
    if (handle) handle->release();
}

// Sets up value = angle * angleScale + angleOffset from the limits as they are now. With limits 0
// and 1 and the default sweep the scale is about -0.212 and the offset 0.833: the start angle
// 3.927 gives 0 and the end angle -0.785 gives 1.
void RotaryKnob::recomputeAngles() {
    // A sweep of nothing (only between the two setters) maps every angle to the minimum.
    angleScale = rangeAngle != 0.0f ? (maximum - minimum) / rangeAngle : 0.0f;
    angleOffset = minimum - angleScale * startAngle;
    halfGap = (kTwoPi - std::fabs(rangeAngle)) * 0.5f;
    markRepaint(true);
}

void RotaryKnob::setStartAngle(float angle) {
    startAngle = angle;
    recomputeAngles();
}

void RotaryKnob::setRangeAngle(float angle) {
    rangeAngle = angle;
    recomputeAngles();
}

void RotaryKnob::setHandleShadowColour(Colour colour) {
    handleShadowColour = colour;
    markRepaint(true);
}

void RotaryKnob::setHandleColour(Colour colour) {
    handleColour = colour;
    markRepaint(true);
}

void RotaryKnob::setHandlePicture(Picture* picture) {
    // Retained before the old one is released: if both are the same picture with a use count of 1,
    // the other order would delete it.
    if (picture) picture->retain();
    if (handle) handle->release();
    handle = picture;
    inset = insetFor(handle);
}

// Solves the line of recomputeAngles for the angle; a scale of 0 cannot be divided by and gives
// the start angle. The sine is subtracted because y grows downwards on the screen. With radius 20
// and inset 6 the default minimum is at (10, 30).
Point RotaryKnob::valueToPoint() const {
    const float alpha = angleScale != 0.0f ? (getValue() - angleOffset) / angleScale : startAngle;
    const float reach = radius - float(inset);
    return {truncateToInt(radius + std::cos(alpha) * reach + 0.5f),
            truncateToInt(radius - std::sin(alpha) * reach + 0.5f)};
}

// Only the direction from the centre counts, not the distance.
float RotaryKnob::valueFromPoint(Point p) const {
    float alpha = std::atan2(radius - float(p.y), float(p.x) - radius);
    if (alpha < 0.0f) alpha += kTwoPi;
    const float a = alpha - startAngle;
    if (rangeAngle < 0.0f) {
        // Measured counter-clockwise from where the maximum sits.
        float b = a - rangeAngle;
        if (b < 0.0f) b += kTwoPi;
        if (b > kTwoPi) b -= kTwoPi;
        // The farther bound is tested first, since an angle beyond it is beyond the nearer one
        // too.
        if (b > halfGap - rangeAngle) return maximum;  // the half of the gap next to the maximum
        if (b > -rangeAngle) return minimum;           // the half next to the minimum
        return maximum + b * angleScale;
    }
    // For a counter-clockwise sweep the angle is measured from the start, so the maximum's half of
    // the gap comes first.
    float b = a;
    if (b < 0.0f) b += kTwoPi;
    if (b > kTwoPi) b -= kTwoPi;
    if (b > rangeAngle + halfGap) return minimum;
    if (b > rangeAngle) return maximum;
    return minimum + b * angleScale;
}

void RotaryKnob::drawHandle(Canvas& canvas) {
    const Point tip = valueToPoint();
    const Point centre{truncateToInt(radius), truncateToInt(radius)};
    // Steps pixel by pixel, with the running error deciding whether x, y or both advance. A tip 3
    // right and 1 down of the centre gives (0,0), (1,0), (2,1), (3,1). If the tip is the centre,
    // one pixel is drawn.
    auto line = [&](Point offset, Colour colour) {
        canvas.setFillColour(colour);
        int x = centre.x, y = centre.y;
        const int dx = std::abs(tip.x - x), dy = -std::abs(tip.y - y);
        const int stepX = x < tip.x ? 1 : -1, stepY = y < tip.y ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            const int px = bounds.left + x + offset.x, py = bounds.top + y + offset.y;
            canvas.fillRect({px, py, px + 1, py + 1});
            if (x == tip.x && y == tip.y) break;
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x += stepX;
            }
            if (twice <= dx) {
                error += dx;
                y += stepY;
            }
        }
    };
    // The shadow goes first, so the handle's line covers it where they meet.
    line({1, 1}, handleShadowColour);
    line({0, 0}, handleColour);
}

void RotaryKnob::paint(Canvas& canvas) {
    // The face is drawn first and covers the handle's former place.
    drawFrom(background, canvas, bounds, backgroundOffset, transparent);
    drawHandle(canvas);
    markRepaint(false);
}

DotKnob::DotKnob(const Rect& area, ValueListener* valueListener, int controlTag, Picture* face,
                 Picture* handlePicture, Point faceOffset)
    : RotaryKnob(area, valueListener, controlTag, face, handlePicture, faceOffset) {
    zoom = kDotKnobZoom;
}

void DotKnob::drawHandle(Canvas& canvas) {
    if (!handle) return;
    const Point centre = valueToPoint();
    const int w = handle->getWidth();
    // Centres one frame on the value's point; while pressed, the source starts one frame further
    // down.
    const int frame = handle->getHeight() / 2;
    const int left = bounds.left + centre.x - w / 2;
    const int top = bounds.top + centre.y - frame / 2;
    drawFrom(handle, canvas, {left, top, left + w, top + frame}, {0, pressed ? frame : 0}, handleTransparent);
}

void DotKnob::onMouseDown(Canvas& canvas, Point where) {
    if (!isClickable() || drag != Drag::None) return;
    const int buttons = canvas.getMouseButtons();
    if (!(buttons & platform::kLeftButton)) return;
    // Done at once, without a drag or an edit.
    if (buttons & platform::kControlKey) {
        setValue(defaultValue);
        if (needsRepaint()) notifyListener(canvas);
        return;
    }
    pressed = true;
    paint(canvas);
    beginEdit();
    dragOrigin = where;
    // A position unlike the press, so that the first follow is not skipped as a repetition.
    lastSeen = {-1, -1};
    if (buttons & platform::kAltKey) {
        drag = Drag::Around;
        const Point corner = bounds.topLeft();
        // Starts from the pressed point, not from the knob's value, so the first move takes the
        // dot there and is not judged a jump.
        previous = valueFromPoint({where.x - corner.x, where.y - corner.y});
    } else {
        drag = Drag::Linear;
        scaleButtons = buttons;
        scale = linearScale(buttons);
        startValue = getValue();
        lastDelta = 0.0f;
    }
    follow(canvas, where, buttons);
    if (ownerFrame) ownerFrame->followMouse(this);
    // If the frame does not follow the mouse for this knob, no release would arrive, so the drag
    // ends here and the edit is closed.
    if (!ownerFrame || ownerFrame->getMouseFollower() != this) onMouseUp(canvas, where, buttons & ~platform::kLeftButton);
}

void DotKnob::onMouseMoved(Canvas& canvas, Point where, int buttons) {
    if (drag != Drag::None) follow(canvas, where, buttons);
}

void DotKnob::onMouseUp(Canvas& canvas, Point where, int buttons) {
    if (drag == Drag::None) return;
    follow(canvas, where, buttons);  // the position of the release counts too
    drag = Drag::None;
    endEdit();
    pressed = false;
    paint(canvas);
}

void DotKnob::follow(Canvas& canvas, Point pointer, int buttons) {
    // In the linear mode a change of buttons counts even at the same place, as it may change the
    // scale.
    if (pointer == lastSeen && (drag != Drag::Linear || buttons == scaleButtons)) return;
    lastSeen = pointer;
    const float before = getValue();
    if (drag == Drag::Linear)
        moveLinearly(pointer, buttons);
    else
        moveAround(pointer);
    if (!(getValue() == before)) notifyListener(canvas);
}

// With limits 0 and 1 and 200 pixels, a pixel is worth 0.005, and with Shift at zoom 2.5 it is
// 0.002.
float DotKnob::linearScale(int buttons) const {
    const float range = maximum - minimum;
    return range / ((buttons & platform::kShiftKey) ? zoom * dragPixels : dragPixels);
}

void DotKnob::moveLinearly(Point pointer, int buttons) {
    const float delta = float((pointer.x - dragOrigin.x) - (pointer.y - dragOrigin.y));
    if (buttons != scaleButtons) {
        // Re-based where the pointer was when Shift changed (no event tells
        // of a key alone: the next move brings it), so that the value goes on
        // from there without a jump.
        const float newScale = linearScale(buttons);
        // At 100 pixels, going from 0.005 to 0.002 adds 0.3 to the start value: 100 * 0.002 + 0.3
        // is the same 0.5 as before, for a start at 0.
        startValue += (scale - newScale) * lastDelta;
        scale = newScale;
        scaleButtons = buttons;
    }
    lastDelta = delta;
    // Worked out from the drag's origin rather than added up, so a pointer that went past an end
    // must come back as far before the value moves.
    setValue(delta * scale + startValue);
    clampValue();
}

void DotKnob::moveAround(Point pointer) {
    const float half = (maximum - minimum) * 0.5f;
    const Point corner = bounds.topLeft();
    const float v = valueFromPoint({pointer.x - corner.x, pointer.y - corner.y});
    // A jump across the gap sticks at the end it came from instead of wrapping.
    if (previous - v > half) {
        setValue(maximum);
    } else if (v - previous > half) {
        setValue(minimum);
    } else {
        setValue(v);
        previous = v;
    }
}

}  // namespace zorvek
