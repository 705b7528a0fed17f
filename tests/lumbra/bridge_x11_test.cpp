// The bridge on the X server that scripts/run-tests starts, through the VST 2
// interface: the host's main window that the engine is told, the message
// boxes shown as dialogs of that window, and the editor strip in the host's
// window, used with the pointer and the button that XTest moves and presses.
#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lumbra/resources/pictures.h"
#include "lumbra/components/dibmp.h"
#include "platform/ui_scale.h"
#include "tests/lumbra/engine_settings.h"
#include "tests/platform/x11_test_display.h"
#include "tests/testhost/test_host.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testhost::TestHost;

constexpr auto kPatience = std::chrono::seconds(20);

// A desktop of the test's own: its connection, the host's main window, and
// a thread that plays the user while the plug-in holds the test's thread in
// a modal box.
class BridgeOnX11 : public x11_test::DisplayTest {
protected:
    void SetUp() override {
        XInitThreads();  // before the connection is opened
        x11_test::DisplayTest::SetUp();
    }
    void TearDown() override {
        plugin.reset();
        if (user.joinable()) user.join();
        if (host)
            for (::Window w : made) XDestroyWindow(host, w);
        x11_test::DisplayTest::TearDown();
    }
    Atom atom(const char* name) { return XInternAtom(host, name, False); }

    ::Window makeMainWindow(long pid) {
        const ::Window w = XCreateSimpleWindow(host, DefaultRootWindow(host), 200, 100, 900, 700, 0, 0, 0x303030);
        XChangeProperty(host, w, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XStoreName(host, w, "Host");
        XMapWindow(host, w);
        XSync(host, False);
        made.push_back(w);
        return w;
    }
    void pointSettingsAtEngine() { settings.pointAt(testhost::sampleEnginePath()); }
    TestHost& open() {
        plugin = std::make_unique<TestHost>(testhost::lumbraPath());
        EXPECT_TRUE(plugin->loaded()) << plugin->error();
        EXPECT_NE(plugin->instantiate(), nullptr);
        plugin->start(44100.0f, 256);
        return *plugin;
    }
    std::vector<std::string> engineCalls(const std::string& prefix) const { return settings.engineCalls(prefix); }
    static std::string hex(unsigned long v) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", v);
        return text;
    }

