// The editor's buttons: a toggle that flips between off and on, a push button
// that acts when it is released, and a switch that steps through n states.
// Each draws one frame of a picture whose frames are stacked vertically.
// User-interface thread (setValue from either, as for every control).
#pragma once

#include "zorvek/editor/value_widget.h"

namespace zorvek {

// Two frames: off above, on below; the bounds are one frame high. Clicking
// flips the value and tells the listener every time; no edit bracket. Without
// a picture it draws nothing and still takes clicks (the editor's hotspots).
class ToggleButton : public ValueWidget {
public:
    ToggleButton(const Rect& bounds, ValueListener* listener, int tag, Picture* picture);

    void paint(Canvas& canvas) override;
    void onMouseDown(Canvas& canvas, Point where) override;
};

// A momentary push button shows its pressed frame while the left button is
// held and tells the listener once, after the release, with the value back at
// 0; the change is bracketed as an edit of its tag. A push button that is not
// momentary only tells the listener (inside the bracket).
class PushButton : public ToggleButton {
public:
    PushButton(const Rect& bounds, ValueListener* listener, int tag, Picture* picture, bool momentary);

    void onMouseDown(Canvas& canvas, Point where) override;
    // The release of a momentary press, from the host's idle call that brings it.
    void onMouseUp(Canvas& canvas, Point where, int buttons) override;
    bool isMomentary() const { return momentary; }

private:
    bool momentary;
    bool held = false;
};

// `stateCount` frames of equal height; value k ÷ (stateCount − 1) shows frame k.
// A click steps to the next state (after the last one: the first), bracketed
// as an edit; the listener hears of it when the value changed.
class StateSwitch : public ValueWidget {
public:
    // Fewer than two states are taken as two.
    StateSwitch(const Rect& bounds, ValueListener* listener, int tag, Picture* picture, int stateCount);

    void paint(Canvas& canvas) override;
    void onMouseDown(Canvas& canvas, Point where) override;

    int getStateCount() const { return stateCount; }
    int getFrameHeight() const { return frameHeight; }
    // The frame that the value shows: trunc(value × (stateCount − 0.01)).
    int shownState() const;

private:
    int frameHeight;
    int stateCount;
    float scale;
    float divisor;
};

}  // namespace zorvek
