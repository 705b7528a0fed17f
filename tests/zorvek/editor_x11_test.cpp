// The editor framework on a real X server (the test script starts Xvfb): the
// test plays the host with a top-level window of its own, opens a frame in
// it, clicks with XTest and reads the pixels back with XGetImage.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "editor_rig.h"
#include "platform/x11_window.h"
#include "tests/platform/x11_test_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace editor_rig;
using zorvek::Picture;

// Written as 0xRRGGBB, the form hostPixel returns after masking, so a pixel read back compares
// with them directly.
constexpr platform::Pixel kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0x808080;
constexpr int kWidth = 60, kHeight = 40;
// 500 passes of 5 ms make a wait last at least 2.5 s before it fails; the idle calls and server
// round trips come on top.
constexpr int kPatience = 500;  // passes of 5 ms before a wait gives up

// All zero until SetUp fills it with grey, which it does before it builds the Picture from the
// table below.
platform::Pixel wallPixels[kWidth * kHeight];
const platform::EmbeddedPicture kPictures[] = {{1, kWidth, kHeight, wallPixels}};
const platform::ResourceTable kResources(kPictures, 1);

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

// Plays the host for one test. Requests go out on the test's connection `host`, while the editor
// handles its side only inside idle(), so a test acts, then pumps idle through idleUntil until the
// effect shows in a pixel, in `log` or in the frame's state. The editor starts closed; each test
// opens it itself.
class OnXServer : public x11_test::DisplayTest {
protected:
    void SetUp() override {
        x11_test::DisplayTest::SetUp();
        // Without a display connection nothing below is built; TearDown makes the same check
        // before it touches the editor.
        if (!host) return;
        for (auto& p : wallPixels) p = kGrey;
        hostCalls().clear();
        screen = DefaultScreen(host);
        hostWindow = makeHostWindow();
        editor = new TestEditor(&instrument, kWidth, kHeight);
        wall = new Picture(kResources, 1);
        editor->background = wall;
        // Runs at each open and makes a new widget, so `widget` means the one of the latest open.
        // Anything set on it, such as followsMouse or acceptsDrops, has to be set after open() and
        // again after a reopen.
        editor->onOpen = [this](EditorFrame& frame) {
            widget = new LoggingWidget({10, 10, 30, 30}, "w", kRed, &log);
            frame.addWidget(widget);
        };
    }
    void TearDown() override {
        if (host) {
            // Several tests have closed the editor already, so a second close must do nothing. It
            // comes before the wall is released and the host window destroyed, as an open frame
            // still uses both.
            editor->close();
            if (wall) wall->release();
            // A test that destroyed the window itself sets hostWindow to 0, which keeps this from
            // destroying it twice.
            if (hostWindow) XDestroyWindow(host, hostWindow);
        }
        x11_test::DisplayTest::TearDown();
    }

