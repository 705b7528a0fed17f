// A drag on the digit wheel on a real X server, with the pointer moved and
// the button pressed by the XTest extension: the value follows the mouse, the
// pointer is hidden and kept on the screen during the drag and comes back
// where the drag began. Runs on the X server that scripts/run-tests starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "lumbra/bridge/synth_editor_form.h"
#include "lumbra/components/digit_wheel.h"
#include "lumbra/components/wallpaper_panel.h"
#include "lumbra/controls/form.h"
#include "tests/platform/x11_test_display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace lumbra;

// At 5 ms a round this gives a condition at least two seconds before until() gives up.
constexpr int kPatience = 400;  // × 5 ms

class WheelOnX11 : public x11_test::DisplayTest {
protected:
    void SetUp() override {
        x11_test::DisplayTest::SetUp();
        if (!host) return;
        hostWindow = XCreateSimpleWindow(host, DefaultRootWindow(host), 40, 40, 400, 200, 0, 0, 0);
        XMapWindow(host, hostWindow);
        XSync(host, False);

        TDIBmp strip;
        strip.SetSize(84, 11, 24);
        strip.Canvas().fill(0x202020);
        strip.SetILCount(12);
        digits.SetGlyph(strip);

        form.setBounds(0, 0, 274, 82);
        panel.setParent(&form);
        panel.setBounds(0, 0, 274, 82);
        wheel.setParent(&panel);
        lumbra::giveTimeOffsetSettings(wheel);
        wheel.BmpList = &digits;
        wheel.OnRelease = [this](controls::Control*) { ++releases; };
        ASSERT_TRUE(form.createWindow(hostWindow));
        settle();
    }
    void TearDown() override {
        if (host) {
            form.destroyWindow();
            XDestroyWindow(host, hostWindow);
        }
        x11_test::DisplayTest::TearDown();
    }
    // Lets the server and the form catch up.
    void settle(int rounds = 20) {
        for (int i = 0; i < rounds; ++i) {
            XSync(host, False);
            form.idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    template <class Condition>
    bool until(Condition done) {
        for (int i = 0; i < kPatience; ++i) {
            XSync(host, False);
            form.idle();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    Point pointer() {
        ::Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(host, DefaultRootWindow(host), &root, &child, &x, &y, &wx, &wy, &mask);
        return Point{x, y};
    }
    void moveTo(Point p) {
        XTestFakeMotionEvent(host, DefaultScreen(host), p.x, p.y, CurrentTime);
        XSync(host, False);
        until([&] { return pointer() == p || form.cursorHiddenNow(); });
        settle(4);
    }

    ::Window hostWindow = 0;
    TDIBmpList digits;
    // The form, panel and wheel are declared parent first, so each child is destroyed before its
    // parent.
    controls::Form form;
    TWPControl panel;
    TDigiWheel wheel;
    int releases = 0;
};

TEST_F(WheelOnX11, DragUpRaisesTheValueAndPutsThePointerBack) {
    const Point origin = form.window()->screenOrigin();
    // XTest takes screen coordinates, so the wheel's client position is shifted by the window's
    // origin.
    const Point start{origin.x + 174, origin.y + 69};
    moveTo(start);
    // Makes sure the form has noticed the pointer over the wheel before the button goes down.
    ASSERT_EQ(form.hoverControl(), &wheel);
    XTestFakeButtonEvent(host, 1, True, CurrentTime);
    XSync(host, False);
    ASSERT_TRUE(until([&] { return wheel.Pressed(); }));
    EXPECT_TRUE(form.cursorHiddenNow());
    for (int step = 1; step <= 5; ++step) {
        // Sends the motion directly, because moveTo would stop waiting at once while the cursor is
        // hidden. Waiting for each value keeps the server from merging moves: step 3 must show -5
        // before step 4 is sent.
        XTestFakeMotionEvent(host, DefaultScreen(host), start.x, start.y - 8 * step, CurrentTime);
        XSync(host, False);
        ASSERT_TRUE(until([&] { return wheel.Value() == -8 + step; })) << "step " << step << ": " << wheel.Value();
    }
    XTestFakeButtonEvent(host, 1, False, CurrentTime);
    XSync(host, False);
    ASSERT_TRUE(until([&] { return !wheel.Pressed(); }));
    EXPECT_EQ(wheel.Value(), -3);
    EXPECT_EQ(releases, 1);
    // The pointer's return goes through the server, so it is polled for and not read just once.
    EXPECT_TRUE(until([&] { return pointer() == start; })) << pointer().x << "," << pointer().y;
    EXPECT_FALSE(form.cursorHiddenNow());
    EXPECT_EQ(form.shownCursor(), controls::CursorLook::SelectUpDown);
}

TEST_F(WheelOnX11, AltCountsAsItWasWhenTheButtonWentDown) {
    // An Alt-click returns the wheel to its default, even when Alt is let go
    // before the host's next idle call brings the click.
    wheel.SetValue(20);
    const Point origin = form.window()->screenOrigin();
    moveTo({origin.x + 174, origin.y + 69});
    const KeyCode alt = XKeysymToKeycode(host, XK_Alt_L);
    XTestFakeKeyEvent(host, alt, True, CurrentTime);
    XTestFakeButtonEvent(host, 1, True, CurrentTime);
    XTestFakeButtonEvent(host, 1, False, CurrentTime);
    XTestFakeKeyEvent(host, alt, False, CurrentTime);
    XSync(host, False);
    settle();
    EXPECT_EQ(wheel.Value(), -8);
}

}  // namespace
