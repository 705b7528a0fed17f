/*
 * Keeps a control's value beside the value last painted and takes a difference between the two as
 * a request to paint. markRepaint works on that same pair as well as on the base widget's flag.
 * Edits are passed on to the listener and the owner frame where they exist.
 */
#include "zorvek/editor/value_widget.h"

#include "zorvek/editor/editor_frame.h"
#include "zorvek/editor/picture.h"
#include "zorvek/editor/value_listener.h"
#include "zorvek/editor/windowed_editor.h"

namespace zorvek {

int truncateToInt(float value) {
    // One thousand million fits a 32-bit int, so the cast below is defined: 3.0e9 gives
    // 1000000000, and −2.9 gives −2.
    constexpr float kLimit = 1.0e9f;
    if (!(value == value)) return 0;
    if (value > kLimit) return int(kLimit);
    if (value < -kLimit) return -int(kLimit);
    return int(value);
}

ValueWidget::ValueWidget(const Rect& area, ValueListener* valueListener, int controlTag, Picture* picture)
    : Widget(area), listener(valueListener), tag(controlTag), background(picture) {
    if (background) background->retain();
    transparent = false;
    clickable = true;
}

ValueWidget::~ValueWidget() {
    if (background) background->release();
}

bool ValueWidget::needsRepaint() {
    // Written as a negated equality so that a NaN value always asks for a repaint.
    return !(getValue() == getOldValue()) || Widget::needsRepaint();
}

void ValueWidget::markRepaint(bool requested) {
    Widget::markRepaint(requested);
    const float now = getValue();
    // The stored old value must differ from the present one: a value of 0.5 gets −1, and a value
    // of −1 gets 0.
    if (requested)
        setOldValue(now == -1.0f ? 0.0f : -1.0f);
    else
        setOldValue(now);
}

void ValueWidget::setBackground(Picture* picture) {
    // Retained before the old picture is released, so setting the same picture again cannot drop
    // its last reference in between.
    if (picture) picture->retain();
    if (background) background->release();
    background = picture;
}

void ValueWidget::clampValue() {
    // Stored directly: a control whose setValue means something else (a menu's
    // entry number) is still clamped as a plain value.
    const float now = getValue();
    // A NaN fails both comparisons and stays as it is.
    if (now > maximum)
        value.store(maximum, std::memory_order_relaxed);
    else if (now < minimum)
        value.store(minimum, std::memory_order_relaxed);
}

void ValueWidget::notifyListener(Canvas& canvas) {
    if (listener) listener->controlChanged(canvas, this);
}

void ValueWidget::beginEdit() {
    if (ownerFrame) ownerFrame->beginEdit(tag);
}

void ValueWidget::endEdit() {
    if (ownerFrame) ownerFrame->endEdit(tag);
}

void ValueWidget::drawFrom(Picture* picture, Canvas& canvas, const Rect& dest, Point source, bool keyed) const {
    if (!picture) return;
    if (keyed)
        picture->drawPictureTransparent(canvas, dest, source);
    else
        picture->drawPicture(canvas, dest, source);
}

}  // namespace zorvek
