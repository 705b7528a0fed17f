// The pointer of a headless window: cursor changes and pointer moves are
// recorded for tests, and a move sets the window's pointer position.
// User-interface thread (the test's).
#pragma once

#include <vector>

#include "platform/headless_window.h"
#include "pointer_control.h"

namespace controls {

class HeadlessPointer : public PointerControl {
public:
    explicit HeadlessPointer(platform::HeadlessWindow& target) : window(target) {}

    void setCursor(CursorShape shape) override {
        if (shape != shown) cursorChanges.push_back(shape);
        shown = shape;
    }
    CursorShape cursor() const override { return shown; }
    Point position() override;
    void moveTo(Point screenPosition) override;
    Rect reach() override { return Rect{0, 0, 1920, 1080}; }

    // What the test reads.
    std::vector<CursorShape> cursorChanges;
    std::vector<Point> moves;  // screen positions the pointer was moved to

private:
    platform::HeadlessWindow& window;
    CursorShape shown = CursorShape::Arrow;
};

}  // namespace controls
