/*
 * Runs a popup menu as a modal loop on its own X11 connection and returns the chosen value, or -1.
 * The tracker holds the state of the menu; the session turns X events into calls on it, and a
 * changed revision number tells when the panel windows must be brought in line. The first panel
 * has to be viewable before the grabs are tried. Until the pointer grab succeeds, the pointer is
 * followed by polling, afterwards by events.
 */
#include "platform/x11_popup_menu.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/menu_tracker.h"
#include "platform/text_renderer.h"
#include "platform/x11_errors.h"
#include "platform/x11_visual.h"

namespace platform {

namespace {

constexpr int kFontPixels = 13;
// Both the least time between two whileOpen calls and the longest sleep of the loop once the
// pointer is grabbed.
constexpr int kWhileOpenMs = 50;
// The same number limits the looks for the first panel (60 times 5 ms, about 300 ms) and the loop
// passes without a pointer grab.
constexpr int kGrabAttempts = 60;  // 5 ms apart: another client may hold a grab for a moment
constexpr int kReleaseWaitMs = 500;
// Pointer events may go to another window until the grab succeeds, so the loop wakes after at most
// this time to ask for the position.
constexpr int kPollWhileHeldMs = 8;

// One panel's window and the image it is drawn from.
class PanelWindow {
public:
    PanelWindow(Display* connection, Visual* visual, int depth, Colormap colormap, const Rect& place)
        : display(connection), surface(place.width(), place.height()), area(place), layout(visual) {
        XSetWindowAttributes attributes{};
        // The window manager leaves such a window where it is put and gives it no frame.
        attributes.override_redirect = True;
        attributes.save_under = True;
        attributes.background_pixel = 0;
        attributes.border_pixel = 0;
        attributes.colormap = colormap;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                KeyPressMask | StructureNotifyMask;
        // XCreateWindow hands out an id before the server has answered, so a refusal shows only
        // after the XSync in run().
        window = XCreateWindow(display, DefaultRootWindow(display), area.left, area.top, unsigned(area.width()),
                               unsigned(area.height()), 0, depth, InputOutput, visual,
                               CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWBorderPixel | CWColormap |
                                   CWEventMask,
                               &attributes);
        if (!window) return;
        XClassHint hint;
        char name[] = "PluginMenu";
        hint.res_name = name;
        hint.res_class = name;
        XSetClassHint(display, window, &hint);
        // Compositors and tools learn what kind of window this is.
        const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
        const Atom popupMenu = XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
        // Format 32 data is passed as an array of C long, whatever its size; an Atom is an
        // unsigned long and fits.
        XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&popupMenu), 1);
        gc = XCreateGC(display, window, 0, nullptr);
        pixels.resize(std::size_t(area.width()) * std::size_t(area.height()));
        // The image points into pixels, so the vector is sized first and must not be resized while
        // the image lives. Rows have no padding: a panel 200 wide has 800 bytes a row.
        image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, reinterpret_cast<char*>(pixels.data()),
                             unsigned(area.width()), unsigned(area.height()), 32, area.width() * 4);
        // present() writes 32-bit values. With another pixel size the image is dropped and
        // present() does nothing.
        if (image && image->bits_per_pixel != 32) {
            image->data = nullptr;
            XDestroyImage(image);
            image = nullptr;
        }
        XMapRaised(display, window);
    }
    ~PanelWindow() {
        if (image) {
            image->data = nullptr;  // the pixels are ours
            XDestroyImage(image);
        }
        if (gc) XFreeGC(display, gc);
        if (window) XDestroyWindow(display, window);
    }
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;

    ::Window handle() const { return window; }
    const Rect& place() const { return area; }
    // Asks the server, because mapping is done only when it has dealt with the request. A grab on
    // a window that is not viewable is refused.
    bool isViewable() const {
        XWindowAttributes attributes;
        return window && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // Paints the level anew from the tracker. After an exposure the last picture is still right,
    // so present() alone is enough there.
    void draw(const MenuTracker& tracker, int level) {
        tracker.paintLevel(level, surface);
        present();
    }
    // Converts and sends the whole surface. The request may stay in Xlib's buffer until the next
    // flush, which syncPanels() does once for all panels.
    void present() {
        if (!image) return;
        for (int y = 0; y < surface.height(); ++y) {
            const Pixel* from = surface.row(y);
            std::uint32_t* to = pixels.data() + std::size_t(y) * std::size_t(surface.width());
            for (int x = 0; x < surface.width(); ++x) to[x] = layout.convert(from[x]);
        }
        XPutImage(display, window, gc, image, 0, 0, 0, 0, unsigned(surface.width()), unsigned(surface.height()));
    }

private:
    Display* display;
    ::Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    PixelSurface surface;
    std::vector<std::uint32_t> pixels;
    Rect area;
    PixelLayout layout;
};

