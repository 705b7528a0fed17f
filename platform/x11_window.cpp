/*
 * Presents a native X11 window behind the platform's Window interface. Callers draw into a back
 * buffer in memory, and present() copies its damaged part to the server, through shared memory
 * when the server can attach it and with XPutImage otherwise. Events are pulled: dispatchEvents()
 * reads the connection, handle() turns X events into WindowListener calls, and exposures gather in
 * one rectangle until a series ends. The window owns its connection and closes it last. Once the
 * window is destroyed or the connection breaks, alive goes false, the listener hears of it, and
 * drawing, grabbing and cursor calls do nothing.
 */
#include "platform/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/x11_drop.h"
#include "platform/x11_errors.h"
#include "platform/x11_visual.h"

namespace platform {

namespace {

// The server fills newly exposed parts with this until present() runs. It is in our 0x00RRGGBB
// form, so it goes through layout.convert before the server sees it.
constexpr unsigned long kButtonFaceGrey = 0xF0F0F0;
// StructureNotifyMask brings the MapNotify that gives a dialog its focus and the DestroyNotify
// that ends alive; without it, a window destroyed along with its parent would go unnoticed.
constexpr long kPointerEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                   EnterWindowMask | LeaveWindowMask | StructureNotifyMask;
// Only our own top-level windows (dialogs) take keys: an editor inside the
// host's window selects none, so the keys go on to the host's window and its
// shortcuts keep working while the pointer is over the editor.
constexpr long kKeyEventMask = KeyPressMask | KeyReleaseMask;

// The state bit that belongs to a button number. Wheel buttons 4 and 5 give 0, so adding or
// removing their bit leaves the state as it was.
unsigned int buttonMask(unsigned int button) {
    switch (button) {
        case Button1: return Button1Mask;
        case Button2: return Button2Mask;
        case Button3: return Button3Mask;
        default: return 0;
    }
}

// Translates X's state word to our own bits: Button1Mask | ShiftMask becomes kLeftButton |
// kShiftKey. Bits with no counterpart here, such as Caps Lock, are dropped. Mod1 counts as Alt,
// which is the usual mapping.
int pointerBits(unsigned int state) {
    int bits = 0;
    if (state & Button1Mask) bits |= kLeftButton;
    if (state & Button2Mask) bits |= kMiddleButton;
    if (state & Button3Mask) bits |= kRightButton;
    if (state & ShiftMask) bits |= kShiftKey;
    if (state & ControlMask) bits |= kControlKey;
    if (state & Mod1Mask) bits |= kAltKey;
    return bits;
}

// Fills key and character independently: the space bar sets both, a letter only the character, an
// arrow only the key. Ctrl+A yields the control code 0x01, which is below 0x20, so it arrives with
// kControlKey and no character.
KeyStroke keyFrom(XKeyEvent& event) {
    KeyStroke key;
    key.modifiers = pointerBits(event.state) & (kShiftKey | kControlKey | kAltKey);
    char text[8] = {};
    KeySym symbol = NoSymbol;
    // The text is not null-terminated, so only the returned length tells how much of it is valid.
    const int length = XLookupString(&event, text, sizeof text, &symbol, nullptr);
    switch (symbol) {
        case XK_Escape: key.key = Key::Escape; break;
        case XK_Return: case XK_KP_Enter: key.key = Key::Return; break;
        case XK_Tab: key.key = Key::Tab; break;
        case XK_BackSpace: key.key = Key::Backspace; break;
        case XK_space: key.key = Key::Space; break;
        // The keypad symbols appear when Num Lock is off. With it on, the same key gives XK_KP_8,
        // which falls to the default case and arrives as the character '8'.
        case XK_Up: case XK_KP_Up: key.key = Key::Up; break;
        case XK_Down: case XK_KP_Down: key.key = Key::Down; break;
        case XK_Left: case XK_KP_Left: key.key = Key::Left; break;
        case XK_Right: case XK_KP_Right: key.key = Key::Right; break;
        case XK_Home: key.key = Key::Home; break;
        case XK_End: key.key = Key::End; break;
        case XK_Page_Up: key.key = Key::PageUp; break;
        case XK_Page_Down: key.key = Key::PageDown; break;
        default: break;
    }
    // Latin-1 text from XLookupString; anything else has no character here.
    if (length == 1 && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F)
        key.character = static_cast<unsigned char>(text[0]);
    return key;
}

// The shared-memory extension's first use on each connection, one thread at
// a time: libXext makes its record of the extension on the first use in the
// process without a lock, and two editors opening on two threads at once
// would both make one.
bool queryShm(Display* display, int& major, int& minor, Bool& pixmaps) {
    static std::mutex firstUse;
    std::lock_guard<std::mutex> hold(firstUse);
    return XShmQueryVersion(display, &major, &minor, &pixmaps) != 0;
}

// XCheckIfEvent asks this about each queued event. Those it declines stay queued in their order
// for a later full dispatch. DestroyNotify is let through so that even a paint-only pass learns
// that the window is gone. Xlib forbids calling its functions from a predicate.
Bool predicatePaintOnly(Display*, XEvent* event, XPointer arg) {
    const ::Window window = *reinterpret_cast<::Window*>(arg);
    if (event->type == Expose) return event->xexpose.window == window ? True : False;
    if (event->type == DestroyNotify) return event->xdestroywindow.window == window ? True : False;
    return False;
}

// The middle of the owner window, or of the screen without one, kept on the screen.
Rect placeDialog(Display* display, const WindowOptions& options) {
    const int screen = DefaultScreen(display);
    const Rect screenArea{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    Rect around = screenArea;
    XWindowAttributes owner;
    int x = 0, y = 0;
    ::Window child = 0;
    // The attributes give the owner's position relative to its own parent, often a window
    // manager's frame, so the origin is translated to root coordinates. If either request fails,
    // the dialog is centred on the screen instead.
    if (options.owner && XGetWindowAttributes(display, ::Window(options.owner), &owner) &&
        XTranslateCoordinates(display, ::Window(options.owner), RootWindow(display, screen), 0, 0, &x, &y, &child))
        around = {x, y, x + owner.width, y + owner.height};
    const int w = options.area.width(), h = options.area.height();
    // An 800x600 owner at (100, 100) puts a 400x300 dialog at (300, 250). The inner max keeps the
    // upper bound from falling below 0, which std::clamp does not allow; a dialog larger than the
    // screen then starts at its top left corner.
    const int left = std::clamp(around.left + (around.width() - w) / 2, 0, std::max(0, screenArea.right - w));
    const int top = std::clamp(around.top + (around.height() - h) / 2, 0, std::max(0, screenArea.bottom - h));
    return {left, top, left + w, top + h};
}

void setAtomProperty(Display* display, ::Window window, const char* property, const char* value) {
    // Xlib takes format 32 data as an array of longs, and an Atom is an unsigned long, so its
    // address can be passed as it is, also where a long has 64 bits.
    const Atom atom = XInternAtom(display, value, False);
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom), 1);
}

// What a desktop wants to know of a top-level window of ours: its title in
// UTF-8, the process it belongs to, and for dialogs their kind, fixed size
// and modality.
void describeTopLevel(Display* display, ::Window window, const WindowOptions& options, const Rect& area) {
    // The length is in bytes, without a terminating null. XStoreName in the constructor sets the
    // older WM_NAME beside this one.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(options.title.data()), int(options.title.size()));
    // A long rather than a pid_t: Xlib reads longs for format 32, and a narrower variable would be
    // read past its end on 64-bit systems.
    const long pid = long(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    if (!options.dialog) return;
    setAtomProperty(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    // Written straight to the property, which works only before the window is mapped; on a mapped
    // window the state has to be asked for with a message to the root window.
    if (options.owner) setAtomProperty(display, window, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
    XSizeHints* size = XAllocSizeHints();
    if (size) {
        // Equal minimum and maximum sizes are what tell the window manager that the dialog cannot
        // be resized. When the allocation fails, the window merely goes without these hints.
        size->flags = PPosition | PSize | PMinSize | PMaxSize;
        size->x = area.left;
        size->y = area.top;
        size->width = size->min_width = size->max_width = area.width();
        size->height = size->min_height = size->max_height = area.height();
        XSetWMNormalHints(display, window, size);
        XFree(size);
    }
    XWMHints* hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(display, window, hints);
        XFree(hints);
    }
}

// Three states matter here: window == 0 means creation failed; window set with alive true is
// normal use; window set with alive false means the server's window is gone or unusable, while the
// destructor still has the image, the GC and the cursor to free.
class X11Window : public Window {
public:
    X11Window(Display* connection, const WindowOptions& options, WindowListener* listener);
    ~X11Window() override;
    // Tells whether creation succeeded, not whether the window still exists: the id is kept after
    // a DestroyNotify, when isAlive() already says false.
    bool isMade() const { return window != 0; }

    NativeWindow handle() const override { return window; }
    bool isAlive() const override { return alive; }
    int width() const override { return backBuffer.width(); }
    int height() const override { return backBuffer.height(); }
    PixelSurface& surface() override { return backBuffer; }
    void present() override;
    PointerState pointer() override;
    int eventButtons() override;
    Point screenOrigin() override;
    void dispatchEvents(EventScope scope) override;
    void show() override;
    void hide() override;
    void moveTo(Point position) override;
    bool grabInput() override;
    void releaseInput() override;
    void setCursor(PointerShape shape) override;
    void setCursorImage(const PixelSurface& image, Pixel key, Point hotSpot) override;
    void warpPointer(Point position) override;

private:
    void useCursor(Cursor cursor);
    void handle(XEvent& event);
    // The connection broke: the window is gone for us, and nothing more is asked of the server.
    bool noteLostConnection();
    void deliverExposure();
    bool chooseVisual();
    void makeImage();
    void freeImage();

    Display* display;
    WindowListener* listener;
    // The options as they were put into effect: an owner that is gone is cleared, and the area of
    // a dialog is the one it was placed at.
    WindowOptions made;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    bool ownColormap = false;
    GC gc = nullptr;
    PixelSurface backBuffer;
    // Counts as direct until chooseVisual() replaces it with the layout of the real visual.
    PixelLayout layout{nullptr};
    // Its data points into the shared segment, the back buffer or staging and is not the image's
    // own, so it is set to null before XDestroyImage.
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool usingShm = false;
    std::vector<std::uint32_t> staging;  // converted pixels when the visual is not 8-8-8
    Rect pendingExposure;
    // The answer pointer() falls back on when the server cannot give a position.
    Point lastPointer;
    int handledState = -1;  // PointerBits of the event being handed on, −1 outside one
    Cursor cursor = 0;  // the one we made and set, freed with the window
    // Stays 0 for child windows and popups, which makes handle() ignore client messages for them.
    Atom deleteWindow = 0;
    bool grabbed = false;
    bool alive = false;
    std::unique_ptr<X11DropTarget> dropTarget;
};

X11Window::X11Window(Display* connection, const WindowOptions& options, WindowListener* l)
    : display(connection), listener(l), made(options),
      backBuffer(options.area.width(), options.area.height()) {
    // The owner is looked up under a trap of its own, apart from the one that decides whether
    // construction succeeded. With a parent the owner plays no part, so it is not looked up.
    if (made.owner && !made.parent) {
        // An owner that is gone leaves the window on its own, not without a window.
        X11ErrorTrap ownerTrap(display);
        XWindowAttributes ownerAttributes;
        if (!XGetWindowAttributes(display, ::Window(made.owner), &ownerAttributes) || ownerTrap.failed())
            made.owner = 0;
    }
    X11ErrorTrap trap(display);
    const int screen = DefaultScreen(display);
    ::Window parent = options.parent ? ::Window(options.parent) : RootWindow(display, screen);
    // A handle that is no window (or one already gone) gives no window.
    XWindowAttributes parentAttributes;
    // Returning here leaves window at 0, so isMade() is false and the destructor has only the
    // connection to close.
    if (!XGetWindowAttributes(display, parent, &parentAttributes) || trap.failed()) return;
    if (!chooseVisual()) return;

    XSetWindowAttributes attributes{};
    attributes.background_pixel = layout.convert(kButtonFaceGrey);
    // Has to be given, like the colormap: both default to the parent's, and creation fails with
    // BadMatch when our depth or visual differs from the parent's.
    attributes.border_pixel = 0;
    attributes.colormap = colormap;
    attributes.event_mask = options.parent ? kPointerEventMask : kPointerEventMask | kKeyEventMask;
    // Keeps the window manager from placing or decorating a popup. It is set only for windows
    // directly on the root.
    attributes.override_redirect = options.parent == 0 && options.popup;
    const unsigned long mask = CWBackPixel | CWBorderPixel | CWColormap | CWEventMask | CWOverrideRedirect;
    // Has to come before the window is created and described: area refers to made.area, so both
    // then use the centred position.
    if (options.dialog && !options.parent) made.area = placeDialog(display, made);
    const Rect& area = made.area;
    window = XCreateWindow(display, parent, area.left, area.top, unsigned(area.width()), unsigned(area.height()), 0,
                           depth, InputOutput, visual, mask, &attributes);
    // XCreateWindow hands out an id without waiting for the server, so a nonzero id proves
    // nothing. The round trip brings any error into the trap before it is asked.
    XSync(display, False);
    if (trap.failed() || window == 0) {
        window = 0;
        return;
    }
    XClassHint hint;
    // XClassHint wants writable, null-terminated strings, hence the copy. It has to live until
    // XSetClassHint returns.
    std::vector<char> className(options.className.begin(), options.className.end());
    className.push_back('\0');
    hint.res_name = className.data();
    hint.res_class = className.data();
    XSetClassHint(display, window, &hint);
    XStoreName(display, window, options.title.c_str());
    if (!options.parent) {
        describeTopLevel(display, window, made, area);
        if (made.owner) XSetTransientForHint(display, window, ::Window(made.owner));
        // Without this protocol a window manager closes a window by cutting its client's
        // connection. With it, the close button sends a message that handle() passes on as a
        // request.
        if (!options.popup) {
            deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
            XSetWMProtocols(display, window, &deleteWindow, 1);
        }
    }
    // Made on the window, not on the root: a GC only works with drawables of its own depth, and
    // ours may differ from the root's.
    gc = XCreateGC(display, window, 0, nullptr);
    makeImage();
    if (options.acceptDrops) dropTarget = std::make_unique<X11DropTarget>(display, window);
    // Mapped after the properties are set, since window managers read the type, state and hints
    // when a window is mapped.
    XMapWindow(display, window);
    XSync(display, False);
    // An error in any request since the window was created leaves it made but not alive, so the
    // caller still gets an object.
    alive = !trap.failed();
}

X11Window::~X11Window() {
    {
        // On a connection that broke, Xlib only frees what it holds for these.
        X11ErrorTrap trap(display);
        if (window) {
            // Whatever the server has told us so far: was the window destroyed with its parent?
            XSync(display, False);
            // These events bypass handle(), so the listener is not told during destruction. They
            // only decide whether the id may still be passed to XDestroyWindow.
            XEvent event;
            while (XCheckTypedWindowEvent(display, window, DestroyNotify, &event)) alive = false;
            // Let go while the window and the connection still exist. The colormap goes after the
            // window that uses it.
            dropTarget.reset();
            if (grabbed) releaseInput();
            if (cursor) XFreeCursor(display, cursor);
            freeImage();
            if (gc) XFreeGC(display, gc);
            if (alive) XDestroyWindow(display, window);
            if (ownColormap) XFreeColormap(display, colormap);
            XSync(display, False);
        }
    }
    // Outside the block above, so that the trap has ended before its connection is closed.
    closeX11Display(display);
}

bool X11Window::chooseVisual() {
    X11Visual chosen;
    if (!chooseX11Visual(display, chosen)) return false;
    visual = chosen.visual;
    depth = chosen.depth;
    colormap = chosen.colormap;
    ownColormap = chosen.ownColormap;
    // The background pixel and makeImage() depend on this layout. For a visual with red mask
    // 0x0000FF and blue mask 0xFF0000, direct is false and 0x112233 converts to 0x332211.
    layout = PixelLayout(visual);
    return true;
}

// Tries shared memory first; each step that fails there undoes its own work and falls through to
// the plain image. If that has no 32-bit pixels either, image stays null and present() draws
// nothing.
void X11Window::makeImage() {
    const unsigned w = unsigned(backBuffer.width()), h = unsigned(backBuffer.height());
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (queryShm(display, major, minor, pixmaps)) {
        X11ErrorTrap trap(display);
        image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &shm, w, h);
        // The copying code writes four bytes per pixel, while a server may pack 24-bit pixels into
        // three.
        if (image && image->bits_per_pixel == 32) {
            // Sized by the image's own row length, which may include padding: with rows of 3200
            // bytes, 600 rows take 1,920,000 bytes. Mode 0600 limits the segment to our user.
            shm.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * h, IPC_CREAT | 0600);
            if (shm.shmid >= 0) {
                shm.shmaddr = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
                if (shm.shmaddr != reinterpret_cast<char*>(-1)) {
                    image->data = shm.shmaddr;
                    shm.readOnly = False;
                    // XShmAttach only queues the request. A server that cannot reach the segment,
                    // such as one on another machine, refuses it later, and XSync brings that
                    // refusal into the trap before the segment is relied on.
                    const bool attached = XShmAttach(display, &shm) && (XSync(display, False), !trap.failed());
                    // Marked for removal now: it goes when the last user detaches, even if we never get to.
                    shmctl(shm.shmid, IPC_RMID, nullptr);
                    if (attached) {
                        usingShm = true;
                        return;
                    }
                    shmdt(shm.shmaddr);
                } else {
                    shmctl(shm.shmid, IPC_RMID, nullptr);
                }
            }
        }
        if (image) {
            // May still hold the address of the segment detached above.
            image->data = nullptr;
            XDestroyImage(image);
            image = nullptr;
        }
        shm = {};
    }
    // A remote server, or no shared memory: plain XPutImage from our own pixels.
    if (!layout.direct) staging.assign(std::size_t(w) * h, 0);
    // With a direct layout the image wraps the back buffer itself and needs no copy. Either way it
    // keeps a raw pointer, so the storage of backBuffer or staging must not move while the image
    // exists.
    char* pixels = reinterpret_cast<char*>(layout.direct ? const_cast<Pixel*>(backBuffer.data()) : staging.data());
    image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, pixels, w, h, 32, int(w * 4));
    if (image && image->bits_per_pixel != 32) {
        // XDestroyImage would otherwise call free() on pixels that belong to the back buffer or to
        // staging.
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
    }
}

