// The cursors that controls show: the platform's shapes and three pictures
// of our own for the value wheels. Any thread (constant data), except
// cursorClipArea: user-interface thread.
#pragma once

#include "geometry.h"
#include "platform/pixel_surface.h"

namespace controls {

enum class CursorLook {
    Arrow,
    Hand,
    UpDown,        // vertical sizing
    SelectUp,      // "SELUP": a click steps up
    SelectDown,    // "SELDOWN": a click steps down
    SelectUpDown,  // "SELUPDOWN": dragging changes a value
    Hidden,        // no cursor while a control follows the mouse
};

// A 16 × 16 picture: '#' black, '.' white, ' ' transparent; the hot spot is
// the pixel drawn 'X' (black).
struct CursorPicture {
    const char* rows[16];
};
// The picture of SelectUp, SelectDown or SelectUpDown; none for the others.
const CursorPicture* cursorPicture(CursorLook shape);

// A picture as a two-colour cursor image for platform::Window::setCursorImage.
struct CursorImage {
    platform::PixelSurface image;
    platform::Pixel key;
    Point hotSpot;
};
CursorImage cursorImage(const CursorPicture& picture);

// Where the pointer may go, as found the first time it is asked for: the
// screen of the desktop, or a 1920 × 1080 screen for headless windows or
// without a display.
Rect cursorClipArea();

}  // namespace controls