// False leaves key unset, and the caller then tries the stroke as a character. Space counts as
// Enter, so it does not reach the tracker as a character.
bool keyFor(KeySym symbol, MenuKey& key) {
    switch (symbol) {
        case XK_Up: case XK_KP_Up: key = MenuKey::Up; return true;
        case XK_Down: case XK_KP_Down: key = MenuKey::Down; return true;
        case XK_Left: case XK_KP_Left: key = MenuKey::Left; return true;
        case XK_Right: case XK_KP_Right: key = MenuKey::Right; return true;
        case XK_Home: case XK_KP_Home: key = MenuKey::Home; return true;
        case XK_End: case XK_KP_End: key = MenuKey::End; return true;
        case XK_Return: case XK_KP_Enter: case XK_space: key = MenuKey::Enter; return true;
        case XK_Escape: key = MenuKey::Escape; return true;
        default: return false;
    }
}

bool buttonFor(unsigned int number, MouseButton& button) {
    switch (number) {
        case Button1: button = MouseButton::Left; return true;
        case Button2: button = MouseButton::Middle; return true;
        case Button3: button = MouseButton::Right; return true;
        default: return false;  // the wheel
    }
}

class X11Menus : public PopupMenuSystem {
public:
    int track(const Menu& menu, const PopupRequest& request) override;
};

// One open menu, from its first panel to the release of the grabs. It keeps a reference to the
// request, which therefore has to outlive it.
class MenuSession {
public:
    MenuSession(Display* connection, const Menu& menu, const PopupRequest& request, const Font* font);
    ~MenuSession();
    int run();

private:
    void syncPanels();
    bool waitUntilViewable();
    void tryToGrab();
    bool queryPointer(Point& at, unsigned int& buttons);
    void followUngrabbedPointer();
    void handle(XEvent& event);
    void swallowRelease();

    Display* display;
    const PopupRequest& request;
    MenuTracker tracker;
    // Filled in by run() before the first panel is made. A colormap made for it is freed after the
    // panels that use it.
    X11Visual drawing;
    std::vector<std::unique_ptr<PanelWindow>> panels;
    // The tracker revision that the panels show. It starts at the largest unsigned value, so that
    // a revision counted from a low number is a change at the first syncPanels().
    unsigned drawnRevision = ~0u;
    bool pointerGrabbed = false;
    bool keyboardGrabbed = false;
    bool cancelledByPress = false;
    // Mouse buttons down at the last poll, as X state bits. It is no longer updated once the
    // pointer is grabbed, when releases come as events.
    unsigned int heldButtons = 0;
    Point lastPolled;
};