void X11Window::freeImage() {
    if (!image) return;
    if (usingShm) {
        // The server lets go first, confirmed by the round trip, and then we do. As the segment is
        // already marked for removal, it disappears with the last detach.
        XShmDetach(display, &shm);
        XSync(display, False);
        shmdt(shm.shmaddr);
        usingShm = false;
    }
    image->data = nullptr;  // the pixels are not Xlib's to free
    XDestroyImage(image);
    image = nullptr;
}

void X11Window::present() {
    const Rect damage = backBuffer.damage();
    // Cleared before the checks below, so damage does not pile up on a window that can no longer
    // show it.
    backBuffer.clearDamage();
    if (!alive || !image || damage.isEmpty()) return;
    X11ErrorTrap trap(display);
    if (noteLostConnection()) return;
    const int w = damage.width();
    // Pixels are copied for shared memory, or converted into staging for a foreign layout. In the
    // remaining case the image already reads the back buffer, and there is nothing to do.
    if (usingShm || !layout.direct) {
        char* base = usingShm ? image->data : reinterpret_cast<char*>(staging.data());
        const int pitch = usingShm ? image->bytes_per_line : backBuffer.width() * 4;
        for (int y = damage.top; y < damage.bottom; ++y) {
            const Pixel* from = backBuffer.row(y) + damage.left;
            // The row offset is in bytes, the column offset in pixels: with a pitch of 3200, row
            // 10 and left 5 give byte 32000 + 5 * 4 = 32020.
            auto* to = reinterpret_cast<std::uint32_t*>(base + std::size_t(y) * std::size_t(pitch)) + damage.left;
            if (layout.direct)
                std::memcpy(to, from, std::size_t(w) * sizeof(Pixel));
            else
                for (int x = 0; x < w; ++x) to[x] = layout.convert(from[x]);
        }
    }
    if (usingShm) {
        XShmPutImage(display, window, gc, image, damage.left, damage.top, damage.left, damage.top, unsigned(w),
                     unsigned(damage.height()), False);
        XSync(display, False);  // the server has read the segment before we write it again
    } else {
        // Xlib has copied or sent the pixels by the time this returns, so a flush is enough and
        // the back buffer can be drawn on at once.
        XPutImage(display, window, gc, image, damage.left, damage.top, damage.left, damage.top, unsigned(w),
                  unsigned(damage.height()));
        XFlush(display);
    }
}

