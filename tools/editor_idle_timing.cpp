// How long a plug-in's editor holds the host's user-interface thread: loads
// the plug-in, opens its editor in a host window on the X display ($DISPLAY),
// gives it idle time every 5 ms as a host does, and meanwhile plays a user on
// a second connection of its own (XTest): a drag, or a click followed by
// Escape and Return (which close a menu or a message box that the click
// opened). It prints how long the longest and the average effEditIdle call
// took while the user was at work, and how many calls there were.
//   editor-idle-timing PLUGIN.so drag X Y DX DY
//   editor-idle-timing PLUGIN.so click X Y
// X, Y: where in the editor the user presses; DX, DY: how far the drag goes.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "editor_host/host_window.h"
#include "editor_host/plugin_with_editor.h"
#include "vst/aeffect.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIdleStepMs = 5;
constexpr int kSettleMs = 300;
constexpr int kDragSteps = 40;  // 10 ms apart
constexpr int kStepMs = 10;
constexpr int kOpenWaitMs = 800;  // how long a menu or a box stays open before the keys

intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

intptr_t dispatch(vst::AEffect* effect, int32_t opcode, intptr_t value = 0, void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The user, on a connection of its own so that it acts while the host's thread is busy.
void playUser(bool drag, editorhost::Point start, editorhost::Point distance, std::atomic<bool>& done) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        done = true;
        return;
    }
    const int screen = DefaultScreen(display);
    auto moveTo = [&](int x, int y) {
        XTestFakeMotionEvent(display, screen, x, y, CurrentTime);
        XFlush(display);
    };
    auto button = [&](bool down) {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        XFlush(display);
    };
    auto key = [&](KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
    };
    moveTo(start.x, start.y);
    sleepMs(kStepMs);
    button(true);
    if (drag) {
        for (int i = 1; i <= kDragSteps; ++i) {
            sleepMs(kStepMs);
            moveTo(start.x + distance.x * i / kDragSteps, start.y + distance.y * i / kDragSteps);
        }
        sleepMs(kStepMs);
        button(false);
    } else {
        sleepMs(kStepMs);
        button(false);
        sleepMs(kOpenWaitMs);
        key(XK_Escape);
        sleepMs(kStepMs * 5);
        key(XK_Return);
    }
    sleepMs(kStepMs * 10);
    XCloseDisplay(display);
    done = true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool drag = argc == 7 && std::strcmp(argv[2], "drag") == 0;
    const bool click = argc == 5 && std::strcmp(argv[2], "click") == 0;
    if (!drag && !click) {
        std::fprintf(stderr, "usage: editor-idle-timing PLUGIN.so drag X Y DX DY | click X Y\n");
        return 2;
    }
    const editorhost::Point at{std::atoi(argv[3]), std::atoi(argv[4])};
    const editorhost::Point distance = drag ? editorhost::Point{std::atoi(argv[5]), std::atoi(argv[6])}
                                            : editorhost::Point{0, 0};
    vst::AEffect* effect = editorhost::loadPluginWithEditor(argv[1], hostCallback);
    if (!effect) return 1;
    dispatch(effect, vst::effOpen);
    vst::ERect* rect = nullptr;
    if (!dispatch(effect, vst::effEditGetRect, 0, &rect) || !rect) return 1;
    auto window = editorhost::HostWindow::open(rect->right - rect->left, rect->bottom - rect->top, "Idle timing");
    if (!window) {
        std::fprintf(stderr, "no X display with the XTest extension (is DISPLAY set?)\n");
        return 1;
    }
    dispatch(effect, vst::effEditOpen, 0, window->editorParent());
    for (int waited = 0; waited < kSettleMs; waited += kIdleStepMs) {
        dispatch(effect, vst::effEditIdle);
        sleepMs(kIdleStepMs);
    }
    const editorhost::Point origin = window->origin();
    std::atomic<bool> done{false};
    std::thread user(playUser, drag, editorhost::Point{origin.x + at.x, origin.y + at.y}, distance, std::ref(done));
    double longest = 0.0, total = 0.0;
    int calls = 0;
    while (!done) {
        const Clock::time_point before = Clock::now();
        dispatch(effect, vst::effEditIdle);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        longest = std::max(longest, ms);
        total += ms;
        ++calls;
        sleepMs(kIdleStepMs);
    }
    user.join();
    dispatch(effect, vst::effEditClose);
    dispatch(effect, vst::effClose);
    std::printf("%s: %d idle calls, longest %.1f ms, average %.2f ms\n", argv[2], calls, longest,
                calls ? total / calls : 0.0);
    return 0;
}
