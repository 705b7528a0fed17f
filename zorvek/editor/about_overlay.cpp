/*
 * A click flips the value between 0 and 1, and painting draws the picture only while the value is
 * not 0. Opening claims the frame's modal slot before it touches value or bounds, so a refusal
 * leaves both as they were. Closing restores both before the frame repaints.
 */
#include "zorvek/editor/about_overlay.h"

#include "platform/window.h"
#include "zorvek/editor/canvas.h"
#include "zorvek/editor/editor_frame.h"

namespace zorvek {

AboutOverlay::AboutOverlay(const Rect& area, ValueListener* valueListener, int controlTag, Picture* picture,
                           const Rect& shownArea, Point offset)
    : ValueWidget(area, valueListener, controlTag, picture),
      openBounds(shownArea),
      savedBounds(area),
      pictureOffset(offset) {}

void AboutOverlay::paint(Canvas& canvas) {
    if (getValue() != 0.0f) drawFrom(background, canvas, bounds, pictureOffset, transparent);
    markRepaint(false);
}

void AboutOverlay::onMouseDown(Canvas& canvas, Point) {
    if (!isClickable() || !(canvas.getMouseButtons() & platform::kLeftButton)) return;
    if (getValue() == 0.0f) {
        // A panel that cannot be modal stays hidden: shown without the frame's
        // protection it could never be closed from its own bounds.
        if (!ownerFrame || !ownerFrame->setModalWidget(this)) {
            markRepaint(true);
            return;
        }
        setValue(1.0f);
        // Bounds are read at opening time, so a panel moved since construction returns to its
        // latest place.
        savedBounds = bounds;
        bounds = openBounds;
        paint(canvas);
    } else {
        // With the value at 0 first, the frame's paint below cannot draw the picture again.
        setValue(0.0f);
        bounds = savedBounds;
        if (ownerFrame) {
            ownerFrame->setModalWidget(nullptr);
            ownerFrame->paint(canvas);
        }
    }
    notifyListener(canvas);
    markRepaint(true);
}

}  // namespace zorvek
