// A headless form for the bridge components: windows in memory, timer ticks
// on a hand-moved clock, and the mouse played by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "lumbra/controls/form.h"
#include "lumbra/controls/timer_ticks.h"
#include "platform/headless_window.h"

namespace component_rig {

class ComponentRig : public ::testing::Test {
protected:
    void SetUp() override {
        platform::useWindowSystem(&windows);
        controls::TimerTicks::useForTests(&ticks);
    }
    void TearDown() override {
        form.reset();
        controls::TimerTicks::useForTests(nullptr);
        platform::useWindowSystem(nullptr);
    }

    // A shown form of the given size inside a host window at (100, 100) on the screen.
    controls::Form& openForm(int width, int height) {
        form = std::make_unique<controls::Form>();
        form->setBounds(0, 0, width, height);
        form->color = controls::clMaroon;
        EXPECT_TRUE(form->createWindow(windows.makeParent({100, 100})));
        form->idle();
        return *form;
    }
    platform::HeadlessWindow& window() { return *windows.lastWindow(); }

    // The user: each call is delivered at once (the form's idle runs).
    void moveTo(int x, int y) {
        window().setPointer({x, y});
        window().postPointerMotion({x, y});
        form->idle();
    }
    void press(int x, int y, platform::MouseButton button = platform::MouseButton::Left, int modifiers = 0) {
        heldButtons |= bit(button);
        window().setButtons(heldButtons | modifiers);
        window().setPointer({x, y});
        window().postButtonPress(button, {x, y});
        form->idle();
    }
    void release(int x, int y, platform::MouseButton button = platform::MouseButton::Left, int modifiers = 0) {
        heldButtons &= ~bit(button);
        window().setButtons(heldButtons | modifiers);
        window().setPointer({x, y});
        window().postButtonRelease(button, {x, y});
        form->idle();
    }
    void holdModifiers(int modifiers) { window().setButtons(heldButtons | modifiers); }
    // Time passes; the ticks that fell due run at the next idle.
    void wait(uint32_t milliseconds) {
        ticks.advance(milliseconds);
        if (form)
            form->idle();
        else
            ticks.drain();
    }
    static int bit(platform::MouseButton b) {
        return b == platform::MouseButton::Left    ? platform::kLeftButton
               : b == platform::MouseButton::Right ? platform::kRightButton
                                                   : platform::kMiddleButton;
    }

    platform::HeadlessWindowSystem windows;
    controls::TimerTicks ticks{false};
    std::unique_ptr<controls::Form> form;
    int heldButtons = 0;
};

}  // namespace component_rig