PointerState X11Window::pointer() {
    if (!alive) return {lastPointer, 0};
    X11ErrorTrap trap(display);
    if (noteLostConnection()) return {lastPointer, 0};
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int state = 0;
    if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &state) || trap.failed())
        return {lastPointer, 0};  // on another screen, or the window is gone
    // Relative to our window, so it can be negative or beyond the size when the pointer is
    // outside.
    lastPointer = {x, y};
    return {lastPointer, pointerBits(state)};
}

// While a listener call runs, this gives the buttons as of that event; asking the server would
// give those of the present moment, which may be later. The test is for −1 because 0 is a valid
// state with nothing held.
int X11Window::eventButtons() { return handledState >= 0 ? handledState : pointer().buttons; }

bool X11Window::noteLostConnection() {
    if (!x11ConnectionLost(display)) return false;
    // alive falls before the listener is called, so the news is given once and a listener that
    // calls back in finds a dead window. Clearing grabbed keeps releaseInput() from asking
    // anything of the lost server.
    if (alive) {
        alive = false;
        grabbed = false;
        if (listener) listener->windowDestroyed();
    }
    return true;
}

Point X11Window::screenOrigin() {
    if (!alive) return {};
    X11ErrorTrap trap(display);
    if (noteLostConnection()) return {};
    int x = 0, y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return {};
    return {x, y};
}