// The default screen as one rectangle; monitors joined into one X screen are not told apart.
Rect screenOf(Display* display) {
    const int screen = DefaultScreen(display);
    return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

MenuSession::MenuSession(Display* connection, const Menu& menu, const PopupRequest& popup, const Font* font)
    : display(connection), request(popup), tracker(menu, popup, screenOf(connection), font) {}

MenuSession::~MenuSession() {
    // The trap of run() is gone by now, so the requests here need their own. The XSync at the end
    // brings in their errors while it is still set.
    X11ErrorTrap trap(display);
    if (pointerGrabbed) XUngrabPointer(display, CurrentTime);
    if (keyboardGrabbed) XUngrabKeyboard(display, CurrentTime);
    panels.clear();
    if (drawing.ownColormap) XFreeColormap(display, drawing.colormap);
    XSync(display, False);
}

void MenuSession::syncPanels() {
    if (drawnRevision == tracker.revision()) return;
    drawnRevision = tracker.revision();
    // Panels that closed or moved go; new ones come; every open one is drawn again.
    const std::size_t open = std::size_t(tracker.levelCount());
    // Panels are kept from the front as long as their place is the same. With panels at A, B, C
    // and levels now at A, D, keep is 1: the windows of B and C go, and D gets a new one.
    std::size_t keep = 0;
    while (keep < panels.size() && keep < open && panels[keep]->place() == tracker.levelArea(int(keep))) ++keep;
    panels.resize(keep);
    while (panels.size() < open) {
        const int level = int(panels.size());
        panels.push_back(std::make_unique<PanelWindow>(display, drawing.visual, drawing.depth, drawing.colormap,
                                                        tracker.levelArea(level)));
    }
    for (std::size_t level = 0; level < panels.size(); ++level) panels[level]->draw(tracker, int(level));
    XFlush(display);
}

bool MenuSession::waitUntilViewable() {
    // The first look comes without a wait. The limit keeps a window that never appears from
    // hanging the caller.
    for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
        if (!panels.empty() && panels.front()->isViewable()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Can be called repeatedly, as a grab already held is not asked for again. It needs a panel, which
// waitUntilViewable() has made sure of before the loop.
void MenuSession::tryToGrab() {
    ::Window on = panels.front()->handle();
    if (!keyboardGrabbed)
        keyboardGrabbed = XGrabKeyboard(display, on, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!pointerGrabbed) {
        const unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        // With owner_events True, events over our panels go to the panel under the pointer and
        // others to the first panel. handle() passes on root coordinates, so both mean the same to
        // the tracker.
        pointerGrabbed =
            XGrabPointer(display, on, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
}

// False when the pointer is on another screen; at and buttons then keep their values.
bool MenuSession::queryPointer(Point& at, unsigned int& buttons) {
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, x = 0, y = 0;
    unsigned int state = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &x, &y, &state)) return false;
    at = {rx, ry};
    buttons = state & (Button1Mask | Button2Mask | Button3Mask);
    return true;
}

void MenuSession::followUngrabbedPointer() {
    // The button that opened the menu is still held, so the window it was
    // pressed in keeps the pointer until it is released: the pointer is
    // followed by asking the server, and the release is seen as the buttons go up.
    Point at;
    unsigned int buttons = 0;
    if (!queryPointer(at, buttons)) return;
    if (at != lastPolled) tracker.pointerMoved(at);
    lastPolled = at;
    // Buttons that were down before and are not now. Left and right held give 0x500; with only
    // right left (0x400), 0x500 & ~0x400 is 0x100, the release of the left one.
    const unsigned int released = heldButtons & ~buttons;
    if (released & Button1Mask) tracker.buttonReleased(MouseButton::Left, at);
    if (released & Button2Mask) tracker.buttonReleased(MouseButton::Middle, at);
    if (released & Button3Mask) tracker.buttonReleased(MouseButton::Right, at);
    heldButtons = buttons;
}

void MenuSession::handle(XEvent& event) {
    switch (event.type) {
        case Expose:
            // The count tells how many exposures of this window still follow. The whole panel is
            // sent again, so once for the last is enough.
            if (event.xexpose.count != 0) break;
            for (std::size_t level = 0; level < panels.size(); ++level)
                if (panels[level]->handle() == event.xexpose.window) panels[level]->present();
            break;
        case MotionNotify: {
            // Only the newest position counts.
            XEvent newer;
            while (XCheckTypedEvent(display, MotionNotify, &newer)) event = newer;
            tracker.pointerMoved({event.xmotion.x_root, event.xmotion.y_root});
            break;
        }
        case ButtonPress: {
            MouseButton button;
            if (!buttonFor(event.xbutton.button, button)) break;
            tracker.buttonPressed(button, {event.xbutton.x_root, event.xbutton.y_root});
            // Only a press that cancels sets this. A menu closed by a key or by a choice has no
            // outside click whose release must be caught.
            if (tracker.state() == MenuTracker::State::Cancelled) cancelledByPress = true;
            break;
        }
        case ButtonRelease: {
            MouseButton button;
            if (buttonFor(event.xbutton.button, button))
                tracker.buttonReleased(button, {event.xbutton.x_root, event.xbutton.y_root});
            break;
        }
        case KeyPress: {
            char text[8] = {};
            KeySym symbol = NoSymbol;
            // The text is Latin-1, whose codes are also Unicode's, so a byte such as 0xE9 can be
            // passed on as it is. Control characters, such as 0x01 from Ctrl+A, are dropped by the
            // test against 0x20.
            const int length = XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
            MenuKey key;
            if (keyFor(symbol, key))
                tracker.keyPressed(key);
            else if (length == 1 && static_cast<unsigned char>(text[0]) >= 0x20)
                tracker.keyPressed(MenuKey::Character, char32_t(static_cast<unsigned char>(text[0])));
            break;
        }
        default:
            break;
    }
}

void MenuSession::swallowRelease() {
    // The click outside that closed the menu ends while the grab still holds,
    // so its release reaches no other window either.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReleaseWaitMs);
    while (std::chrono::steady_clock::now() < until) {
        XEvent event;
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (event.type == ButtonRelease) return;
        }
        ::Window root = 0, child = 0;
        int rx = 0, ry = 0, x = 0, y = 0;
        unsigned int state = 0;
        // The release may have been read before this method began. A state without any button down
        // then ends the wait.
        if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &x, &y, &state) &&
            !(state & (Button1Mask | Button2Mask | Button3Mask)))
            return;
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, 10);
    }
}

