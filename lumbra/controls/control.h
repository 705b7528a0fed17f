// The control tree: controls placed in windowed controls, all inside one
// form that owns the native window. A control paints itself on a canvas and
// receives the mouse in its own coordinates; the form routes the window's
// events, keeps the mouse capture and the control under the pointer, and
// shows that control's cursor. Windowed controls are containers that paint a
// background behind their children; they share the form's native window.
// User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "color.h"
#include "geometry.h"
#include "platform/window.h"
#include "cursors.h"
#include "popup.h"

namespace controls {

using MouseButton = platform::MouseButton;

// Buttons and modifiers held at the moment of a mouse event (platform::PointerBits).
using ShiftState = int;
constexpr ShiftState ssLeft = platform::kLeftButton;
constexpr ShiftState ssMiddle = platform::kMiddleButton;
constexpr ShiftState ssRight = platform::kRightButton;
constexpr ShiftState ssShift = platform::kShiftKey;
constexpr ShiftState ssCtrl = platform::kControlKey;
constexpr ShiftState ssAlt = platform::kAltKey;

// Cursor numbers as forms store them; 128 to 130 are the picture cursors.
using CursorId = int32_t;
constexpr CursorId crDefault = 0;  // the parent's
constexpr CursorId crNone = -1;
constexpr CursorId crArrow = -2;
constexpr CursorId crSizeNS = -7;
constexpr CursorId crHandPoint = -21;
constexpr CursorId crSelDown = 128;
constexpr CursorId crSelUpDown = 129;
constexpr CursorId crSelUp = 130;
CursorLook cursorLook(CursorId id);

struct Font {
    std::string name = "Sans";
    int32_t height = -11;  // negative: character height in pixels
    Color color = clBlack;
};
// The loaded face of a font (kept for the life of the library), or none
// when no font can be loaded.
const platform::Font* fontFace(const Font& font);

class WindowedControl;
class Form;

class Control {
public:
    Control() = default;
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    WindowedControl* parent() const { return parent_; }
    // Appends the control to the parent's children (topmost), or takes it out.
    void setParent(WindowedControl* parent);
    Form* form() const;

    // In the parent's coordinates.
    const Rect& bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    void setBounds(int32_t x, int32_t y, int32_t width, int32_t height) { setBounds(Rect::sized(x, y, width, height)); }
    int32_t left() const { return bounds_.left; }
    int32_t top() const { return bounds_.top; }
    int32_t width() const { return bounds_.width(); }
    int32_t height() const { return bounds_.height(); }
    // What counts as the control for the mouse, in its own coordinates (may
    // reach beyond its bounds).
    virtual Rect clientRect() const { return Rect{0, 0, width(), height()}; }

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Visible, with every parent visible, in a form whose window is shown.
    bool showing() const;

    // The control paints every pixel of its bounds.
    bool opaque = false;
    // A left press captures the mouse until the release.
    bool captureMouse = true;
    // A left press and a release inside clientRect() make a click().
    bool clickEvents = true;

    CursorId cursor() const { return cursor_; }
    void setCursor(CursorId cursor);
    std::string hint;  // "short|long"; only the short part would pop up
    bool showHint = false;
    Color color = clBtnFace;
    Font font;
    // Opens on a right-button release over the control (or a child that has none).
    PopupMenu* popupMenu = nullptr;
    // Whether a right-button release opens the popup menu here.
    virtual bool wantsContextMenu() const { return popupMenu != nullptr; }

    virtual void paint(Canvas& canvas) {}
    // Paints the whole control at the next paint of its form.
    void invalidate();
    // Paints the control at once (without its parent's picture below it).
    virtual void repaint();

    virtual void mouseDown(MouseButton button, ShiftState shift, int32_t x, int32_t y) {}
    virtual void mouseMove(ShiftState shift, int32_t x, int32_t y) {}
    virtual void mouseUp(MouseButton button, ShiftState shift, int32_t x, int32_t y) {}
    virtual void mouseEnter() {}
    virtual void mouseLeave() {}
    virtual void click() {}
    // A character typed while the form has the keyboard; true when used.
    virtual bool dialogChar(char32_t character) { return false; }
    // Files dropped from the desktop; only controls that accept them get them.
    virtual bool acceptsFiles() const { return false; }
    virtual void filesDropped(const std::vector<std::string>& files, Point at) {}

    bool mouseCaptured() const;
    void setMouseCapture(bool capture);
    // Keeps the pending left press from making a click on release.
    void cancelClick() { clickPending = false; }

    Point toForm(Point local) const;
    Point fromForm(Point inForm) const;
    Rect boundsInForm() const;
    Point toScreen(Point local) const;
    Point fromScreen(Point screen) const;

protected:
    virtual void enabledChanged() {}
    virtual void visibleChanged() {}

private:
    friend class Form;
    friend class WindowedControl;
    WindowedControl* parent_ = nullptr;
    Rect bounds_;
    bool visible_ = true;
    bool enabled_ = true;
    bool clickPending = false;
    CursorId cursor_ = crDefault;
};

class WindowedControl : public Control {
public:
    ~WindowedControl() override;
    // Bottom first.
    const std::vector<Control*>& children() const { return children_; }
    // The deepest visible child (or this) at a point in own coordinates;
    // disabled controls only when allowed. None outside the bounds.
    Control* controlAt(Point local, bool allowDisabled);
    // Fills the bounds with the colour (none for clNone).
    void paint(Canvas& canvas) override;

private:
    friend class Control;
    std::vector<Control*> children_;
};

}  // namespace controls
