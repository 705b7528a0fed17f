// The bridge on the X server that scripts/run-tests starts, through the VST 2
// interface: the host's main window that the engine is told, and the message
// boxes shown as dialogs of that window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/testhost/test_host.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testhost::TestHost;

constexpr auto kPatience = std::chrono::seconds(20);

// A desktop of the test's own: its connection, the host's main window, and
// a thread that plays the user while the plug-in holds the test's thread in
// a modal box.
class BridgeOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) GTEST_SKIP() << "no X display: DISPLAY is unset (scripts/run-tests starts Xvfb)";
        XInitThreads();
        host = XOpenDisplay(nullptr);
        ASSERT_NE(host, nullptr) << "cannot connect to the X display " << name;
        dir = fs::temp_directory_path() / ("lumbra-x11-test-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "Orbalux" / "Shared");
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        setenv("PTENGINE_LOG", (dir / "engine.log").c_str(), 1);
        unsetenv("PTENGINE_THROW_ON_RENDER");
    }
    void TearDown() override {
        plugin.reset();
        if (user.joinable()) user.join();
        if (!host) return;
        for (::Window w : made) XDestroyWindow(host, w);
        XCloseDisplay(host);
        fs::remove_all(dir);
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
    void pointSettingsAtEngine() {
        std::ofstream(dir / "Orbalux" / "Shared" / "Paths.conf")
            << "PT Studio engine=" << testhost::sampleEnginePath() << "\n";
    }
    TestHost& open() {
        plugin = std::make_unique<TestHost>(testhost::lumbraPath());
        EXPECT_TRUE(plugin->loaded()) << plugin->error();
        EXPECT_NE(plugin->instantiate(), nullptr);
        plugin->start(44100.0f, 256);
        return *plugin;
    }
    std::vector<std::string> engineCalls(const std::string& prefix) const {
        std::ifstream in(dir / "engine.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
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

    Display* host = nullptr;
    std::vector<::Window> made;
    fs::path dir;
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
    h.dispatch(vst::effIdle);  // the box is up until the user presses Return
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    user.join();
    EXPECT_EQ(seen.title, "Debug");
    EXPECT_EQ(seen.transientFor, main);
    EXPECT_EQ(dialogOf(host, main), 0u);
    h.dispatch(vst::effIdle);  // shown once
}

}  // namespace
