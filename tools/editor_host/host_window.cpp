/*
 * Opens a top-level X11 window on a private display connection, reads back what the screen shows
 * and plays pointer, button and key input through XTest. Positions given relative to the window
 * are turned into screen positions through its current origin, and pixels are then read from the
 * root window. Input calls end by waiting for the server, so a later step finds the earlier one
 * already handled there. The window can be destroyed before the object, while the connection lasts
 * until the destructor.
 */
#include "host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace editorhost {

namespace {
// At 5 ms a pass this comes to at least 2 seconds; when it runs out, the window is returned all
// the same.
constexpr int kMapPatience = 400;  // passes of 5 ms before giving up on the window being shown

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

// XQueryTree lists children from bottom to top, and that order is kept. A failed query gives an
// empty list; the array Xlib allocates is freed here.
std::vector<std::uintptr_t> childrenOf(Display* display, ::Window of) {
    ::Window root = 0, parent = 0, *list = nullptr;
    unsigned int count = 0;
    std::vector<std::uintptr_t> found;
    if (XQueryTree(display, of, &root, &parent, &list, &count))
        for (unsigned int i = 0; i < count; ++i) found.push_back(list[i]);
    if (list) XFree(list);
    return found;
}

// Copies the image into rows without padding: with w = 3, the pixel at x = 2, y = 1 goes to index
// 1 * 3 + 2 = 5. The mask clears whatever the server leaves above the 24 colour bits. An empty
// area or a failed read gives an empty vector.
std::vector<Pixel> readImage(Display* display, ::Window from, int left, int top, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    XImage* image = XGetImage(display, from, left, top, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<Pixel> pixels(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = Pixel(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixels;
}
}  // namespace

std::unique_ptr<HostWindow> HostWindow::open(int width, int height, const std::string& title) {
    if (width <= 0 || height <= 0) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    int event = 0, error = 0, major = 0, minor = 0;
    // Checked before any window exists, so failure only has the connection to close.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    // From here the object owns the connection, and its destructor closes it.
    std::unique_ptr<HostWindow> host(new HostWindow);
    host->display = display;
    host->windowWidth = width;
    host->windowHeight = height;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    // As a host's window does: its shortcuts come from key presses over it.
    attributes.event_mask = StructureNotifyMask | KeyPressMask;
    const ::Window w = XCreateWindow(display, RootWindow(display, screen), 40, 40, unsigned(width),
                                     unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWBackPixel | CWEventMask, &attributes);
    host->window = w;
    XStoreName(display, w, title.c_str());
    XMapRaised(display, w);
    XSync(display, False);
    // Mapping is asynchronous and a window manager may delay it. The check never blocks, which is
    // what lets the loop give up; MapNotify arrives because StructureNotifyMask was selected.
    for (int i = 0; i < kMapPatience; ++i) {
        XEvent shown;
        if (XCheckTypedWindowEvent(display, w, MapNotify, &shown)) break;
        pause();
    }
    return host;
}

HostWindow::~HostWindow() {
    destroy();
    if (display) XCloseDisplay(display);
}

// Clearing the id makes a second call, such as the destructor's, do nothing. The connection stays
// open, so the screen can still be read afterwards.
void HostWindow::destroy() {
    if (!window) return;
    XDestroyWindow(display, ::Window(window));
    XSync(display, False);
    window = 0;
}

std::vector<std::uintptr_t> HostWindow::children() {
    return window ? childrenOf(display, ::Window(window)) : std::vector<std::uintptr_t>{};
}

std::vector<std::uintptr_t> HostWindow::topLevelWindows() { return childrenOf(display, DefaultRootWindow(display)); }

std::vector<platform::Rect> HostWindow::popupAreas() {
    std::vector<platform::Rect> areas;
    for (std::uintptr_t id : topLevelWindows()) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, ::Window(id), &attributes)) continue;
        // Override-redirect marks windows that bypass the window manager; those not currently
        // viewable are left out.
        if (attributes.map_state != IsViewable || !attributes.override_redirect) continue;
        areas.push_back({attributes.x, attributes.y, attributes.x + attributes.width, attributes.y + attributes.height});
    }
    return areas;
}

// With the window's origin at 40,40, asking for 10,5 reads the screen from 50,45.
std::vector<Pixel> HostWindow::grab(int left, int top, int w, int h) {
    if (!window) return {};
    XSync(display, False);
    const Point at = origin();
    return grabScreen(at.x + left, at.y + top, w, h);
}

// The fallback has bits set above the low 24, which readImage clears, so a failed read cannot be
// mistaken for a colour.
Pixel HostWindow::pixel(int x, int y) {
    const std::vector<Pixel> one = grab(x, y, 1, 1);
    return one.empty() ? 0xDEADBEEF : one[0];
}

std::vector<Pixel> HostWindow::grabScreen(int left, int top, int w, int h) {
    XSync(display, False);
    // The root window shows whatever lies on top: the editor, and a popup above it.
    return readImage(display, DefaultRootWindow(display), left, top, w, h);
}

// Asks the server each time rather than remembering the position requested in open, since a window
// manager may place or move the window elsewhere.
Point HostWindow::origin() {
    if (!window) return {};
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, ::Window(window), DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y};
}

void HostWindow::movePointer(Point inWindow) {
    const Point at = origin();
    XTestFakeMotionEvent(display, DefaultScreen(display), at.x + inWindow.x, at.y + inWindow.y, CurrentTime);
    sync();
}

// Acts wherever the pointer is at that moment, so movePointer has to come first.
void HostWindow::press(int button) {
    XTestFakeButtonEvent(display, unsigned(button), True, CurrentTime);
    sync();
}

void HostWindow::release(int button) {
    XTestFakeButtonEvent(display, unsigned(button), False, CurrentTime);
    sync();
}

void HostWindow::click(Point inWindow, int button) {
    movePointer(inWindow);
    press(button);
    release(button);
}

// A name that is unknown, or that no key of the current layout produces, sends nothing. Only the
// key itself is played: "A" presses the same key as "a", and Shift must be held by a separate
// call.
void HostWindow::key(const char* keysymName, bool down) {
    const KeySym symbol = XStringToKeysym(keysymName);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) return;
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    sync();
}

// False keeps events already queued, so key presses waiting for keysReceived survive the wait.
void HostWindow::sync() { XSync(display, False); }

std::vector<std::string> HostWindow::keysReceived() {
    sync();
    std::vector<std::string> keys;
    XEvent event;
    // Takes key presses off the queue without blocking and leaves the window's other events there.
    while (XCheckWindowEvent(display, ::Window(window), KeyPressMask, &event)) {
        // Index 0 is the key's unshifted symbol, so Shift with the A key is reported as "a".
        const KeySym symbol = XLookupKeysym(&event.xkey, 0);
        const char* name = symbol == NoSymbol ? nullptr : XKeysymToString(symbol);
        keys.push_back(name ? name : "?");
    }
    return keys;
}

}  // namespace editorhost