void X11Window::show() {
    if (!alive) return;
    X11ErrorTrap trap(display);
    XMapRaised(display, window);
    // Requests wait in Xlib's buffer; without the flush this one might not go out until some later
    // call.
    XFlush(display);
}

void X11Window::hide() {
    if (!alive) return;
    X11ErrorTrap trap(display);
    XUnmapWindow(display, window);
    XFlush(display);
}

void X11Window::moveTo(Point position) {
    const int w = made.area.width(), h = made.area.height();
    made.area = {position.x, position.y, position.x + w, position.y + h};
    if (!alive) return;
    X11ErrorTrap trap(display);
    XMoveWindow(display, window, position.x, position.y);
    XFlush(display);
}

// Takes both grabs or neither: when the keyboard is refused, the pointer is given back. The server
// refuses a grab on a window that is not viewable, so the window has to be shown first.
bool X11Window::grabInput() {
    if (!alive) return false;
    X11ErrorTrap trap(display);
    const unsigned int events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // False for owner_events reports all pointer events to this window in its own coordinates,
    // even for clicks far outside it.
    if (XGrabPointer(display, window, False, events, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) !=
        GrabSuccess)
        return false;
    if (XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
        XUngrabPointer(display, CurrentTime);
        return false;
    }
    grabbed = true;
    return true;
}

