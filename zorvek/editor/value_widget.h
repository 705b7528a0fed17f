// The base of the editor's controls: a widget with a float value (normally 0
// to 1) that it draws from pictures, changes under the mouse and reports to
// its listener. A control repaints at the next idle whenever its value differs
// from the value it last painted. User-interface thread, except setValue,
// getValue, needsRepaint and markRepaint, which the instrument may reach from
// another thread through the editor's parameter updates.
#pragma once

#include <atomic>

#include "zorvek/editor/widget.h"

namespace zorvek {

class Picture;
class ValueListener;

// Truncation toward zero as the controls use it for frame and entry numbers;
// values far outside the pictures (or not a number) give harmless indices
// instead of an undefined conversion. Any thread.
int truncateToInt(float value);

class ValueWidget : public Widget {
public:
    // The background picture may be none; it is retained.
    ValueWidget(const Rect& bounds, ValueListener* listener, int tag, Picture* background);
    ~ValueWidget() override;

    // True when the value differs from the one last painted (a NaN always does)
    // or a repaint was asked for.
    bool needsRepaint() override;
    // Raised: the painted value is forgotten, so the control paints again.
    // Cleared: the present value counts as painted (every paint ends so).
    void markRepaint(bool requested) override;

    // No notification and no clamping; the control shows the value at the next refresh.
    virtual void setValue(float newValue) { value.store(newValue, std::memory_order_relaxed); }
    virtual float getValue() const { return value.load(std::memory_order_relaxed); }
    virtual void setMinimum(float newMinimum) { minimum = newMinimum; }
    virtual float getMinimum() const { return minimum; }
    virtual void setMaximum(float newMaximum) { maximum = newMaximum; }
    virtual float getMaximum() const { return maximum; }
    virtual void setOldValue(float painted) { oldValue.store(painted, std::memory_order_relaxed); }
    virtual float getOldValue() const { return oldValue.load(std::memory_order_relaxed); }
    virtual void setDefaultValue(float newDefault) { defaultValue = newDefault; }
    virtual float getDefaultValue() const { return defaultValue; }
    virtual void setTag(int newTag) { tag = newTag; }
    virtual void setBackground(Picture* picture);
    virtual Picture* getBackground() const { return background; }
    virtual void setWheelStep(float step) { wheelStep = step; }
    virtual float getWheelStep() const { return wheelStep; }
    // Brings the value into minimum to maximum.
    virtual void clampValue();

    int getTag() const { return tag; }
    ValueListener* getListener() const { return listener; }

protected:
    // Tells the listener, when there is one, with the canvas of the click.
    void notifyListener(Canvas& canvas);
    // The host is told that the user starts and ends editing this control's parameter.
    void beginEdit();
    void endEdit();
    // Draws a picture as the control's `transparent` byte says; nothing without one.
    void drawFrom(Picture* picture, Canvas& canvas, const Rect& dest, Point source, bool keyed) const;

    ValueListener* listener;
    int tag;
    std::atomic<float> oldValue{1.0f};
    float defaultValue = 0.5f;
    std::atomic<float> value{0.0f};
    float minimum = 0.0f;
    float maximum = 1.0f;
    float wheelStep = 0.1f;
    Picture* background;
};

}  // namespace zorvek
