/*
 * Picks the pointer implementation for a window, does the coordinate work of the recording one and
 * holds the drawn cursor pictures. The choice goes by the window's dynamic type. HeadlessPointer
 * works in screen coordinates while its window keeps the pointer relative to itself, so reading
 * adds the window's origin and moving subtracts it.
 */
#include "platform/controls/pointer_control.h"

#include "platform/controls/headless_pointer.h"

namespace controls {

std::unique_ptr<PointerControl> makeX11Pointer(platform::Window& window);  // x11_pointer.cpp

std::unique_ptr<PointerControl> makePointerControl(platform::Window& window) {
    // The recording pointer keeps a reference to the window, so the window must outlive it.
    if (auto* headless = dynamic_cast<platform::HeadlessWindow*>(&window)) return std::make_unique<HeadlessPointer>(*headless);
    return makeX11Pointer(window);
}

Point HeadlessPointer::position() {
    const Point origin = window.screenOrigin();
    const Point inWindow = window.pointer().position;
    return Point{origin.x + inWindow.x, origin.y + inWindow.y};
}

// With the window's origin at (100, 50), a move to (130, 70) records (130, 70) but gives the
// window (30, 20).
void HeadlessPointer::moveTo(Point screenPosition) {
    moves.push_back(screenPosition);
    const Point origin = window.screenOrigin();
    window.setPointer(Point{screenPosition.x - origin.x, screenPosition.y - origin.y});
}

// The pictures are function statics, so the returned reference stays valid after the call. The hot
// spot 'X' sits at column 7, in row 8 for selectUp and row 7 for selectDown and selectUpDown.
const CursorPicture& cursorPicture(CursorShape shape) {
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
    static const CursorPicture hidden{{"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}};
    switch (shape) {
        case CursorShape::SelectUp: return selectUp;
        case CursorShape::SelectDown: return selectDown;
        case CursorShape::SelectUpDown: return selectUpDown;
        // Arrow, Hand and UpDown land here as well as Hidden, so a caller must deal with those
        // three before asking for a picture.
        default: return hidden;
    }
}

}  // namespace controls
