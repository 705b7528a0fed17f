// The X11 back-end's own windows, as popups and dialogs use them: top-level
// windows with an owner, keys, the close request, input grabs, cursors and
// moving the pointer. Runs on the X server that scripts/run-tests starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/x11_window.h"
#include "tests/platform/x11_test_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace platform;

// Rounds of until(). Each unsuccessful round sleeps 5 ms, so a condition gets at least 2.5 s
// before the test gives up.
constexpr int kPatience = 500;

// Stores what the window reports, for the tests to check once until() has dispatched the events.
struct Recorder : WindowListener {
    void windowExposed(const Rect&) override { ++exposures; }
    void windowKeyPressed(const KeyStroke& key) override { pressed.push_back(key); }
    void windowKeyReleased(const KeyStroke& key) override { released.push_back(key); }
    void windowCloseRequested() override { ++closeRequests; }
    void windowButtonPressed(MouseButton, Point p) override { presses.push_back(p); }
    int exposures = 0;
    int closeRequests = 0;
    std::vector<KeyStroke> pressed, released;
    std::vector<Point> presses;
};

class X11Windows : public x11_test::DisplayTest {
protected:
    void SetUp() override {
        x11_test::DisplayTest::SetUp();
        // A skip or a failed assertion in the base set-up returns only from that function, so this
        // one has to stop by itself.
        if (!host) return;
        owner = XCreateSimpleWindow(host, DefaultRootWindow(host), 10, 10, 100, 100, 0, 0, 0);
        XMapWindow(host, owner);
        // The server must know the owner before make() passes its id to the window under test.
        XSync(host, False);
    }
    // The order matters: the window goes before its owner, and both go before the base class
    // closes the connection that the owner was made on.
    void TearDown() override {
        window.reset();
        if (host) XDestroyWindow(host, owner);
        x11_test::DisplayTest::TearDown();
    }
    void make(bool popup) {
        WindowOptions options;
        options.area = {200, 150, 260, 190};
        options.className = "PluginTest";
        options.title = "Test";
        options.popup = popup;
        options.owner = owner;
        window = x11WindowSystem().createWindow(options, &recorder);
        ASSERT_NE(window, nullptr);
        // Waiting for the first exposure means that the tests start with a window already on the
        // screen.
        ASSERT_TRUE(until([&] { return recorder.exposures > 0; }));
    }
    // Needs `window` to be set. Events are dispatched before each check, so a condition that
    // already holds returns without sleeping, and false means that all the rounds ran out.
    template <class Condition>
    bool until(Condition done) {
        for (int i = 0; i < kPatience; ++i) {
            window->dispatchEvents(EventScope::All);
            if (done()) return true;
            XSync(host, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Goes through the XTest extension, so the server treats the key as typed and applies its
    // grabs. The last argument is a delay in milliseconds, and CurrentTime is 0: no delay.
    void tapKey(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(host, symbol);
        XTestFakeKeyEvent(host, code, True, CurrentTime);
        XTestFakeKeyEvent(host, code, False, CurrentTime);
        XSync(host, False);
    }
    Point pointerOnScreen() {
        ::Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned int state = 0;
        // Asked of the root window, so x and y are screen coordinates. The other results are
        // required by the call but unused.
        XQueryPointer(host, DefaultRootWindow(host), &root, &child, &x, &y, &wx, &wy, &state);
        return {x, y};
    }

    ::Window owner = 0;
    Recorder recorder;
    // Declared after `recorder`, so it is destroyed first: the window was given a pointer to the
    // recorder.
    std::unique_ptr<platform::Window> window;
};

TEST_F(X11Windows, PopupGrabsTheKeyboardAndThePointer) {
    make(true);
    EXPECT_EQ(window->screenOrigin(), (Point{200, 150}));
    // The grab comes before the keys, because nothing here gives the popup the keyboard focus.
    ASSERT_TRUE(window->grabInput());
    tapKey(XK_Escape);
    tapKey(XK_a);
    ASSERT_TRUE(until([&] { return recorder.pressed.size() >= 2 && recorder.released.size() >= 2; }));
    EXPECT_EQ(recorder.pressed[0].key, Key::Escape);
    // Escape is told by its key and carries no character; the letter below is the reverse,
    // Key::Other with its character.
    EXPECT_EQ(recorder.pressed[0].character, 0u);
    EXPECT_EQ(recorder.pressed[1].key, Key::Other);
    EXPECT_EQ(recorder.pressed[1].character, char32_t('a'));

    // A click far outside the popup still reaches it while the grab holds.
    XTestFakeMotionEvent(host, DefaultScreen(host), 20, 20, CurrentTime);
    XTestFakeButtonEvent(host, 1, True, CurrentTime);
    XTestFakeButtonEvent(host, 1, False, CurrentTime);
    XSync(host, False);
    ASSERT_TRUE(until([&] { return !recorder.presses.empty(); }));
    // Positions are relative to the window's corner at (200, 150), so a click at (20, 20) arrives
    // as (-180, -130).
    EXPECT_EQ(recorder.presses[0], (Point{20 - 200, 20 - 150}));
    window->releaseInput();
}

TEST_F(X11Windows, DialogBelongsToItsOwnerAndHearsTheCloseRequest) {
    make(false);
    ::Window transientFor = 0;
    ASSERT_TRUE(XGetTransientForHint(host, ::Window(window->handle()), &transientFor));
    EXPECT_EQ(transientFor, owner);
    // The message with which a window manager asks a window to close, built by hand so that the
    // test needs no window manager.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = ::Window(window->handle());
    close.xclient.message_type = XInternAtom(host, "WM_PROTOCOLS", False);
    // Format 32 makes the data an array of longs, whose first entry names the protocol.
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(host, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events it selected.
    XSendEvent(host, ::Window(window->handle()), False, NoEventMask, &close);
    XSync(host, False);
    EXPECT_TRUE(until([&] { return recorder.closeRequests == 1; }));
}

TEST_F(X11Windows, CursorsAndPointerMovesCauseNoErrors) {
    make(false);
    // The count is compared with this starting value, so errors recorded earlier in the process
    // don't matter.
    const unsigned long errorsBefore = x11ErrorsRecorded();
    for (PointerShape shape : {PointerShape::Hand, PointerShape::UpDown, PointerShape::Hidden, PointerShape::Arrow})
        window->setCursor(shape);
    PixelSurface arrow(9, 9, 0xFF00FF);
    arrow.fillRect({0, 4, 9, 5}, 0);
    arrow.fillRect({4, 0, 5, 9}, 0xFFFFFF);
    window->setCursorImage(arrow, 0xFF00FF, {4, 4});
    window->setCursorImage(arrow, 0xFF00FF, {40, -3});  // a hot spot outside is kept inside
    window->warpPointer({7, 9});
    XSync(host, False);
    // The warp is given in window coordinates: 200 + 7 and 150 + 9 on the screen. The server's
    // answer and the window's own must agree.
    EXPECT_EQ(pointerOnScreen(), (Point{207, 159}));
    EXPECT_EQ(window->pointer().position, (Point{7, 9}));
    window->hide();
    window->moveTo({300, 200});
    window->show();
    XSync(host, False);
    // The result is dropped on purpose: if the wait runs out, the next line fails and prints both
    // positions.
    until([&] { return window->screenOrigin() == Point{300, 200}; });
    EXPECT_EQ(window->screenOrigin(), (Point{300, 200}));
    EXPECT_EQ(x11ErrorsRecorded(), errorsBefore);
}

}  // namespace
