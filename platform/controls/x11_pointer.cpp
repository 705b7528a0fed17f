// The pointer over X11 windows, on a display connection of its own (window
// ids are the server's, so the connection need not be the window's).
#include "platform/controls/pointer_control.h"

#include <cstring>
#include <map>

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#undef CursorShape  // a query class of the protocol, and our enum's name

namespace controls {
namespace {

// Owns the connection and the cursors made on it, but not the window, whose id it merely uses.
class X11Pointer : public PointerControl {
public:
    X11Pointer(Display* connection, ::Window target) : display(connection), window(target) {}
    ~X11Pointer() override {
        // Cursors are freed while the connection they belong to is still open.
        for (const auto& entry : made) XFreeCursor(display, entry.second);
        XCloseDisplay(display);
    }

    void setCursor(CursorShape shape) override {
        shown = shape;
        XDefineCursor(display, window, cursorFor(shape));
        // Xlib buffers requests; without the flush the new cursor could wait until some later call
        // on this connection.
        XFlush(display);
    }
    CursorShape cursor() const override { return shown; }

    Point position() override {
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        // Xlib fills in all of these results, but just the root-relative pair is used, which gives
        // screen coordinates.
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return Point{rootX, rootY};
    }

    void moveTo(Point screenPosition) override {
        // With None as the source window the move is unconditional, and with the root as
        // destination the coordinates are absolute.
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, screenPosition.x, screenPosition.y);
        XFlush(display);
    }

    Rect reach() override {
        const int screen = DefaultScreen(display);
        return Rect{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    }

private:
    // Makes a cursor on first use and keeps it in `made`, so repeated changes of shape create
    // nothing new on the server.
    Cursor cursorFor(CursorShape shape) {
        if (auto found = made.find(shape); found != made.end()) return found->second;
        Cursor cursor = 0;
        switch (shape) {
            case CursorShape::Arrow: cursor = XCreateFontCursor(display, XC_left_ptr); break;
            case CursorShape::Hand: cursor = XCreateFontCursor(display, XC_hand2); break;
            case CursorShape::UpDown: cursor = XCreateFontCursor(display, XC_sb_v_double_arrow); break;
            // The three select shapes and Hidden are drawn from pictures.
            default: cursor = pictureCursor(cursorPicture(shape)); break;
        }
        made[shape] = cursor;
        return cursor;
    }

    // Two bitmaps from the picture: the shape (black where set) and the mask
    // (where anything is drawn). An empty picture makes the invisible cursor.
    Cursor pictureCursor(const CursorPicture& picture) {
        // 16 rows of 16 bits take 32 bytes; zeroed, they start out fully transparent.
        char shapeBits[32] = {}, maskBits[32] = {};
        unsigned int hotX = 0, hotY = 0;
        for (int y = 0; y < 16; ++y) {
            const char* row = picture.rows[y];
            // Stops at the terminator too, so a row shorter than 16 characters leaves its
            // remaining pixels transparent.
            for (int x = 0; x < 16 && row[x]; ++x) {
                const char c = row[x];
                if (c == ' ') continue;
                // For x = 10, y = 3 this is byte 7, bit 2.
                const int byte = y * 2 + x / 8, bit = x % 8;  // least significant bit first
                maskBits[byte] = static_cast<char>(maskBits[byte] | 1 << bit);
                // A '.' sets the mask bit alone, so it shows in the background colour, white.
                if (c == '#' || c == 'X') shapeBits[byte] = static_cast<char>(shapeBits[byte] | 1 << bit);
                if (c == 'X') hotX = static_cast<unsigned>(x), hotY = static_cast<unsigned>(y);
            }
        }
        const ::Window root = DefaultRootWindow(display);
        Pixmap shapeMap = XCreateBitmapFromData(display, root, shapeBits, 16, 16);
        Pixmap maskMap = XCreateBitmapFromData(display, root, maskBits, 16, 16);
        XColor black{}, white{};
        white.red = white.green = white.blue = 0xFFFF;
        black.flags = white.flags = DoRed | DoGreen | DoBlue;
        // Shape bits take the first colour, other masked bits the second. Without an 'X' the hot
        // spot stays at (0, 0).
        const Cursor cursor = XCreatePixmapCursor(display, shapeMap, maskMap, &black, &white, hotX, hotY);
        // The bitmaps may be freed at once; the cursor does not need them after its creation.
        XFreePixmap(display, shapeMap);
        XFreePixmap(display, maskMap);
        return cursor;
    }

    Display* display;
    ::Window window;
    CursorShape shown = CursorShape::Arrow;
    std::map<CursorShape, Cursor> made;
};

// Stands in when there is no display: remembers the cursor, keeps a position.
class NoPointer : public PointerControl {
public:
    void setCursor(CursorShape shape) override { shown = shape; }
    CursorShape cursor() const override { return shown; }
    Point position() override { return at; }
    // The position is stored unchecked, so it can lie outside reach().
    void moveTo(Point screenPosition) override { at = screenPosition; }
    Rect reach() override { return Rect{0, 0, 1024, 768}; }

private:
    CursorShape shown = CursorShape::Arrow;
    Point at;
};

}  // namespace

// A null name makes Xlib use the DISPLAY environment variable. The opened connection passes to the
// X11Pointer, which closes it.
std::unique_ptr<PointerControl> makeX11Pointer(platform::Window& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::make_unique<NoPointer>();
    return std::make_unique<X11Pointer>(display, static_cast<::Window>(window.handle()));
}

}  // namespace controls