    ::Window makeHostWindow() {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(host, screen);
        // At 200 by 150 the window is larger than the 60 by 40 frame, so black host pixels remain
        // visible beside it.
        return x11_test::mappedWindow(host, 50, 50, 200, 150, ExposureMask, CWBackPixel, attributes);
    }
    EditorFrame& open() {
        // The X window id itself travels in the pointer argument; it is not an address to follow.
        editor->open(reinterpret_cast<void*>(hostWindow));
        return *editor->getFrame();
    }
    void hostIdle() { editor->idle(); }
    template <class Condition>
    bool idleUntil(Condition done) {
        // The condition is tested after each idle, so at least one idle runs even if it already
        // held. XSync then has the server process the test's own requests, and the pause leaves
        // time for events to reach the editor's connection.
        for (int i = 0; i < kPatience; ++i) {
            hostIdle();
            if (done()) return true;
            XSync(host, False);
            pause();
        }
        return false;
    }
    bool waitForFirstPaint() {
        // The null check comes first because there is no frame while the editor is closed.
        return idleUntil([&] { return editor->getFrame() && !editor->getFrame()->isFirstPaintPending(); });
    }
    std::vector<::Window> children(::Window of) {
        ::Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        std::vector<::Window> found;
        // Lists direct children only. Xlib allocates the list and leaves it null when there are
        // none, hence the copy and the guarded XFree.
        if (XQueryTree(host, of, &root, &parent, &list, &count)) found.assign(list, list + count);
        if (list) XFree(list);
        return found;
    }
    platform::Pixel hostPixel(int x, int y) {
        // Reading the host window includes the visible windows inside it, which is how the frame's
        // drawing is seen from outside. Coordinates are the host window's, and the frame sits at
        // its origin.
        XImage* image = XGetImage(host, hostWindow, x, y, 1, 1, AllPlanes, ZPixmap);
        // The failure value has bits above the low 24, so it can never equal a real pixel, which
        // is masked to 0xFFFFFF.
        if (!image) return 0xDEADBEEF;
        const platform::Pixel p = platform::Pixel(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }
    Point hostOrigin() {
        int x = 0, y = 0;
        ::Window child = 0;
        // XTest moves the pointer in root window coordinates, so the host window's actual place is
        // asked for each time rather than taken from the position requested at creation.
        XTranslateCoordinates(host, hostWindow, RootWindow(host, screen), 0, 0, &x, &y, &child);
        return {x, y};
    }
    void movePointer(Point inHost) {
        const Point origin = hostOrigin();
        // With the host window at 50,50 a target of {30, 30} becomes 80,80 on the screen.
        XTestFakeMotionEvent(host, screen, origin.x + inHost.x, origin.y + inHost.y, CurrentTime);
        XSync(host, False);
    }
    // Compares whole entries: "w:move 20,12" would not match an entry that also carries the
    // buttons.
    bool logHas(const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

    int screen = 0;
    ::Window hostWindow = 0;
    TestInstrument instrument;
    TestEditor* editor = nullptr;
    Picture* wall = nullptr;
    // Null until the first open; onOpen sets it.
    LoggingWidget* widget = nullptr;
    std::vector<std::string> log;
};

TEST_F(OnXServer, FrameOpensInTheHostWindowPaintsTakesAClickAndCloses) {
    EditorFrame& frame = open();
    const std::vector<::Window> inside = children(hostWindow);
    // The frame must be the only window directly inside the host's.
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(platform::NativeWindow(inside[0]), frame.getWindow()->handle());
    // Xlib allocates both strings of the hint, so each is freed separately.
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(host, inside[0], &hint));
    EXPECT_EQ(std::string(hint.res_class), platform::moduleWindowClassName());
    EXPECT_EQ(std::string(hint.res_name), platform::moduleWindowClassName());
    XFree(hint.res_name);
    XFree(hint.res_class);

    ASSERT_TRUE(waitForFirstPaint());
    XSync(host, False);
    EXPECT_EQ(hostPixel(5, 5), kGrey);
    EXPECT_EQ(hostPixel(20, 20), kRed);
    EXPECT_EQ(hostPixel(30, 30), kGrey);  // right and bottom edges are not drawn
    EXPECT_EQ(hostPixel(kWidth + 5, 5), 0u);  // the host's own window beyond the frame

    // A value change is drawn at the next idle.
    widget->setColour(kBlue);
    ASSERT_TRUE(idleUntil([&] { return hostPixel(20, 20) == kBlue; }));

    movePointer({30, 30});  // the bottom right edge of the widget
    // Press and release are both queued before the next idle, so the editor has to cope with a
    // whole click in one go. The click counts at 30,30 although that pixel is not painted: the hit
    // box includes the edges that drawing leaves out.
    XTestFakeButtonEvent(host, 1, True, CurrentTime);
    XTestFakeButtonEvent(host, 1, False, CurrentTime);
    XSync(host, False);
    EXPECT_TRUE(idleUntil([&] { return logHas("w:click 30,30"); }));

    // The wheel scrolls the widget under the pointer.
    movePointer({15, 15});
    // X reports the wheel as buttons: 5 is one step down, which the widget gets as -1.
    XTestFakeButtonEvent(host, 5, True, CurrentTime);
    XTestFakeButtonEvent(host, 5, False, CurrentTime);
    XSync(host, False);
    EXPECT_TRUE(idleUntil([&] { return logHas("w:scroll 15,15 -1"); }));

    editor->close();
    XSync(host, False);
    EXPECT_TRUE(children(hostWindow).empty());
    EXPECT_EQ(platform::windowClassUseCount(platform::moduleWindowClassName()), 0);
}

TEST_F(OnXServer, ADragTakesButtonsAndModifiersFromTheServersEvents) {
    open();
    ASSERT_TRUE(waitForFirstPaint());
    widget->followsMouse = true;
    // XTest presses physical keys, so the keysym has to be turned into this server's keycode
    // first.
    const KeyCode shift = XKeysymToKeycode(host, XK_Shift_L);
    movePointer({12, 12});
    XTestFakeButtonEvent(host, 1, True, CurrentTime);
    XSync(host, False);
    ASSERT_TRUE(idleUntil([&] { return logHas("w:click 12,12"); }));
    EXPECT_EQ(widget->clickButtons, platform::kLeftButton);
    // The key goes down before the pointer moves, because a motion event carries the modifiers
    // held when it happens. The move must log the left button and shift combined, and after the
    // key is released the left button alone.
    XTestFakeKeyEvent(host, shift, True, CurrentTime);
    movePointer({20, 12});
    const std::string shifted = std::to_string(platform::kLeftButton | platform::kShiftKey);
    ASSERT_TRUE(idleUntil([&] { return logHas("w:move 20,12 " + shifted); }));
    XTestFakeKeyEvent(host, shift, False, CurrentTime);
    movePointer({25, 12});
    ASSERT_TRUE(idleUntil([&] { return logHas("w:move 25,12 " + std::to_string(platform::kLeftButton)); }));
    XTestFakeButtonEvent(host, 1, False, CurrentTime);
    XSync(host, False);
    // X gives a release event the button state from just before it, with button 1 still set; the
    // expected 0 shows that the released button has been taken out.
    ASSERT_TRUE(idleUntil([&] { return logHas("w:up 25,12 0"); }));
}

TEST_F(OnXServer, HostDestroyingItsWindowFirstLeavesTheFrameHarmless) {
    EditorFrame& frame = open();
    ASSERT_TRUE(waitForFirstPaint());
    // The server destroys the frame's window along with its parent, without the editor taking
    // part.
    XDestroyWindow(host, hostWindow);
    hostWindow = 0;
    XSync(host, False);
    // The frame learns of the loss from an event handled during idle, so it counts as alive until
    // then.
    ASSERT_TRUE(idleUntil([&] { return !frame.isWindowAlive(); }));
    EXPECT_EQ(frame.getParentWindow(), 0u);
    // From here on every call meets a frame whose window is gone: a colour change, idle, repaint,
    // a pointer query and close must all return normally.
    widget->setColour(kBlue);
    hostIdle();
    editor->repaint(nullptr);
    Point p;
    frame.getPointerPosition(p);
    editor->close();
    EXPECT_EQ(editor->getFrame(), nullptr);
}

// Errors that reach the handler in place before the editor's own: those of
// the host's connection, which the editor must never cause.
int hostErrors = 0;
// Xlib ignores the return value. Counting replaces the default handler, which would end the
// process at the first error.
int countHostError(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

TEST_F(OnXServer, ClosingRightAfterTheHostDestroyedItsWindowIsHarmlessToo) {
    hostErrors = 0;
    // Installed before the editor opens, so that it is the handler the editor finds in place.
    const XErrorHandler hostHandler = XSetErrorHandler(countHostError);
    EditorFrame& frame = open();
    ASSERT_TRUE(waitForFirstPaint());
    XDestroyWindow(host, hostWindow);
    hostWindow = 0;
    XSync(host, False);
    // No idle in between: the frame has not heard of it yet and draws on. The
    // two requests on the window that is gone fail on the editor's own
    // connection, at most once each, and nothing else does.
    const unsigned long before = platform::x11ErrorsRecorded();
    editor->repaint(nullptr);
    // Asks the server for the pointer relative to the dead window, the second of the two requests
    // that may fail.
    frame.getWindow()->pointer();
    EXPECT_LE(platform::x11ErrorsRecorded() - before, 2u);
    const unsigned long beforeClose = platform::x11ErrorsRecorded();
    editor->close();
    EXPECT_EQ(platform::x11ErrorsRecorded(), beforeClose) << "closing made requests on the window that is gone";

    // The next editor in a new host window runs without a single error.
    hostWindow = makeHostWindow();
    // Taken after the first editor's errors, so the comparison at the end covers the second editor
    // alone, its closing included.
    const unsigned long beforeReopen = platform::x11ErrorsRecorded();
    open();
    EXPECT_TRUE(waitForFirstPaint());
    widget->setColour(kBlue);
    EXPECT_TRUE(idleUntil([&] { return hostPixel(20, 20) == kBlue; }));
    editor->close();
    XSync(host, False);
    EXPECT_EQ(platform::x11ErrorsRecorded(), beforeReopen);
    EXPECT_EQ(hostErrors, 0);
    // The handler belongs to the whole process, so the earlier one goes back for the tests that
    // follow.
    XSetErrorHandler(hostHandler);
}

TEST_F(OnXServer, UnknownParentWindowGivesAFrameWithoutWindow) {
    const unsigned long errorsBefore = platform::x11ErrorsRecorded();
    EditorFrame frame({0, 0, 10, 10}, 0x7FFFFFF0, nullptr);  // no such window
    EXPECT_EQ(frame.getWindow(), nullptr);
    // The refusal arrives as an X error that is recorded and survived, and the frame is left with
    // a null window.
    EXPECT_GT(platform::x11ErrorsRecorded(), errorsBefore);
    // Must return without a window to draw in.
    frame.refreshIfNeeded();
}

TEST_F(OnXServer, TwoHundredOpenAndCloseCyclesLeaveNothingBehind) {
    // One cycle first, so that what Xlib keeps for the process (locale, atoms) exists already.
    open();
    ASSERT_TRUE(waitForFirstPaint());
    editor->close();
    // The baselines come after the warm-up cycle and with the editor closed, so any later
    // difference comes from the cycles.
    const int filesBefore = x11_test::openFileCount();
    const std::size_t topLevelBefore = children(RootWindow(host, screen)).size();
    for (int cycle = 0; cycle < 200; ++cycle) {
        open();
        // Waiting for the paint makes each cycle go through drawing too, not just creating and
        // destroying a window.
        ASSERT_TRUE(waitForFirstPaint()) << cycle;
        editor->close();
    }
    XSync(host, False);
    EXPECT_TRUE(children(hostWindow).empty());
    // Catches windows made outside the host window, which the check of its children would miss.
    EXPECT_EQ(children(RootWindow(host, screen)).size(), topLevelBefore);
    EXPECT_EQ(x11_test::openFileCount(), filesBefore);
    EXPECT_EQ(x11_test::sharedSegmentsOfThisProcess(), 0);
    EXPECT_EQ(platform::windowClassUseCount(platform::moduleWindowClassName()), 0);
}

// The test plays a program that drags something onto the editor (XDND version 5).
class DragSource {
public:
    DragSource(Display* display, ::Window target) : host(display), to(target) {
        // Never mapped: it only serves as the owner of the selection and as the address for the
        // target's replies.
        window = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 1, 1, 0, 0, 0);
        selection = XInternAtom(host, "XdndSelection", False);
        XSetSelectionOwner(host, selection, window, CurrentTime);
        XSync(host, False);
    }
    ~DragSource() { XDestroyWindow(host, window); }

    Atom atom(const char* name) { return XInternAtom(host, name, False); }
    void send(const char* type, long l1, long l2, long l3, long l4) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = to;
        event.xclient.message_type = atom(type);
        event.xclient.format = 32;
        // The first field of every message is the source window, so the target knows whom to
        // answer. Format 32 data is passed to Xlib as longs, whatever their size.
        event.xclient.data.l[0] = long(window);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        // With an empty event mask the event goes to the client that created the target window,
        // here the editor's connection.
        XSendEvent(host, to, False, NoEventMask, &event);
        XSync(host, False);
    }
    void enter(const std::vector<const char*>& types) {
        long listed[3] = {0, 0, 0};
        for (std::size_t i = 0; i < types.size() && i < 3; ++i) listed[i] = long(atom(types[i]));
        // The protocol version stands in the top byte. The lowest bit stays 0, which says the
        // types are all in the message itself; there is room for three, and further ones are left
        // out.
        send("XdndEnter", 5L << 24, listed[0], listed[1], listed[2]);
    }
    void moveTo(Point onScreen) {
        // Screen position in one number, x in the high 16 bits and y in the low: 70,65 becomes 70
        // * 65536 + 65 = 4587585. Both must be non-negative and below 65536.
        send("XdndPosition", 0, (long(onScreen.x) << 16) | onScreen.y, CurrentTime, long(atom("XdndActionCopy")));
    }
    void drop() { send("XdndDrop", 0, CurrentTime, 0, 0); }