void X11Window::releaseInput() {
    if (!grabbed) return;
    grabbed = false;
    X11ErrorTrap trap(display);
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XFlush(display);
}

// Takes ownership of the new cursor. The previous one is freed only once the window has stopped
// using it.
void X11Window::useCursor(Cursor next) {
    X11ErrorTrap trap(display);
    XDefineCursor(display, window, next);
    if (cursor) XFreeCursor(display, cursor);
    cursor = next;
    XFlush(display);
}

void X11Window::setCursor(PointerShape shape) {
    if (!alive) return;
    X11ErrorTrap trap(display);
    switch (shape) {
        case PointerShape::Arrow: useCursor(XCreateFontCursor(display, XC_left_ptr)); break;
        case PointerShape::Hand: useCursor(XCreateFontCursor(display, XC_hand2)); break;
        case PointerShape::UpDown: useCursor(XCreateFontCursor(display, XC_sb_v_double_arrow)); break;
        // X has no setting for no cursor, as None means the parent's cursor. A single pixel with
        // an empty mask draws nothing instead. The pixmap can be freed as soon as the cursor is
        // made.
        case PointerShape::Hidden: {
            static const char blank[1] = {0};
            const Pixmap empty = XCreateBitmapFromData(display, window, blank, 1, 1);
            XColor black{};
            useCursor(XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0));
            XFreePixmap(display, empty);
            break;
        }
    }
}

