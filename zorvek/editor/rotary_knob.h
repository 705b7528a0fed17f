// Knobs: a face cut from the editor's background picture and a handle that
// travels around it. RotaryKnob holds the geometry (where a value sits on the
// circle and which value a point means); DotKnob is the knob of this editor,
// a small dot picture that the user drags, in a linear mode (right and up
// increase; Shift makes it 2.5 times finer) or, with Alt, a circular mode in
// which the dot follows the pointer around the face. Ctrl-click returns it to
// its default. A drag runs from the host's idle calls, one pointer event at a
// time, inside one edit bracket. User-interface thread (setValue from either).
#pragma once

#include "zorvek/editor/value_widget.h"

namespace zorvek {

// Angles in radians, counter-clockwise from the positive x axis, y pointing up;
// points relative to the knob's top-left corner.
class RotaryKnob : public ValueWidget {
public:
    // The face is the bounds-sized block of `background` at `backgroundOffset`.
    // Starts at 5π/4 (lower left) and sweeps −3π/2 (three quarters of a turn clockwise).
    RotaryKnob(const Rect& bounds, ValueListener* listener, int tag, Picture* background, Picture* handle,
               Point backgroundOffset);
    ~RotaryKnob() override;

    void paint(Canvas& canvas) override;

    // Draws what shows the value over the face: here a line from the centre to
    // the value's point in the handle colour over its shadow (a knob drawn
    // from a handle picture replaces it).
    virtual void drawHandle(Canvas& canvas);
    virtual void setStartAngle(float angle);
    virtual float getStartAngle() const { return startAngle; }
    virtual void setRangeAngle(float angle);
    virtual float getRangeAngle() const { return rangeAngle; }
    // Where the handle's centre is for the present value.
    virtual Point valueToPoint() const;
    // The value that a point means; points in the gap at the bottom give the
    // end on their side of the gap's middle.
    virtual float valueFromPoint(Point p) const;
    virtual void setInset(int pixels) { inset = pixels; }
    virtual void setHandleShadowColour(Colour colour);
    virtual void setHandleColour(Colour colour);
    // Releases the old picture, retains the new one and takes the inset from its width.
    virtual void setHandlePicture(Picture* picture);
    virtual void setZoom(float factor) { zoom = factor; }
    virtual float getZoom() const { return zoom; }
    // Pixels of drag for the whole range (200 at 100 %): an editor shown larger
    // gives a longer travel, the same on the screen.
    void setDragPixels(float pixels) { dragPixels = pixels; }
    float getDragPixels() const { return dragPixels; }

    int getInset() const { return inset; }
    float getRadius() const { return radius; }
    Picture* getHandlePicture() const { return handle; }
    Point getBackgroundOffset() const { return backgroundOffset; }

protected:
    Point backgroundOffset;
    Colour handleColour = platform::kWhite;
    Colour handleShadowColour{127, 127, 127, 0};
    Picture* handle;
    int inset;
    float startAngle = 0.0f;
    float rangeAngle = 0.0f;
    float halfGap = 0.0f;
    float angleScale = 0.0f;
    float angleOffset = 0.0f;
    float radius;
    float zoom = 1.5f;
    float dragPixels;

private:
    void recomputeAngles();
};

// The handle picture has two frames, normal above and pressed below; the
// pressed one shows while the knob is dragged.
class DotKnob : public RotaryKnob {
public:
    DotKnob(const Rect& bounds, ValueListener* listener, int tag, Picture* background, Picture* handle,
            Point backgroundOffset);

    void drawHandle(Canvas& canvas) override;
    void onMouseDown(Canvas& canvas, Point where) override;
    void onMouseMoved(Canvas& canvas, Point where, int buttons) override;
    void onMouseUp(Canvas& canvas, Point where, int buttons) override;

    virtual void setHandleTransparent(bool keyed) { handleTransparent = keyed; }
    // A widget shown together with the knob; kept only, nothing in this editor uses one.
    virtual void setCompanion(Widget* widget) { companion = widget; }
    virtual Widget* getCompanion() const { return companion; }

    bool isPressed() const { return pressed; }

private:
    enum class Drag { None, Linear, Around };
    // One position of the drag, with the buttons then held: the value it
    // means; the listener hears of every change.
    void follow(Canvas& canvas, Point pointer, int buttons);
    void moveLinearly(Point pointer, int buttons);
    void moveAround(Point pointer);
    float linearScale(int buttons) const;

    bool handleTransparent = true;
    bool pressed = false;
    Widget* companion = nullptr;
    // The drag in progress.
    Drag drag = Drag::None;
    Point dragOrigin;
    Point lastSeen;
    float startValue = 0.0f;
    float lastDelta = 0.0f;  // linear: the pixels of the last position
    float scale = 0.0f;
    int scaleButtons = 0;
    float previous = 0.0f;  // circular: the value of the last position
};

}  // namespace zorvek
