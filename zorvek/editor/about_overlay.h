// The about panel: hidden, a small click area (the logo); clicked, it grows to
// `openBounds`, shows its picture there and becomes the frame's modal widget,
// so that every other widget ignores the mouse and only the panel refreshes;
// a click inside it closes it and repaints the whole editor. The listener
// hears of every click that opens or closes it. User-interface thread.
#pragma once

#include "zorvek/editor/value_widget.h"

namespace zorvek {

class AboutOverlay : public ValueWidget {
public:
    AboutOverlay(const Rect& bounds, ValueListener* listener, int tag, Picture* picture, const Rect& openBounds,
                 Point pictureOffset);

    void paint(Canvas& canvas) override;
    void onMouseDown(Canvas& canvas, Point where) override;

    bool isShown() const { return getValue() != 0.0f; }
    const Rect& getOpenBounds() const { return openBounds; }

private:
    Rect openBounds;
    Rect savedBounds;
    Point pictureOffset;
};

}  // namespace zorvek