// Reduces the picture to what a core X cursor can show: pixels of the key colour are transparent,
// black ones black, and all others white. The top byte of each pixel is ignored.
void X11Window::setCursorImage(const PixelSurface& picture, Pixel key, Point hotSpot) {
    if (!alive || picture.isEmpty()) return;
    // Bitmap rows fill whole bytes, so a width of 17 needs a pitch of 3.
    const int w = picture.width(), h = picture.height(), pitch = (w + 7) / 8;
    std::vector<char> shape(std::size_t(pitch) * std::size_t(h)), mask(shape.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel p = picture.pixel(x, y) & 0xFFFFFF;
            if (p == (key & 0xFFFFFF)) continue;
            // The lowest bit of a byte is its leftmost pixel: with a pitch of 3, pixel (10, 2) is
            // bit 2 of byte 2 * 3 + 1 = 7.
            const std::size_t at = std::size_t(y) * std::size_t(pitch) + std::size_t(x / 8);
            mask[at] = char(mask[at] | (1 << (x % 8)));
            if (p == 0) shape[at] = char(shape[at] | (1 << (x % 8)));  // set bits show the foreground (black)
        }
    X11ErrorTrap trap(display);
    const Pixmap source = XCreateBitmapFromData(display, window, shape.data(), unsigned(w), unsigned(h));
    const Pixmap maskMap = XCreateBitmapFromData(display, window, mask.data(), unsigned(w), unsigned(h));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    // A hot spot outside the picture would make the server refuse the cursor. The early return on
    // an empty picture keeps the upper bounds from being negative.
    const unsigned spotX = unsigned(std::clamp(hotSpot.x, 0, w - 1)), spotY = unsigned(std::clamp(hotSpot.y, 0, h - 1));
    useCursor(XCreatePixmapCursor(display, source, maskMap, &black, &white, spotX, spotY));
    XFreePixmap(display, source);
    XFreePixmap(display, maskMap);
}

