// What the control tests share: a frame opened in a headless host window over
// a background picture, a listener that logs into the host-call log (so that
// notifications and edit brackets are seen in one order), clicks and drags
// scripted through the clock the mouse loops sleep on.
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

// One pass of a mouse loop: where the pointer is and which buttons are down.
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

    // The mouse loop's passes, one step per sleep; after the last one every button is up.
    void script(std::vector<Step> steps) {
        std::size_t next = 0;
        clock.onSleep = [this, steps, next]() mutable {
            if (next < steps.size()) {
                window().setPointer(steps[next].pointer);
                window().setButtons(steps[next].buttons);
                ++next;
            } else {
                window().setButtons(0);
            }
        };
    }
    // A press at `p` with `buttons` held; the steps (if any) follow while the button is held.
    void click(Point p, int buttons = kLeft, std::vector<Step> steps = {}) {
        script(std::move(steps));
        window().setPointer(p);
        window().setButtons(buttons);
        window().postButtonPress((buttons & kRight) && !(buttons & kLeft) ? MouseButton::Right : MouseButton::Left, p);
        hostIdle();
        window().setButtons(0);
        clock.onSleep = nullptr;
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
