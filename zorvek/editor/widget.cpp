/*
 * Supplies the default repaint, bounds and lifetime behaviour that widgets share, with refresh
 * tying the repaint request to the painting.
 */
#include "zorvek/editor/widget.h"

#include "zorvek/editor/editor_frame.h"

namespace zorvek {

Widget::Widget(const Rect& area) : bounds(area), clickArea(area) {}

bool Widget::overlaps(const Rect& area) const {
    return !(area.right < bounds.left || area.left > bounds.right || area.bottom < bounds.top ||
             area.top > bounds.bottom);
}

void Widget::refresh(Canvas& canvas) {
    if (!needsRepaint()) return;
    paint(canvas);
    markRepaint(false);
}

void Widget::setBounds(const Rect& area) {
    bounds = area;
    markRepaint(true);
}

WindowedEditor* Widget::getEditor() { return ownerFrame ? ownerFrame->getEditor() : nullptr; }

void Widget::release() {
    if (uses <= 0) return;
    // The widget may be gone after this, so a caller must not touch it without another reference.
    if (--uses == 0) delete this;
}

}  // namespace zorvek