    // Answers a request for the dragged data; true once the target said it is finished.
    bool serve(const std::string& data, Atom type, XClientMessageEvent* finished) {
        XEvent event;
        // Handles what has arrived and never blocks, so it can be polled from idleUntil. Other
        // events on the test's connection are read and dropped.
        while (XPending(host)) {
            XNextEvent(host, &event);
            if (event.type == SelectionRequest && event.xselectionrequest.owner == window) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.time = request.time;
                // None tells the requestor that the conversion was refused; it stays so unless the
                // requested type is the one offered here.
                reply.xselection.property = None;
                if (request.target == type) {
                    // The data must be in the property before the notification goes out, since the
                    // requestor reads it on that signal.
                    XChangeProperty(host, request.requestor, request.property, type, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
                    reply.xselection.property = request.property;
                }
                // Counts refused requests as well.
                ++requests;
                XSendEvent(host, request.requestor, False, NoEventMask, &reply);
                XSync(host, False);
            } else if (event.type == ClientMessage && event.xclient.window == window) {
                if (event.xclient.message_type == atom("XdndStatus")) status = event.xclient;
                if (event.xclient.message_type == atom("XdndFinished")) {
                    *finished = event.xclient;
                    return true;
                }
            }
        }
        return false;
    }

    Display* host;
    ::Window to;
    ::Window window;
    Atom selection;
    // Its window field is 0 until a status message arrives, which dragAndDrop uses as the sign of
    // an answer.
    XClientMessageEvent status{};
    int requests = 0;
};