void X11Window::warpPointer(Point position) {
    if (!alive) return;
    X11ErrorTrap trap(display);
    // The server treats the jump like a real movement, so it can come back as a MotionNotify and
    // reach the listener.
    XWarpPointer(display, None, window, 0, 0, 0, 0, position.x, position.y);
    XFlush(display);
}

// Runs listener calls on the caller's thread. The All scope handles everything that had arrived;
// any other takes only exposures and destruction and leaves the rest queued.
void X11Window::dispatchEvents(EventScope scope) {
    if (!window) return;
    X11ErrorTrap trap(display);
    if (noteLostConnection()) return;
    XEvent event;
    if (scope == EventScope::All) {
        // What had arrived when the call began: a steady stream of events (a
        // drag, a pointer warped back) never keeps the host's call going.
        for (int queued = XPending(display); queued > 0 && !x11ConnectionLost(display); --queued) {
            XNextEvent(display, &event);
            // Of motions in a row only the newest counts.
            while (event.type == MotionNotify && queued > 1 && XEventsQueued(display, QueuedAlready) > 0) {
                XEvent next;
                // Peeking leaves the next event in place, so a press keeps its order after the
                // motion before it. With motion, motion, press queued, the first motion is
                // dropped, the second handled, and then the press.
                XPeekEvent(display, &next);
                if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
                XNextEvent(display, &event);
                --queued;
            }
            handle(event);
        }
    } else {
        while (XCheckIfEvent(display, &event, predicatePaintOnly, reinterpret_cast<XPointer>(&window)))
            handle(event);
    }
    // The connection may have broken while events were read. If it holds, an exposure whose series
    // has not finished arriving is still painted now.
    if (noteLostConnection()) return;
    deliverExposure();
}

void X11Window::deliverExposure() {
    if (pendingExposure.isEmpty()) return;
    // Taken and cleared before the call, so a listener that dispatches again from inside it does
    // not get the same area twice.
    const Rect area = pendingExposure;
    pendingExposure = {};
    if (alive && listener) listener->windowExposed(area);
}