    // What the user saw of a box.
    struct SeenBox {
        ::Window window = 0;
        std::string title;
        ::Window transientFor = 0;
    };
    // On a thread of its own: waits for a dialog of `owner` to appear with the
    // keyboard, records it, and presses `key`. A box that never gets the
    // keyboard is closed through the window manager's protocol at the end of
    // the patience, so the test ends.
    void answerNextBox(::Window owner, KeySym key) {
        user = std::thread([this, owner, key] {
            Display* own = XOpenDisplay(nullptr);
            if (!own) return;
            const auto deadline = std::chrono::steady_clock::now() + kPatience;
            ::Window box = 0;
            while (std::chrono::steady_clock::now() < deadline) {
                box = dialogOf(own, owner);
                ::Window focus = 0;
                int revert = 0;
                XGetInputFocus(own, &focus, &revert);
                if (box && focus == box) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (box) {
                SeenBox b;
                b.window = box;
                char* name = nullptr;
                if (XFetchName(own, box, &name) && name) {
                    b.title = name;
                    XFree(name);
                }
                XGetTransientForHint(own, box, &b.transientFor);
                seen = b;
                if (std::chrono::steady_clock::now() < deadline) {
                    const KeyCode code = XKeysymToKeycode(own, key);
                    XTestFakeKeyEvent(own, code, True, CurrentTime);
                    XTestFakeKeyEvent(own, code, False, CurrentTime);
                } else {
                    XEvent close{};
                    close.xclient.type = ClientMessage;
                    close.xclient.window = box;
                    close.xclient.message_type = XInternAtom(own, "WM_PROTOCOLS", False);
                    close.xclient.format = 32;
                    close.xclient.data.l[0] = long(XInternAtom(own, "WM_DELETE_WINDOW", False));
                    XSendEvent(own, box, False, NoEventMask, &close);
                }
                XSync(own, False);
            }
            XCloseDisplay(own);
        });
    }
    // A top-level dialog window: transient for `owner`, or for nobody when owner is 0.
    static ::Window dialogOf(Display* own, ::Window owner) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        ::Window found = 0;
        const Atom typeName = XInternAtom(own, "_NET_WM_WINDOW_TYPE", False);
        const Atom dialog = XInternAtom(own, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        if (XQueryTree(own, DefaultRootWindow(own), &root, &parent, &children, &count))
            for (unsigned int i = 0; i < count; ++i) {
                Atom type = None;
                int format = 0;
                unsigned long n = 0, after = 0;
                unsigned char* data = nullptr;
                bool isDialog = false;
                if (XGetWindowProperty(own, children[i], typeName, 0, 1, False, XA_ATOM, &type, &format, &n, &after,
                                       &data) == Success &&
                    data && n == 1)
                    isDialog = Atom(reinterpret_cast<unsigned long*>(data)[0]) == dialog;
                if (data) XFree(data);
                ::Window t = 0;
                const bool owned = XGetTransientForHint(own, children[i], &t) != 0;
                XWindowAttributes a{};
                if (isDialog && (owner ? owned && t == owner : !owned) && XGetWindowAttributes(own, children[i], &a) &&
                    a.map_state == IsViewable)
                    found = children[i];
            }
        if (children) XFree(children);
        return found;
    }

    // The host's idle time, as a host gives it while its window is up.
    void idleOnce(TestHost& h) {
        h.dispatch(vst::effEditIdle);
        h.dispatch(vst::effIdle);
    }
    bool idleUntil(TestHost& h, const std::function<bool()>& done, std::chrono::milliseconds patience = kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            XSync(host, False);
            idleOnce(h);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void idleFor(TestHost& h, std::chrono::milliseconds time) {
        idleUntil(h, [] { return false; }, time);
    }
    std::vector<::Window> childrenOf(::Window w) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<::Window> result;
        if (XQueryTree(host, w, &root, &parent, &children, &count) && children) result.assign(children, children + count);
        if (children) XFree(children);
        return result;
    }
    // The pointer to a point of the screen, the test's hand on the mouse.
    void pointAt(int x, int y) {
        XTestFakeMotionEvent(host, DefaultScreen(host), x, y, CurrentTime);
        XSync(host, False);
    }
    void pressLeft(bool down) {
        XTestFakeButtonEvent(host, 1, down ? True : False, CurrentTime);
        XSync(host, False);
    }
    // Opens the editor in `parent` and waits for its window to be shown.
    ::Window openEditor(TestHost& h, ::Window parent) {
        EXPECT_EQ(h.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
        ::Window strip = 0;
        idleUntil(h, [&] {
            const std::vector<::Window> children = childrenOf(parent);
            if (children.size() != 1) return false;
            XWindowAttributes a{};
            strip = children[0];
            return XGetWindowAttributes(host, strip, &a) && a.map_state == IsViewable;
        });
        return strip;
    }
    // Where a window's top-left corner is on the screen.
    std::pair<int, int> screenOrigin(::Window window) {
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(host, window, DefaultRootWindow(host), 0, 0, &x, &y, &child);
        return {x, y};
    }
    // The pixels on the screen in a window, as 0x00RRGGBB rows.
    std::vector<uint32_t> grab(::Window w, int width, int height) {
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(host, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(uint32_t(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
        return pixels;
    }
    static lumbra::TDIBmp picture(const lumbra::ImageListPicture& which) {
        const platform::EmbeddedData* data = lumbra::pictureResources().data(which.name);
        lumbra::TDIBmp strip;
        if (data) strip.LoadFromBitmapFile(data->bytes, data->size);
        return strip;
    }
    // Pixels of a 274-wide strip picture that differ from the strip's glyph at (left, top).
    static int mismatches(const std::vector<uint32_t>& shown, const lumbra::TDIBmp& strip, int glyph, int glyphWidth,
                          int left, int top, int width, int height) {
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (shown[size_t(top + y) * 274 + size_t(left + x)] !=
                    (strip.Image().Rgb(glyph * glyphWidth + x, y) & 0xFFFFFF))
                    ++wrong;
        return wrong;
    }
    static int openFiles() {
        int n = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            (void)entry;
            ++n;
        }
        return n;
    }

    engine_settings::EngineSettings settings{"lumbra-x11-test", engine_settings::EngineLog::Kept};
    const fs::path& dir = settings.folder();
    std::vector<::Window> made;
    std::unique_ptr<TestHost> plugin;
    std::thread user;
    SeenBox seen;
};

TEST_F(BridgeOnX11, TheEngineIsToldTheHostsMainWindow) {
    const ::Window other = makeMainWindow(4242);  // another program's window comes first
    const ::Window main = makeMainWindow(long(getpid()));
    pointSettingsAtEngine();
    open();
    const std::vector<std::string> created = engineCalls("Create");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_NE(created[0].find(" window=" + hex(main)), std::string::npos) << created[0];
    EXPECT_EQ(created[0].find(hex(other)), std::string::npos) << created[0];
}

TEST_F(BridgeOnX11, WithoutAWindowOfTheHostTheEngineIsToldNone) {
    makeMainWindow(4242);
    pointSettingsAtEngine();
    open();
    const std::vector<std::string> created = engineCalls("Create");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_NE(created[0].find(" window=0x0"), std::string::npos) << created[0];
}

TEST_F(BridgeOnX11, AProcessingErrorIsADialogOfTheMainWindowAtTheNextIdle) {
    const ::Window main = makeMainWindow(long(getpid()));
    pointSettingsAtEngine();
    setenv("PTENGINE_THROW_ON_RENDER", "1", 1);
    TestHost& h = open();
    h.sendMidi({{0, 0x90, 60, 100}});
    h.processReplacing(256);  // the engine throws; nothing is shown on the audio thread
    EXPECT_EQ(dialogOf(host, main), 0u);
    answerNextBox(main, XK_Return);
    ::testing::internal::CaptureStderr();
    h.dispatch(vst::effIdle);  // shows the box and returns: the host keeps its thread
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The host's idle calls move the box on until the user presses Return.
    bool appeared = false;
    for (int i = 0; i < 2000; ++i) {
        const bool up = dialogOf(host, main) != 0;
        appeared = appeared || up;
        if (appeared && !up) break;
        h.dispatch(vst::effIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(appeared);
    user.join();
    EXPECT_EQ(seen.title, "Debug");
    EXPECT_EQ(seen.transientFor, main);
    EXPECT_EQ(dialogOf(host, main), 0u);
    h.dispatch(vst::effIdle);  // shown once
}

// Where the strip's parts are, in the editor's window.
constexpr int kShowX = 201, kShowY = 9, kShowSize = 63;
constexpr int kLogoX = 134, kLogoY = 17, kLogoWidth = 48, kLogoHeight = 20;
constexpr int kWheelX = 162, kWheelY = 61, kWheelWidth = 25, kWheelHeight = 16;

TEST_F(BridgeOnX11, TheEditorShowsTheStripInTheHostsWindow) {
    const ::Window main = makeMainWindow(long(getpid()));
    pointAt(5, 5);  // away from the strip
    TestHost& h = open();
    // A host that sizes its window from the first answer, before any open, fits the strip.
    vst::ERect* first = nullptr;
    ASSERT_EQ(h.dispatch(vst::effEditGetRect, 0, 0, &first), 1);
    EXPECT_EQ(first->right - first->left, 274);
    EXPECT_EQ(first->bottom - first->top, 82);
    const ::Window strip = openEditor(h, main);
    ASSERT_NE(strip, 0u);
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(host, strip, &a));
    EXPECT_EQ(a.width, 274);
    EXPECT_EQ(a.height, 82);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    vst::ERect* rect = nullptr;
    h.dispatch(vst::effEditGetRect, 0, 0, &rect);
    EXPECT_EQ(rect->right, 274);
    EXPECT_EQ(rect->bottom, 82);

    // The logo fades to its picture at rest in 1.6 s, on the real timer.
    const lumbra::TDIBmp back = picture(lumbra::kBackPicture), button = picture(lumbra::kButtonPicture),
                         logo = picture(lumbra::kLogoPicture);
    std::vector<uint32_t> shown;
    EXPECT_TRUE(idleUntil(h, [&] {
        shown = grab(strip, 274, 82);
        return shown.size() == 274u * 82u &&
               mismatches(shown, logo, 0, kLogoWidth, kLogoX, kLogoY, kLogoWidth, kLogoHeight) == 0;
    }));
    ASSERT_EQ(shown.size(), 274u * 82u);
    EXPECT_EQ(mismatches(shown, button, 0, kShowSize, kShowX, kShowY, kShowSize, kShowSize), 0);
    int wrong = 0;
    for (int y = 0; y < 82; ++y)
        for (int x = 0; x < 274; ++x) {
            const bool covered = (x >= kShowX && x < kShowX + kShowSize && y >= kShowY && y < kShowY + kShowSize) ||
                                 (x >= kLogoX && x < kLogoX + kLogoWidth && y >= kLogoY && y < kLogoY + kLogoHeight) ||
                                 (x >= kWheelX && x < kWheelX + kWheelWidth && y >= kWheelY && y < kWheelY + kWheelHeight);
            if (!covered && shown[size_t(y) * 274 + size_t(x)] != (back.Image().Rgb(x, y) & 0xFFFFFF)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    h.dispatch(vst::effEditClose);
    XSync(host, False);
    EXPECT_TRUE(childrenOf(main).empty());
}

// At 200 % (the environment asks for it): the strip asks for and gets twice its
// size, and paints the pictures of that size, the background and the button at rest
// pixel for pixel.
TEST_F(BridgeOnX11, AtTwoHundredPercentTheStripShowsThePicturesOfThatSize) {
    setenv("VOSK_UI_SCALE", "2", 1);
    const ::Window main = makeMainWindow(long(getpid()));
    pointAt(5, 5);  // away from the strip
    TestHost& h = open();
    vst::ERect* rect = nullptr;
    h.dispatch(vst::effEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 548);
    EXPECT_EQ(rect->bottom, 164);
    const ::Window strip = openEditor(h, main);
    ASSERT_NE(strip, 0u);
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(host, strip, &a));
    EXPECT_EQ(a.width, 548);
    EXPECT_EQ(a.height, 164);
    auto scaled = [](const lumbra::ImageListPicture& which) {
        const platform::EmbeddedData* data = lumbra::pictureResources(platform::kScale200).data(which.name);
        lumbra::TDIBmp bitmap;
        if (data) bitmap.LoadFromBitmapFile(data->bytes, data->size);
        return bitmap;
    };
    const lumbra::TDIBmp back = scaled(lumbra::kBackPicture), button = scaled(lumbra::kButtonPicture);
    ASSERT_EQ(back.Width(), 548);
    std::vector<uint32_t> shown;
    auto wrongIn = [&](int left, int top, int width, int height, const lumbra::TDIBmp& picture) {
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (shown[size_t(top + y) * 548 + size_t(left + x)] != (picture.Image().Rgb(x, y) & 0xFFFFFF)) ++wrong;
        return wrong;
    };
    // The name plate (no control lies on it) and the button at rest.
    EXPECT_TRUE(idleUntil(h, [&] {
        shown = grab(strip, 548, 164);
        return shown.size() == 548u * 164u && wrongIn(402, 18, 126, 126, button) == 0;
    }));
    ASSERT_EQ(shown.size(), 548u * 164u);
    int wrong = 0;
    for (int y = 0; y < 164; ++y)
        for (int x = 0; x < 230; ++x)
            if (shown[size_t(y) * 548 + size_t(x)] != (back.Image().Rgb(x, y) & 0xFFFFFF)) ++wrong;
    EXPECT_EQ(wrong, 0);
    h.dispatch(vst::effEditClose);
    XSync(host, False);
    unsetenv("VOSK_UI_SCALE");
}

// The size menu on the logo, opened with the right button at 100 and at 200 %:
// at 200 % its panel is twice as large (its text and rows drawn at that size),
// and a left click at twice the place of "150 %" in the panel at 100 % chooses "150 %" too.
TEST_F(BridgeOnX11, TheSizeMenuIsDrawnAtTheStripsSizeAndItsRowsScale) {
    const ::Window main = makeMainWindow(long(getpid()));
    struct MenuSeen {
        int width = 0, height = 0;
        long askedWidth = 0, askedHeight = 0;
    };
    auto chooseAt = [&](platform::UiScale s, int rowX, int rowY) {
        MenuSeen menu;
        setenv("VOSK_UI_SCALE", s == platform::kScale200 ? "2" : "1", 1);
        fs::remove(settings.folder() / "Vosk" / "editor.conf");
        pointAt(5, 5);
        TestHost& h = open();
        const ::Window strip = openEditor(h, main);
        EXPECT_NE(strip, 0u);
        if (!strip) return menu;
        const auto [x, y] = screenOrigin(strip);
        pointAt(x + s(150), y + s(25));  // on the logo
        XTestFakeButtonEvent(host, 3, True, CurrentTime);
        XTestFakeButtonEvent(host, 3, False, CurrentTime);
        XSync(host, False);
        ::Window panel = 0;
        int left = 0, top = 0;
        idleUntil(h, [&] {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            panel = 0;
            if (XQueryTree(host, DefaultRootWindow(host), &root, &parent, &children, &count))
                for (unsigned int i = 0; i < count; ++i) {
                    XWindowAttributes a{};
                    if (XGetWindowAttributes(host, children[i], &a) && a.override_redirect &&
                        a.map_state == IsViewable) {
                        panel = children[i];
                        left = a.x, top = a.y, menu.width = a.width, menu.height = a.height;
                    }
                }
            if (children) XFree(children);
            return panel != 0;
        });
        EXPECT_NE(panel, 0u) << "no menu";
        if (!panel) return menu;
        h.clearCalls();
        pointAt(left + s(rowX), top + s(rowY));
        idleFor(h, std::chrono::milliseconds(60));
        pressLeft(true);
        pressLeft(false);
        idleUntil(h, [&] { return h.count(vst::audioMasterSizeWindow) > 0; }, std::chrono::seconds(3));
        for (const auto& c : h.calls)
            if (c.opcode == vst::audioMasterSizeWindow) menu.askedWidth = c.index, menu.askedHeight = long(c.value);
        h.dispatch(vst::effEditClose);
        plugin.reset();
        XSync(host, False);
        return menu;
    };
    // "150 %", the second of three rows.
    const MenuSeen atOne = chooseAt(platform::kScale100, 60, 44);
    const MenuSeen atTwo = chooseAt(platform::kScale200, 60, 44);
    unsetenv("VOSK_UI_SCALE");
    EXPECT_EQ(atOne.askedWidth, 411);
    EXPECT_EQ(atOne.askedHeight, 123);
    EXPECT_EQ(atTwo.askedWidth, 411) << "the same entry, \"150 %\"";
    EXPECT_EQ(atTwo.askedHeight, 123);
    ASSERT_GT(atOne.width, 0);
    EXPECT_NEAR(atTwo.width, 2 * atOne.width, 4);
    EXPECT_NEAR(atTwo.height, 2 * atOne.height, 4);
}

TEST_F(BridgeOnX11, TheShowButtonLightsUnderThePointerAndWithoutAnEngineSaysWhy) {
    const ::Window main = makeMainWindow(long(getpid()));
    pointAt(5, 5);
    TestHost& h = open();
    const ::Window strip = openEditor(h, main);
    ASSERT_NE(strip, 0u);
    const auto [x, y] = screenOrigin(strip);
    const lumbra::TDIBmp button = picture(lumbra::kButtonPicture);
    pointAt(x + kShowX + 31, y + kShowY + 31);
    // It pulses: sometimes fully lit, sometimes at rest.
    bool lit = false;
    EXPECT_TRUE(idleUntil(h, [&] {
        lit = mismatches(grab(strip, 274, 82), button, 1, kShowSize, kShowX, kShowY, kShowSize, kShowSize) == 0;
        return lit;
    }));
    answerNextBox(main, XK_Return);
    pressLeft(true);
    pressLeft(false);
    ::testing::internal::CaptureStderr();
    idleFor(h, std::chrono::milliseconds(300));  // the click opens the box; Return closes it
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    user.join();
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.transientFor, main);
    pointAt(5, 5);
    h.dispatch(vst::effEditClose);
}

TEST_F(BridgeOnX11, TheHostKeepsItsThreadAndItsWindowWhileTheErrorBoxIsUp) {
    const ::Window main = makeMainWindow(long(getpid()));
    XSelectInput(host, main, KeyPressMask);  // a host's window takes its shortcuts
    pointAt(5, 5);
    TestHost& h = open();
    const ::Window strip = openEditor(h, main);
    ASSERT_NE(strip, 0u);
    const auto [x, y] = screenOrigin(strip);
    pointAt(x + kShowX + 31, y + kShowY + 31);
    idleFor(h, std::chrono::milliseconds(100));
    pressLeft(true);
    pressLeft(false);
    ::Window box = 0;
    ASSERT_TRUE(idleUntil(h, [&] { return (box = dialogOf(host, main)) != 0; }));
    // Idle calls return while it is up, and the strip goes on pulsing under the pointer.
    std::vector<std::vector<uint32_t>> looks;
    for (int i = 0; i < 40; ++i) {
        idleFor(h, std::chrono::milliseconds(25));
        looks.push_back(grab(strip, 274, 82));
    }
    EXPECT_NE(dialogOf(host, main), 0u);
    EXPECT_NE(std::count(looks.begin(), looks.end(), looks.front()), std::ptrdiff_t(looks.size()));
    // Keys over the strip reach the host's window, not the strip.
    XSync(host, False);
    XEvent skipped;
    while (XCheckWindowEvent(host, main, KeyPressMask, &skipped)) {
    }
    const KeyCode space = XKeysymToKeycode(host, XK_space);
    XSetInputFocus(host, PointerRoot, RevertToPointerRoot, CurrentTime);
    XTestFakeKeyEvent(host, space, True, CurrentTime);
    XTestFakeKeyEvent(host, space, False, CurrentTime);
    XSync(host, False);
    XEvent pressed;
    EXPECT_TRUE(XCheckWindowEvent(host, main, KeyPressMask, &pressed));
    // The box still closes with Return once it has the keyboard.
    XSetInputFocus(host, box, RevertToPointerRoot, CurrentTime);
    const KeyCode enter = XKeysymToKeycode(host, XK_Return);
    XTestFakeKeyEvent(host, enter, True, CurrentTime);
    XTestFakeKeyEvent(host, enter, False, CurrentTime);
    EXPECT_TRUE(idleUntil(h, [&] { return dialogOf(host, main) == 0; }));
    pointAt(5, 5);
    h.dispatch(vst::effEditClose);
}

TEST_F(BridgeOnX11, AnInstanceDeletedDuringAWheelDragTakesItsEditorWithItUnharmed) {
    const ::Window main = makeMainWindow(long(getpid()));
    pointAt(5, 5);
    TestHost& h = open();
    const ::Window strip = openEditor(h, main);
    ASSERT_NE(strip, 0u);
    const auto [x, y] = screenOrigin(strip);
    pointAt(x + kWheelX + 12, y + kWheelY + 8);
    idleFor(h, std::chrono::milliseconds(50));
    pressLeft(true);
    idleFor(h, std::chrono::milliseconds(50));
    pointAt(x + kWheelX + 12, y + kWheelY - 20);
    idleFor(h, std::chrono::milliseconds(30));
    h.close();  // effClose while the wheel follows the mouse
    pressLeft(false);
    XSync(host, False);
    EXPECT_TRUE(childrenOf(main).empty());
}

TEST_F(BridgeOnX11, AnOpenWithoutACloseShowsTheStripInTheNewestWindow) {
    const ::Window first = makeMainWindow(long(getpid()));
    const ::Window second = makeMainWindow(long(getpid()));
    pointAt(5, 5);
    TestHost& h = open();
    ASSERT_NE(openEditor(h, first), 0u);
    const lumbra::TDIBmp button = picture(lumbra::kButtonPicture);
    for (const ::Window parent : {second, second, first}) {
        XRaiseWindow(host, parent);  // the host's windows lie on each other: this one is in front
        XSync(host, False);
        const ::Window strip = openEditor(h, parent);  // no effEditClose before
        ASSERT_NE(strip, 0u);
        EXPECT_TRUE(childrenOf(parent == first ? second : first).empty());
        // Not blank: the show button is drawn in the new window.
        EXPECT_TRUE(idleUntil(h, [&] {
            const std::vector<uint32_t> shown = grab(strip, 274, 82);
            return shown.size() == 274u * 82u &&
                   mismatches(shown, button, 0, kShowSize, kShowX, kShowY, kShowSize, kShowSize) == 0;
        }));
    }
    h.dispatch(vst::effEditClose);  // one close ends it
    idleFor(h, std::chrono::milliseconds(20));
    EXPECT_TRUE(childrenOf(first).empty());
    EXPECT_TRUE(childrenOf(second).empty());
}

TEST_F(BridgeOnX11, TheShowButtonCommandsTheEngine) {
    const ::Window main = makeMainWindow(long(getpid()));
    pointAt(5, 5);
    pointSettingsAtEngine();
    TestHost& h = open();
    const ::Window strip = openEditor(h, main);
    const auto [x, y] = screenOrigin(strip);
    pointAt(x + kShowX + 31, y + kShowY + 31);
    idleFor(h, std::chrono::milliseconds(100));
    pressLeft(true);
    pressLeft(false);
    EXPECT_TRUE(idleUntil(h, [&] { return engineCalls("Command").size() == 1; }));
    EXPECT_EQ(engineCalls("Command"), std::vector<std::string>{"Command 2"});
    pointAt(5, 5);
    h.dispatch(vst::effEditClose);
}

TEST_F(BridgeOnX11, DraggingTheWheelOffsetsTheSongPosition) {
    const ::Window main = makeMainWindow(long(getpid()));
    pointAt(5, 5);
    pointSettingsAtEngine();
    TestHost& h = open();
    const ::Window strip = openEditor(h, main);
    const auto [x, y] = screenOrigin(strip);
    const int startX = x + kWheelX + 12, startY = y + kWheelY + 8;
    pointAt(startX, startY);
    idleFor(h, std::chrono::milliseconds(50));
    pressLeft(true);
    idleFor(h, std::chrono::milliseconds(50));
    // 8 pixels a step: from -8 to 5. The wheel hides the pointer and keeps it where it can move.
    for (int step = 1; step <= 13; ++step) {
        ::Window root = 0, in = 0;
        int px = 0, py = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(host, DefaultRootWindow(host), &root, &in, &px, &py, &wx, &wy, &mask);
        pointAt(px, py - 8);
        idleFor(h, std::chrono::milliseconds(30));
    }
    pressLeft(false);
    idleFor(h, std::chrono::milliseconds(50));

    vst::VstTimeInfo time{};
    time.ppqPos = 12.5;
    time.tempo = 120;
    time.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportPlaying | vst::kVstTransportChanged;
    h.timeInfo = time;
    h.processReplacing(256);
    EXPECT_EQ(engineCalls("SyncPosition"), std::vector<std::string>{"SyncPosition 17.5 1 0"});
    h.dispatch(vst::effEditClose);
}

TEST_F(BridgeOnX11, TwoHundredOpensAndClosesLeaveNoWindowAndNoConnection) {
    const ::Window main = makeMainWindow(long(getpid()));
    pointAt(5, 5);
    TestHost& h = open();
    // The first open loads what stays (fonts, pictures, the timer thread).
    ASSERT_NE(openEditor(h, main), 0u);
    h.dispatch(vst::effEditClose);
    const int files = openFiles();
    for (int cycle = 0; cycle < 200; ++cycle) {
        ASSERT_EQ(h.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(main)), 1);
        idleOnce(h);
        XSync(host, False);
        ASSERT_EQ(childrenOf(main).size(), 1u) << "cycle " << cycle;
        h.dispatch(vst::effEditClose);
        XSync(host, False);
        ASSERT_TRUE(childrenOf(main).empty()) << "cycle " << cycle;
    }
    EXPECT_EQ(openFiles(), files);
}

intptr_t plainHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

TEST_F(BridgeOnX11, TheLibraryUnloadsWithWhatItsEditorsShared) {
    // A copy of its own, so that no other test of this process keeps it loaded.
    const fs::path copy = dir / "lumbra-copy.so";
    fs::copy_file(testhost::lumbraPath(), copy);
    const ::Window main = makeMainWindow(long(getpid()));
    void* library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<vst::AEffect* (*)(vst::HostCallback)>(dlsym(library, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    vst::AEffect* effect = entry(plainHost);
    ASSERT_NE(effect, nullptr);
    const auto dispatch = [&](int32_t opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    };
    // The editor makes the picture module, the fonts and the fades' timer thread.
    EXPECT_EQ(dispatch(vst::effEditOpen, reinterpret_cast<void*>(main)), 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < until) {
        dispatch(vst::effEditIdle);
        dispatch(vst::effIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    dispatch(vst::effEditClose);
    dispatch(vst::effClose);
    XSync(host, False);
    EXPECT_TRUE(childrenOf(main).empty());
    // Gone from the process: its data freed, its thread ended (a leak of them
    // is what the sanitizer run reports at exit).
    ASSERT_EQ(dlclose(library), 0);
    EXPECT_EQ(dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
