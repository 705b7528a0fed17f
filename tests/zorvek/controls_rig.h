// What the control tests share: a frame opened in a headless host window over
// a background picture, a listener that logs into the host-call log (so that
// notifications and edit brackets are seen in one order), clicks and drags
// played as the window's events, one host idle call for each.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_rig.h"
#include "platform/headless_window.h"
#include "zorvek/editor/value_listener.h"
#include "zorvek/editor/value_widget.h"

namespace controls_rig {

using namespace editor_rig;
using platform::HeadlessWindow;
using platform::MouseButton;
using zorvek::Picture;

constexpr int kLeft = platform::kLeftButton;
constexpr int kRight = platform::kRightButton;
constexpr int kShift = platform::kShiftKey;
constexpr int kCtrl = platform::kControlKey;
constexpr int kAlt = platform::kAltKey;

inline std::string valueText(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", double(v));
    return text;
}

// Logs "changed <tag> <value>" into the host-call log.
class LoggingListener : public zorvek::ValueListener {
public:
    void controlChanged(Canvas&, zorvek::Widget* control) override {
        auto* valued = dynamic_cast<zorvek::ValueWidget*>(control);
        ++count;
        if (valued)
            hostCalls().push_back("changed " + std::to_string(valued->getTag()) + " " +
                                  valueText(valued->getValue()));
        else
            hostCalls().push_back("changed ?");
        last = control;
    }
    int count = 0;
    zorvek::Widget* last = nullptr;
};

// One step of a drag: where the pointer goes and which buttons are down there.
struct Step {
    Point pointer;
    int buttons;
};

class ControlTest : public HeadlessEditorTest {
protected:
    ControlTest(int width, int height) : HeadlessEditorTest(width, height, {300, 200}) {}

    // Opens the frame over `wall` and lets `build` add the controls; the window is exposed once.
    EditorFrame& open(Picture* wall, const std::function<void(EditorFrame&)>& build) {
        editor->background = wall;
        editor->onOpen = build;
        editor->open(reinterpret_cast<void*>(parent));
        window().postExpose({0, 0, frameWidth, frameHeight});
        hostIdle();
        return *editor->getFrame();
    }

    // A press at `p` with `buttons` held, handled at the next idle; then each
    // step is the pointer moving there (or, when the step lets the left button
    // go, its release there), handled at an idle of its own; at the end every
    // button is let go.
    void click(Point p, int buttons = kLeft, std::vector<Step> steps = {}) {
        const MouseButton pressed = (buttons & kRight) && !(buttons & kLeft) ? MouseButton::Right : MouseButton::Left;
        window().setPointer(p);
        window().setButtons(buttons);
        window().postButtonPress(pressed, p);
        hostIdle();
        Point at = p;
        for (const Step& step : steps) {
            const bool released = pressed == MouseButton::Left && !(step.buttons & kLeft) &&
                                  (window().pointer().buttons & kLeft);
            at = step.pointer;
            window().setPointer(at);
            window().setButtons(step.buttons);
            if (released)
                window().postButtonRelease(MouseButton::Left, at);
            else
                window().postPointerMotion(at);
            hostIdle();
        }
        const int held = window().pointer().buttons;
        window().setButtons(0);
        if (held & (kLeft | kRight)) {
            window().postButtonRelease(pressed, at);
            hostIdle();
        }
    }
    // The host calls without the idle calls.
    std::vector<std::string> edits() {
        std::vector<std::string> seen;
        for (const std::string& call : hostCalls())
            if (call != "idle") seen.push_back(call);
        hostCalls().clear();
        return seen;
    }

    LoggingListener listener;
};

}  // namespace controls_rig