int MenuSession::run() {
    // Covers the whole loop, calls to whileOpen included, so an X error on this connection is
    // recorded instead of ending the process.
    X11ErrorTrap trap(display);
    if (!tracker.isOpen() || !chooseX11Visual(display, drawing)) return -1;
    syncPanels();
    // Waits for the server's answers about the new windows, so that failed() can speak for them.
    XSync(display, False);
    if (trap.failed() || !waitUntilViewable()) return -1;
    Point start;
    // The buttons held now are what the first poll is compared with. Without them, a release
    // before that poll would go unnoticed.
    if (queryPointer(start, heldButtons)) {
        tracker.setStartPointer(start);
        lastPolled = start;
    }
    // Counts only passes with no button held: a hold by the window that was pressed ends with the
    // release, so it is waited for without limit.
    int ungrabbedPasses = 0;
    auto lastHook = std::chrono::steady_clock::now();
    while (tracker.isOpen()) {
        if (!pointerGrabbed) {
            followUngrabbedPointer();
            tryToGrab();
            // The release that ended the other window's hold comes before our
            // grab: one more look, so it is not missed.
            if (pointerGrabbed) followUngrabbedPointer();
            // Without any button held, a grab that cannot be had means another
            // program holds the pointer: the menu could never be closed by a click.
            if (!pointerGrabbed && heldButtons == 0 && ++ungrabbedPasses > kGrabAttempts) return -1;
        } else if (!keyboardGrabbed) {
            // A missing keyboard grab does not end the menu, since the pointer can still work it.
            // It is tried again on each pass.
            tryToGrab();
        }
        // isOpen() is asked before each event, so those after the one that closed the menu stay in
        // the queue, where swallowRelease() can find the release.
        while (tracker.isOpen() && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
        if (!tracker.isOpen()) break;
        syncPanels();
        const auto now = std::chrono::steady_clock::now();
        // The time is measured from the last call, so events that wake the loop early do not make
        // the calls more frequent.
        if (request.whileOpen && now - lastHook >= std::chrono::milliseconds(kWhileOpenMs)) {
            lastHook = now;
            request.whileOpen();
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, pointerGrabbed ? kWhileOpenMs : kPollWhileHeldMs);
    }
    if (cancelledByPress) swallowRelease();
    return tracker.state() == MenuTracker::State::Chosen ? tracker.chosen() : -1;
}

int X11Menus::track(const Menu& menu, const PopupRequest& request) {
    // One font for all menus, opened at the first one and kept until the process ends.
    static const std::unique_ptr<Font> font = Font::open("Sans", kFontPixels);
    Display* display = openX11Display();
    if (!display) return -1;
    int result = -1;
    {
        // The inner block destroys the session before the connection is closed, because its
        // destructor still sends requests.
        MenuSession session(display, menu, request, font.get());
        result = session.run();
    }
    closeX11Display(display);
    return result;
}

}  // namespace

PopupMenuSystem& x11PopupMenuSystem() {
    static X11Menus system;
    return system;
}

}  // namespace platform
