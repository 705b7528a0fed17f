/*
 * Turns left clicks into value changes and picks the picture frame that matches the value.
 * Painting clears the repaint mark; no click handler paints, so a new look waits for a later
 * repaint. The push button and the state switch wrap their work in beginEdit and endEdit, and a
 * momentary press keeps that bracket open from the click down to onMouseUp.
 */
#include "zorvek/editor/buttons.h"

#include <algorithm>

#include "platform/window.h"
#include "zorvek/editor/editor_frame.h"
#include "zorvek/editor/canvas.h"
#include "zorvek/editor/picture.h"

namespace zorvek {

namespace {
bool leftButtonDown(Canvas& canvas) { return (canvas.getMouseButtons() & platform::kLeftButton) != 0; }
}  // namespace

ToggleButton::ToggleButton(const Rect& area, ValueListener* valueListener, int controlTag, Picture* picture)
    : ValueWidget(area, valueListener, controlTag, picture) {}

void ToggleButton::paint(Canvas& canvas) {
    const int sourceY = (getValue() != 0.0f && background) ? background->getHeight() / 2 : 0;
    drawFrom(background, canvas, bounds, {0, sourceY}, transparent);
    markRepaint(false);
}

void ToggleButton::onMouseDown(Canvas& canvas, Point) {
    if (!isClickable() || !leftButtonDown(canvas)) return;
    setValue(truncateToInt(getValue()) != 0 ? 0.0f : 1.0f);
    notifyListener(canvas);
}

PushButton::PushButton(const Rect& area, ValueListener* valueListener, int controlTag, Picture* picture,
                       bool isMomentaryButton)
    : ToggleButton(area, valueListener, controlTag, picture), momentary(isMomentaryButton) {}

void PushButton::onMouseDown(Canvas& canvas, Point where) {
    if (!isClickable() || held || !leftButtonDown(canvas)) return;
    beginEdit();
    if (!momentary) {
        notifyListener(canvas);
        endEdit();
        return;
    }
    // The pressed frame shows at the idle repaints until the release.
    setValue(1.0f);
    // Set before followMouse so that the onMouseUp call below passes its own test of `held`.
    // Without a frame, or when the frame refuses to follow (the button is not its child), no
    // release would come; the press then ends at once and the edit bracket is closed.
    held = true;
    if (ownerFrame) ownerFrame->followMouse(this);
    if (!ownerFrame || ownerFrame->getMouseFollower() != this) onMouseUp(canvas, where, 0);
}

void PushButton::onMouseUp(Canvas& canvas, Point, int) {
    if (!held) return;
    held = false;
    setValue(0.0f);
    notifyListener(canvas);
    endEdit();
}

StateSwitch::StateSwitch(const Rect& area, ValueListener* valueListener, int controlTag, Picture* picture,
                         int states)
    : ValueWidget(area, valueListener, controlTag, picture),
      frameHeight(0),
      stateCount(std::max(states, 2)),
      scale(float(stateCount) - 0.01f),
      divisor(float(stateCount - 1)) {
    if (background) frameHeight = background->getHeight() / stateCount;
}

int StateSwitch::shownState() const { return truncateToInt(scale * getValue()); }

void StateSwitch::paint(Canvas& canvas) {
    // A value outside 0 to 1 may name a frame the picture does not have: nothing shows then.
    const int state = shownState();
    if (state >= 0 && state < stateCount)
        drawFrom(background, canvas, bounds, {0, state * frameHeight}, transparent);
    markRepaint(false);
}

void StateSwitch::onMouseDown(Canvas& canvas, Point) {
    if (!isClickable() || !leftButtonDown(canvas)) return;
    // The remainder of a negative state (a value below 0) is brought into 0 to stateCount − 1.
    const int next = ((shownState() + 1) % stateCount + stateCount) % stateCount;
    beginEdit();
    setValue(float(next) / divisor);
    clampValue();
    if (needsRepaint()) notifyListener(canvas);
    endEdit();
}

}  // namespace zorvek
