// Windows of the editors, behind one interface with two back-ends: X11 (a
// window of the desktop, on a Display connection of its own) and headless (in
// memory, for tests). Each window lives on the host's user-interface thread
// that made it (editors on several such threads each have their own): it is
// made, drawn, queried and destroyed there, and its events reach the listener
// only from dispatchEvents, which the plug-in calls when the host gives it
// idle time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/pixel_surface.h"

namespace platform {

// A window handle as hosts pass it to a plug-in (an X11 Window id on Linux),
// or a parent made by the headless back-end.
using NativeWindow = std::uintptr_t;

// Bits of the mouse-button and modifier state read at the moment of the query.
enum PointerBits : int {
    kLeftButton = 1,
    kMiddleButton = 2,
    kRightButton = 4,
    kShiftKey = 8,
    kControlKey = 16,
    kAltKey = 32,
};

struct PointerState {
    Point position;   // relative to the window's top-left corner
    int buttons = 0;  // PointerBits
};

enum class MouseButton { Left, Middle, Right };

// What a drag from another program offers: text, a list of files, or both.
struct DropOffer {
    bool text = false;
    bool files = false;
};

// What a drop delivers: the text (empty when none came), or else the file names (local paths).
struct DropData {
    std::string text;
    std::vector<std::string> files;
};

enum class DropEffect { Refused, Copy, Move };

// Keys as windows of our own report them (a plug-in's child window normally
// gets its keys from the host instead; popups and dialogs get them here).
enum class Key { Other, Escape, Return, Tab, Backspace, Space, Up, Down, Left, Right, Home, End, PageUp, PageDown };

struct KeyStroke {
    Key key = Key::Other;
    char32_t character = 0;  // the text the key types, 0 for none
    int modifiers = 0;       // kShiftKey, kControlKey, kAltKey
};

enum class PointerShape { Arrow, Hand, UpDown, Hidden };

// Receives a window's events. Every call comes from Window::dispatchEvents.
class WindowListener {
public:
    // Part of the window must be drawn again (the first one after the window is mapped included).
    virtual void windowExposed(const Rect& area) {}
    virtual void windowButtonPressed(MouseButton button, Point position) {}
    virtual void windowButtonReleased(MouseButton button, Point position) {}
    virtual void windowPointerMoved(Point position) {}
    virtual void windowPointerEntered(Point position) {}
    virtual void windowPointerLeft() {}
    // The wheel: one notch is 1, positive away from the user.
    virtual void windowScrolled(Point position, float distance) {}
    // The native window is gone (its parent was destroyed first); nothing
    // drawn or presented after this reaches the screen.
    virtual void windowDestroyed() {}
    // Drops, for windows made with acceptDrops. An entered drag that is not
    // accepted gets no dragOver or drop calls.
    virtual bool windowDragEntered(const DropOffer& offer) { return false; }
    virtual DropEffect windowDragOver(Point position, int buttons) { return DropEffect::Refused; }
    virtual void windowDragLeft() {}
    virtual void windowDropped(const DropData& data, Point position) {}
    virtual void windowKeyPressed(const KeyStroke& key) {}
    virtual void windowKeyReleased(const KeyStroke& key) {}
    // The user asked the desktop to close a top-level window (not a popup).
    virtual void windowCloseRequested() {}

protected:
    ~WindowListener() = default;
};

struct WindowOptions {
    NativeWindow parent = 0;  // the host's window; 0 makes a top-level window
    Rect area;                // in the parent, or on the screen for a top-level window
    std::string className;    // the window class (WM_CLASS)
    std::string title;
    bool popup = false;       // top-level only: no decorations, above the others (menus)
    bool acceptDrops = false;
    NativeWindow owner = 0;   // top-level only: the window it belongs to (a dialog's owner)
    // Top-level only: a dialog of fixed size, modal for its owner, placed in
    // the middle of the owner (of the screen without one; `area` gives only
    // the size then) and given the keyboard focus once it is shown.
    bool dialog = false;
};

// Which events dispatchEvents hands on: all of those that had arrived when
// the call began, or only those that keep the window drawn and alive
// (exposures and the window's destruction), as a call from inside the
// handling of another event needs; the others wait for the next full dispatch.
enum class EventScope { All, PaintOnly };

class Window {
public:
    virtual ~Window() = default;  // destroys the native window unless it is gone already

    virtual NativeWindow handle() const = 0;
    // False once the native window was destroyed from outside.
    virtual bool isAlive() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;

    // What is drawn on the window goes to this surface (its size is the
    // window's); present() puts its damaged area on the screen.
    virtual PixelSurface& surface() = 0;
    virtual void present() = 0;

    virtual PointerState pointer() = 0;
    // The PointerBits that came with the pointer event being handed on (a
    // press, a release, a move): the buttons as they are once it happened and
    // the modifiers as they were then, however long the event waited for the
    // host's idle call. Outside such an event: pointer().buttons.
    virtual int eventButtons() = 0;
    // The window's top-left corner on the screen.
    virtual Point screenOrigin() = 0;

    virtual void dispatchEvents(EventScope scope) = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void moveTo(Point position) = 0;

    // Pointer and keyboard go to this window alone until released (an open
    // popup menu sees the click outside it that closes it); false when refused.
    virtual bool grabInput() = 0;
    virtual void releaseInput() = 0;
    virtual void setCursor(PointerShape shape) = 0;
    // A two-colour cursor: pixels of the key colour are transparent, black ones
    // black, all others white.
    virtual void setCursorImage(const PixelSurface& image, Pixel key, Point hotSpot) = 0;
    // Moves the pointer to a point of this window.
    virtual void warpPointer(Point position) = 0;
};

// A back-end: makes windows.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // None when the window cannot be made (no display, unknown parent).
    virtual std::unique_ptr<Window> createWindow(const WindowOptions& options, WindowListener* listener) = 0;
};

// The back-end in use: X11 unless one was chosen with useWindowSystem.
WindowSystem& windowSystem();
// Chooses the back-end for the windows made from now on (nullptr: back to X11).
// The chosen object must outlive those windows.
void useWindowSystem(WindowSystem* system);

// Window classes, counted as the editors register and unregister them: the
// first frame of a class registers it, the last one to go unregisters it.
// Each loaded copy of a library has its own count and its own class name.
// Both return the use count after the change. Any thread (the count is kept
// under a lock for editors on several user-interface threads).
int registerWindowClass(const std::string& name);
int unregisterWindowClass(const std::string& name);
int windowClassUseCount(const std::string& name);

// "Plugin" and the load address of the library this code is linked into, in
// lower-case hexadecimal of at least eight digits: a class name of its own for
// each loaded copy.
std::string moduleWindowClassName();
std::uintptr_t moduleAddress();

}  // namespace platform
