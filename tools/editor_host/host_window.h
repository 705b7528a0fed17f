// What a host does with a plug-in's editor on X11, for the screenshot tool
// and the editor tests: a top-level window of the editor's size on a display
// connection of the host's own, the pixels on the screen read back, and a
// user's pointer, buttons and keys played with the XTest extension.
// One thread: the host's user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

struct _XDisplay;

namespace editorhost {

// 0x00RRGGBB, as the plug-ins' pictures hold their pixels.
using Pixel = platform::Pixel;

using Point = platform::Point;

class HostWindow {
public:
    // None without a display (DISPLAY unset or no server) or without the XTest extension.
    static std::unique_ptr<HostWindow> open(int width, int height, const std::string& title);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // The window's id: what the host hands to effEditOpen.
    std::uintptr_t handle() const { return window; }
    void* editorParent() const { return reinterpret_cast<void*>(window); }
    int width() const { return windowWidth; }
    int height() const { return windowHeight; }
    // The host destroys its window (whatever lives in it goes too).
    void destroy();
    bool exists() const { return window != 0; }

    // The windows inside the host's window.
    std::vector<std::uintptr_t> children();
    // The top-level windows of the screen (popup menus are among them while open).
    std::vector<std::uintptr_t> topLevelWindows();
    // Where on the screen the shown windows are that no window manager
    // places (popup menus and the like), in stacking order.
    std::vector<platform::Rect> popupAreas();

    // What the screen shows inside the window (a popup above it included),
    // rows top-down; empty when it cannot be read.
    std::vector<Pixel> grab(int left, int top, int w, int h);
    Pixel pixel(int x, int y);
    // The same for any part of the screen.
    std::vector<Pixel> grabScreen(int left, int top, int w, int h);
    // The window's top-left corner on the screen.
    Point origin();

    // The user, through the server: positions are in the window.
    void movePointer(Point inWindow);
    void press(int button = 1);
    void release(int button = 1);
    void click(Point inWindow, int button = 1);
    // A modifier key held or let go: "Shift_L", "Control_L", "Alt_L", or a key such as "Escape".
    void key(const char* keysymName, bool down);
    // Waits until the server has handled everything sent so far.
    void sync();
    // The keys pressed that reached the host's window itself since the last
    // call (over it, or over a window inside it that takes no keys), by name.
    std::vector<std::string> keysReceived();

private:
    HostWindow() = default;

    _XDisplay* display = nullptr;
    std::uintptr_t window = 0;
    int windowWidth = 0;
    int windowHeight = 0;
};

}  // namespace editorhost
