#include "platform/x11_popup_menu.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/menu_tracker.h"
#include "platform/text_renderer.h"
#include "platform/x11_errors.h"
#include "platform/x11_visual.h"

namespace platform {

namespace {

constexpr int kAppearMs = 300;      // the first panel must be viewable by then
constexpr int kGrabAttempts = 60;  // idle calls: another client may hold a grab for a moment
constexpr int kReleaseWaitMs = 500;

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

// The default screen as one rectangle; monitors joined into one X screen are not told apart.
Rect screenOf(Display* display) {
    const int screen = DefaultScreen(display);
    return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

// One open menu on a connection of its own. Each idle call handles what
// arrived and returns: the menu waits for its first panel to be viewable,
// follows the pointer (asking the server while the button that opened it is
// still held by the window it was pressed in, from the events once its grab
// holds), and after a click outside closed it, keeps the grab until that
// click's release so that the release reaches no other window either.
class X11OpenMenu : public OpenMenu {
public:
    X11OpenMenu(Display* connection, const Menu& menu, const PopupRequest& request, const Font* font);
    ~X11OpenMenu() override;
    bool idle() override;
    int chosen() const override { return result; }

private:
    enum class Phase { Appearing, Open, SwallowingRelease, Closed };
    using Clock = std::chrono::steady_clock;

    void start();
    void followPointer();
    void syncPanels();
    void tryToGrab();
    bool queryPointer(Point& at, unsigned int& buttons);
    void followUngrabbedPointer();
    void handle(XEvent& event);
    bool releaseSwallowed();
    void finish(int identifier);

    Display* display;
    Menu items;  // the tracker's levels point into it
    MenuTracker tracker;
    X11Visual drawing;
    bool drawingChosen = false;
    std::vector<std::unique_ptr<PanelWindow>> panels;
    unsigned drawnRevision = ~0u;
    Phase phase = Phase::Appearing;
    Clock::time_point phaseStarted = Clock::now();
    int ungrabbedPasses = 0;
    bool pointerGrabbed = false;
    bool keyboardGrabbed = false;
    bool cancelledByPress = false;
    unsigned int heldButtons = 0;
    Point lastPolled;
    int result = -1;
};

X11OpenMenu::X11OpenMenu(Display* connection, const Menu& menu, const PopupRequest& request, const Font* font)
    : display(connection), items(menu), tracker(items, request, screenOf(connection), font) {
    start();
}

X11OpenMenu::~X11OpenMenu() {
    {
        // On a connection that broke, Xlib only frees what it holds for these.
        X11ErrorTrap trap(display);
        if (pointerGrabbed) XUngrabPointer(display, CurrentTime);
        if (keyboardGrabbed) XUngrabKeyboard(display, CurrentTime);
        panels.clear();
        if (drawingChosen && drawing.ownColormap) XFreeColormap(display, drawing.colormap);
        XSync(display, False);
    }
    closeX11Display(display);
}

void X11OpenMenu::finish(int identifier) {
    result = identifier;
    phase = Phase::Closed;
    X11ErrorTrap trap(display);
    if (trap.connectionLost()) return;
    // Off the screen at once; the connection goes with the object.
    if (pointerGrabbed) XUngrabPointer(display, CurrentTime);
    if (keyboardGrabbed) XUngrabKeyboard(display, CurrentTime);
    pointerGrabbed = keyboardGrabbed = false;
    panels.clear();
    XFlush(display);
}

void X11OpenMenu::start() {
    X11ErrorTrap trap(display);
    drawingChosen = tracker.isOpen() && chooseX11Visual(display, drawing);
    if (!drawingChosen) {
        finish(-1);
        return;
    }
    syncPanels();
    XSync(display, False);
    if (trap.failed()) finish(-1);
}

void X11OpenMenu::syncPanels() {
    if (drawnRevision == tracker.revision()) return;
    drawnRevision = tracker.revision();
    // Panels that closed or moved go; new ones come; every open one is drawn again.
    const std::size_t open = std::size_t(tracker.levelCount());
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

void X11OpenMenu::tryToGrab() {
    ::Window on = panels.front()->handle();
    if (!keyboardGrabbed)
        keyboardGrabbed = XGrabKeyboard(display, on, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!pointerGrabbed) {
        const unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        pointerGrabbed =
            XGrabPointer(display, on, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
}

bool X11OpenMenu::queryPointer(Point& at, unsigned int& buttons) {
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, x = 0, y = 0;
    unsigned int state = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &x, &y, &state)) return false;
    at = {rx, ry};
    buttons = state & (Button1Mask | Button2Mask | Button3Mask);
    return true;
}

void X11OpenMenu::followUngrabbedPointer() {
    // The button that opened the menu is still held, so the window it was
    // pressed in keeps the pointer until it is released: the pointer is
    // followed by asking the server, and the release is seen as the buttons go up.
    Point at;
    unsigned int buttons = 0;
    if (!queryPointer(at, buttons)) return;
    if (at != lastPolled) tracker.pointerMoved(at);
    lastPolled = at;
    const unsigned int released = heldButtons & ~buttons;
    if (released & Button1Mask) tracker.buttonReleased(MouseButton::Left, at);
    if (released & Button2Mask) tracker.buttonReleased(MouseButton::Middle, at);
    if (released & Button3Mask) tracker.buttonReleased(MouseButton::Right, at);
    heldButtons = buttons;
}

void X11OpenMenu::handle(XEvent& event) {
    switch (event.type) {
        case Expose:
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

bool X11OpenMenu::releaseSwallowed() {
    XEvent event;
    for (int queued = XEventsQueued(display, QueuedAfterReading); queued > 0; --queued) {
        XNextEvent(display, &event);
        if (event.type == ButtonRelease) return true;
    }
    Point at;
    unsigned int buttons = 0;
    return queryPointer(at, buttons) && buttons == 0;
}

bool X11OpenMenu::idle() {
    if (phase == Phase::Closed) return false;
    X11ErrorTrap trap(display);
    if (trap.connectionLost()) {
        phase = Phase::Closed;  // the server went away: nothing was chosen
        result = -1;
        return false;
    }
    const auto elapsed = Clock::now() - phaseStarted;
    if (phase == Phase::Appearing) {
        if (panels.empty() || !panels.front()->isViewable()) {
            if (elapsed > std::chrono::milliseconds(kAppearMs)) finish(-1);
            return phase != Phase::Closed;
        }
        if (queryPointer(lastPolled, heldButtons)) tracker.setStartPointer(lastPolled);
        phase = Phase::Open;
        phaseStarted = Clock::now();
    }
    if (phase == Phase::Open) {
        followPointer();
        if (tracker.isOpen()) return true;
        if (!cancelledByPress) {
            finish(tracker.state() == MenuTracker::State::Chosen ? tracker.chosen() : -1);
            return false;
        }
        panels.clear();  // gone from the screen; the grab stays until the release
        XFlush(display);
        phase = Phase::SwallowingRelease;
        phaseStarted = Clock::now();
        return true;
    }
    // The click outside that closed the menu: its release, or enough waiting.
    if (releaseSwallowed() || Clock::now() - phaseStarted > std::chrono::milliseconds(kReleaseWaitMs)) finish(-1);
    return phase != Phase::Closed;
}

void X11OpenMenu::followPointer() {
    if (!pointerGrabbed) {
        followUngrabbedPointer();
        tryToGrab();
        // The release that ended the other window's hold comes before our
        // grab: one more look, so it is not missed.
        if (pointerGrabbed) followUngrabbedPointer();
        // Without any button held, a grab that cannot be had means another
        // program holds the pointer: the menu could never be closed by a click.
        if (!pointerGrabbed && heldButtons == 0 && ++ungrabbedPasses > kGrabAttempts) {
            finish(-1);
            return;
        }
    } else if (!keyboardGrabbed) {
        tryToGrab();
    }
    // What was queued when the call began: a steady stream of events never keeps the call going.
    for (int queued = XEventsQueued(display, QueuedAfterReading); queued > 0 && tracker.isOpen(); --queued) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    if (tracker.isOpen()) syncPanels();
}

class X11Menus : public PopupMenuSystem {
public:
    std::unique_ptr<OpenMenu> open(const Menu& menu, const PopupRequest& request) override {
        const Font* font = menuFont(request.scale);
        Display* display = openX11Display();
        if (!display) return nullptr;
        return std::make_unique<X11OpenMenu>(display, menu, request, font);
    }
};

}  // namespace

PopupMenuSystem& x11PopupMenuSystem() {
    static X11Menus system;
    return system;
}

}  // namespace platform
