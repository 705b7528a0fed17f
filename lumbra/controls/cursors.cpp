/*
 * Supplies the drawn cursors and the area the pointer can move in. The pictures are constant text
 * grids that cursorPicture() picks by look and cursorImage() turns into a two-colour image with a
 * key colour for the transparent pixels. The pointer area is worked out once and then kept.
 */
#include "lumbra/controls/cursors.h"

#include <X11/Xlib.h>

#include <cstring>

#include "platform/headless_window.h"

namespace controls {

CursorImage cursorImage(const CursorPicture& picture) {
    // The surface starts filled with the key, so pixels no character paints stay transparent; the
    // key must differ from both drawing colours.
    constexpr platform::Pixel kKey = 0xFF00FF, kBlack = 0x000000, kWhite = 0xFFFFFF;
    CursorImage made{platform::PixelSurface(16, 16, kKey), kKey, Point{0, 0}};
    for (int y = 0; y < 16; ++y) {
        const char* row = picture.rows[y];
        // A row shorter than 16 characters ends at its terminator, and the rest of it stays
        // transparent.
        for (int x = 0; x < 16 && row[x]; ++x) {
            if (row[x] == '#' || row[x] == 'X') made.image.setPixel(x, y, kBlack);
            if (row[x] == '.') made.image.setPixel(x, y, kWhite);
            // Without an 'X' the hot spot stays at (0, 0); with several, the last one read counts.
            if (row[x] == 'X') made.hotSpot = Point{x, y};
        }
    }
    made.image.clearDamage();
    return made;
}

Rect cursorClipArea() {
    static const Rect area = [] {
        Rect screen{0, 0, 1920, 1080};
        // Asked first, so that headless runs open no connection to a display.
        if (dynamic_cast<platform::HeadlessWindowSystem*>(&platform::windowSystem())) return screen;
        if (Display* display = XOpenDisplay(nullptr)) {
            // The sizes are read from the open connection, so they are copied out before it is
            // closed.
            const int number = DefaultScreen(display);
            screen = Rect{0, 0, DisplayWidth(display, number), DisplayHeight(display, number)};
            XCloseDisplay(display);
        }
        return screen;
    }();
    return area;
}

// The pictures are static, so the returned pointer stays valid. The 'X' puts the hot spot of
// selectUp at (7, 8) and that of the other two at (7, 7).
const CursorPicture* cursorPicture(CursorLook shape) {
    static const CursorPicture selectUp{{
        "       #        ",
        "      #.#       ",
        "     #...#      ",
        "    #.....#     ",
        "   #.......#    ",
        "  #####.#####   ",
        "      #.#       ",
        "      #.#       ",
        "      #X#       ",
        "      #.#       ",
        "      #.#       ",
        "  ###########   ",
        "  #.........#   ",
        "  ###########   ",
        "                ",
        "                ",
    }};
    static const CursorPicture selectDown{{
        "                ",
        "                ",
        "  ###########   ",
        "  #.........#   ",
        "  ###########   ",
        "      #.#       ",
        "      #.#       ",
        "      #X#       ",
        "      #.#       ",
        "      #.#       ",
        "  #####.#####   ",
        "   #.......#    ",
        "    #.....#     ",
        "     #...#      ",
        "      #.#       ",
        "       #        ",
    }};
    static const CursorPicture selectUpDown{{
        "       #        ",
        "      #.#       ",
        "     #...#      ",
        "    #.....#     ",
        "   #.......#    ",
        "  #####.#####   ",
        "      #.#       ",
        "  ####.X.####   ",
        "  #.........#   ",
        "  ####...####   ",
        "      #.#       ",
        "  #####.#####   ",
        "   #.......#    ",
        "    #.....#     ",
        "     #...#      ",
        "      ###       ",
    }};
    switch (shape) {
        case CursorLook::SelectUp: return &selectUp;
        case CursorLook::SelectDown: return &selectDown;
        case CursorLook::SelectUpDown: return &selectUpDown;
        default: return nullptr;
    }
}

}  // namespace controls
