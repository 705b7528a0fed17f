// The root of a control tree and its native window: made inside the window
// a host hands over, painted from an off-screen frame, fed with the window's
// events whenever the host gives idle time. User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control.h"
#include "pixel_view.h"
#include "popup.h"
#include "platform/ui_scale.h"
#include "platform/window.h"

namespace controls {

class Form : public WindowedControl, private platform::WindowListener {
public:
    Form();
    ~Form() override;

    // Makes the native window inside `parent` at the form's bounds; false
    // when it cannot be made.
    bool createWindow(platform::NativeWindow parent, const std::string& className = "");
    // Destroys the native window (the form and its controls stay).
    void destroyWindow();
    platform::Window* window() const { return window_.get(); }
    bool hasWindow() const { return window_ != nullptr; }

    void show();
    void hide();
    bool shown() const { return shown_; }
    void setBounds(const Rect& bounds) override;
    using Control::setBounds;

    // The host's idle time: runs the timers' waiting ticks, hands on the
    // window's events (only those that keep it drawn with PaintOnly), moves
    // an open menu on, then paints what was invalidated.
    void idle(platform::EventScope scope = platform::EventScope::All);
    // The menu (showPopupMenu) is moved on at each idle until it closes; then
    // the choice goes to the popup's OnChoose and `closed` runs. A menu open
    // before is cancelled (its `closed` runs).
    void followMenu(std::unique_ptr<platform::OpenMenu> menu, PopupMenu& popup, Control& owner,
                    std::function<void()> closed);
    bool menuOpen() const { return openMenu.menu != nullptr; }
    // The size the form is shown at: its menus are drawn at it too.
    platform::UiScale menuScale;
    // Where no control has the mouse: the control under the pointer (a
    // disabled one too) becomes the one under the mouse, the one before it
    // hears it leave and the new one hears it enter. For hosts whose idle
    // time comes without the window's pointer events.
    void trackPointer();

    // Form coordinates.
    void invalidateArea(const Rect& area);
    void paintArea(const Rect& area);
    // Paints one control at once; with `parentFirst`, what lies below it first.
    void paintControl(const Control& control, bool parentFirst);
    // Paints what lies below `control` (its parents and earlier siblings),
    // with the control's (0, 0) at `origin` in `target`.
    void paintBelow(const Control& control, const PixelView& target, Point origin);
    // The frame as last painted.
    ConstPixelView frame() const;
    bool hasInvalidArea() const { return !invalid.isEmpty(); }

    Control* captureControl() const { return capture; }
    void setCaptureControl(Control* control);
    Control* hoverControl() const { return hover; }
    // Hides the cursor over the window (while a control follows the mouse).
    void hideCursor(bool hide);
    bool cursorHiddenNow() const { return cursorHidden; }
    // Shows the cursor of the control under the pointer (or none while hidden).
    void updateCursor();
    CursorLook shownCursor() const { return cursorShown; }
    // The pointer in screen coordinates, read and moved.
    Point pointerOnScreen() const;
    void movePointer(Point screen);
    // The buttons and modifiers: those of the pointer event being handled, as
    // they were when it happened (however long it waited for the host's idle
    // call); outside an event, those held now.
    ShiftState shiftState() const;
    // Offers a typed character to the controls, topmost first; true when one used it.
    bool characterTyped(char32_t character);
    // Called by controls that go away.
    void forget(const Control* control);

private:
    void windowExposed(const Rect& area) override;
    void windowButtonPressed(MouseButton button, Point position) override;
    void windowButtonReleased(MouseButton button, Point position) override;
    void windowPointerMoved(Point position) override;
    void windowPointerEntered(Point position) override;
    void windowPointerLeft() override;
    void windowDestroyed() override;
    void windowKeyPressed(const platform::KeyStroke& key) override;
    bool windowDragEntered(const platform::DropOffer& offer) override;
    platform::DropEffect windowDragOver(Point position, int buttons) override;
    void windowDropped(const platform::DropData& data, Point position) override;

    void updateHover(Point position);
    void openContextMenu(Point position);
    Control* mouseTarget(Point position);
    Control* fileTarget(Point position);
    void present(const Rect& area);
    void resizeFrame();

    // The menu's choice, then its `closed`; a cancelled one runs only `closed`.
    void finishMenu(int chosen);

    struct OpenPopup {
        std::unique_ptr<platform::OpenMenu> menu;
        PopupMenu* popup = nullptr;
        Control* owner = nullptr;
        std::function<void()> closed;
    };
    OpenPopup openMenu;
    std::unique_ptr<platform::Window> window_;
    std::vector<platform::Pixel> pixels;  // the frame, rows width() apart
    Rect invalid;
    bool shown_ = true;
    bool cursorHidden = false;
    CursorLook cursorShown = CursorLook::Arrow;
    Control* capture = nullptr;
    Control* hover = nullptr;
};

}  // namespace controls