void X11Window::handle(XEvent& event) {
    // The drop target sees each event first, and what it takes goes no further. It comes before
    // the window check, so it also sees events that name other windows.
    if (dropTarget && dropTarget->handle(event, listener, alive)) return;
    if (event.xany.window != window) return;
    switch (event.type) {
        case Expose:
            pendingExposure = unite(pendingExposure, {event.xexpose.x, event.xexpose.y,
                                                      event.xexpose.x + event.xexpose.width,
                                                      event.xexpose.y + event.xexpose.height});
            // count is the number of Expose events still to follow in the series, so the listener
            // is called once for the united area.
            if (event.xexpose.count == 0) deliverExposure();
            break;
        case ButtonPress:
        case ButtonRelease: {
            if (!alive || !listener) break;
            const Point at{event.xbutton.x, event.xbutton.y};
            const bool press = event.type == ButtonPress;
            // As the buttons are once the event has happened: the pressed one down, the released one up.
            const unsigned int changed = buttonMask(event.xbutton.button);
            // X reports the state from just before the event. Releasing the left button arrives
            // with Button1Mask still set, and removing it leaves no button held.
            handledState = pointerBits(press ? event.xbutton.state | changed : event.xbutton.state & ~changed);
            switch (event.xbutton.button) {
                case Button1: press ? listener->windowButtonPressed(MouseButton::Left, at)
                                    : listener->windowButtonReleased(MouseButton::Left, at); break;
                case Button2: press ? listener->windowButtonPressed(MouseButton::Middle, at)
                                    : listener->windowButtonReleased(MouseButton::Middle, at); break;
                case Button3: press ? listener->windowButtonPressed(MouseButton::Right, at)
                                    : listener->windowButtonReleased(MouseButton::Right, at); break;
                // Each wheel notch arrives as a press and a release; counting only the press keeps
                // it to one step.
                case Button4: if (press) listener->windowScrolled(at, 1.0f); break;
                case Button5: if (press) listener->windowScrolled(at, -1.0f); break;
                default: break;
            }
            // Ends the event's hold on eventButtons(). As this is written after the listener
            // returns, the listener must not destroy the window from inside the call.
            handledState = -1;
            break;
        }
        case KeyPress:
        case KeyRelease:
            if (alive && listener) {
                const KeyStroke key = keyFrom(event.xkey);
                if (event.type == KeyPress)
                    listener->windowKeyPressed(key);
                else
                    listener->windowKeyReleased(key);
            }
            break;
        case ClientMessage:
            // Only a request: the window stays open until its owner acts on it. The data holds
            // longs only in format 32, so the format is checked before l[0] is read.
            if (deleteWindow && event.xclient.format == 32 && Atom(event.xclient.data.l[0]) == deleteWindow &&
                alive && listener)
                listener->windowCloseRequested();
            break;
        case MotionNotify:
            handledState = pointerBits(event.xmotion.state);
            if (alive && listener) listener->windowPointerMoved({event.xmotion.x, event.xmotion.y});
            handledState = -1;
            break;
        // handledState is not set for crossings, so eventButtons() asks the server during these
        // two calls.
        case EnterNotify:
            if (alive && listener) listener->windowPointerEntered({event.xcrossing.x, event.xcrossing.y});
            break;
        case LeaveNotify:
            if (alive && listener) listener->windowPointerLeft();
            break;
        // Waits for the mapping, because the server rejects setting the focus to a window that is
        // not viewable.
        case MapNotify:
            // A dialog takes the keyboard when it appears, so Return and Escape reach it.
            if (made.dialog && alive) XSetInputFocus(display, window, RevertToParent, CurrentTime);
            break;
        case DestroyNotify:
            // The alive test keeps windowDestroyed() from being sent a second time, for example
            // after a lost connection.
            if (event.xdestroywindow.window != window || !alive) break;
            alive = false;
            if (listener) listener->windowDestroyed();
            break;
        default:
            break;
    }
}

class X11WindowSystem : public WindowSystem {
public:
    std::unique_ptr<Window> createWindow(const WindowOptions& options, WindowListener* listener) override {
        // X refuses windows without width or height, so these are turned away before a connection
        // is opened.
        if (options.area.width() <= 0 || options.area.height() <= 0) return nullptr;
        Display* display = openX11Display();
        if (!display) return nullptr;
        // From here the window owns the connection, on failure as well as on success.
        auto window = std::make_unique<X11Window>(display, options, listener);
        if (!window->isMade()) return nullptr;  // its destructor closed the display
        return window;
    }
};

}  // namespace

// Built on the first call, which C++ makes safe across threads, and kept until the process ends,
// so the reference can be held.
WindowSystem& x11WindowSystem() {
    static X11WindowSystem system;
    return system;
}

}  // namespace platform