class Drops : public OnXServer {
protected:
    // Drags onto the middle of the widget, drops, serves the data; the XdndFinished message.
    XClientMessageEvent dragAndDrop(const std::vector<const char*>& types, const std::string& data,
                                    const char* dataType) {
        EditorFrame& frame = open();
        // Only possible after open(), which creates the widget.
        widget->acceptsDrops = true;
        EXPECT_TRUE(waitForFirstPaint());
        DragSource source(host, ::Window(frame.getWindow()->handle()));
        source.enter(types);
        const Point origin = hostOrigin();
        source.moveTo({origin.x + 20, origin.y + 15});
        XClientMessageEvent finished{};
        // serve() runs first in the condition, so a status it has just read ends the wait at once.
        EXPECT_TRUE(idleUntil([&] { return source.serve(data, source.atom(dataType), &finished) || source.status.window; }));
        status = source.status;
        source.drop();
        // Only XdndFinished ends this wait, and it is expected for a refused drag too.
        EXPECT_TRUE(idleUntil([&] { return source.serve(data, source.atom(dataType), &finished); }));
        requests = source.requests;
        return finished;
    }
    XClientMessageEvent status{};
    int requests = 0;
};

TEST_F(Drops, FrameWindowAnnouncesItselfAsADropTarget) {
    EditorFrame& frame = open();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(host, ::Window(frame.getWindow()->handle()), XInternAtom(host, "XdndAware", False),
                                 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(count, 1u);
    // Xlib returns format 32 items as longs, hence the cast; the value is the protocol version.
    EXPECT_EQ(*reinterpret_cast<long*>(data), 5);
    XFree(data);
}

TEST_F(Drops, DroppedFilesReachTheWidgetAsLocalNames) {
    const XClientMessageEvent finished =
        dragAndDrop({"text/uri-list", "text/plain"}, "file:///tmp/a%20b\r\n# comment\r\nfile://localhost/tmp/c\r\n",
                    "text/uri-list");
    // Bit 0 of this field says whether the target would take the drop; in the finished message it
    // says whether it did.
    EXPECT_EQ(status.data.l[1] & 1, 1);  // accepted
    // The source proposed a copy, yet the target answers with the move action.
    EXPECT_EQ(Atom(status.data.l[4]), XInternAtom(host, "XdndActionMove", False));
    EXPECT_EQ(finished.data.l[1] & 1, 1);
    // Two types were offered but only one is fetched.
    EXPECT_EQ(requests, 1);
    // Two names come out of three lines: %20 becomes a space, the line starting with # is skipped,
    // and the localhost part is removed.
    EXPECT_TRUE(logHas("w:drop 0 2 /tmp/a b /tmp/c"));
    EXPECT_TRUE(editor->getFrame()->isWindowAlive());
}

TEST_F(Drops, DroppedTextReachesTheWidget) {
    const XClientMessageEvent finished = dragAndDrop({"text/plain;charset=utf-8"}, "hello", "text/plain;charset=utf-8");
    EXPECT_EQ(finished.data.l[1] & 1, 1);
    // The logged size is 6, one more than the five letters.
    EXPECT_TRUE(logHas("w:drop 1 6 hello"));
}

TEST_F(Drops, DragOfSomethingElseIsRefused) {
    const XClientMessageEvent finished = dragAndDrop({"image/png"}, "data", "image/png");
    EXPECT_EQ(status.data.l[1] & 1, 0);
    EXPECT_EQ(status.data.l[4], 0);
    EXPECT_EQ(finished.data.l[1] & 1, 0);
    // The source would have served image/png, so zero requests shows that the target never asked
    // for it.
    EXPECT_EQ(requests, 0);
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& e) { return e.find("drop") != e.npos; }));
}

}  // namespace
