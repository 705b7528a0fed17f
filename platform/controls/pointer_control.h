// The mouse pointer as controls steer it: the cursor shown over a window
// (including none at all), and the pointer's position on the screen, read and
// moved. X11 for desktop windows, recorded for headless ones. User-interface
// thread.
#pragma once

#include <memory>

#include "geometry.h"
#include "platform/window.h"

namespace controls {

enum class CursorShape {
    Arrow,
    Hand,
    UpDown,        // vertical sizing
    SelectUp,      // "SELUP": a click steps up
    SelectDown,    // "SELDOWN": a click steps down
    SelectUpDown,  // "SELUPDOWN": dragging changes a value
    Hidden,        // no cursor while a control follows the mouse
};

class PointerControl {
public:
    virtual ~PointerControl() = default;
    virtual void setCursor(CursorShape shape) = 0;
    virtual CursorShape cursor() const = 0;
    // Screen coordinates.
    virtual Point position() = 0;
    virtual void moveTo(Point screenPosition) = 0;
    // The area the pointer can reach (the screen).
    virtual Rect reach() = 0;
};

// The pointer control for a window of the back-end in use: headless windows
// get a recording one, the others the X11 one (or none without a display).
std::unique_ptr<PointerControl> makePointerControl(platform::Window& window);

// A 16 × 16 cursor picture: '#' black, '.' white, ' ' transparent; the hot spot
// is where the picture is 'X' (drawn black) or else its top-left corner.
struct CursorPicture {
    const char* rows[16];
};
const CursorPicture& cursorPicture(CursorShape shape);

}  // namespace controls
