/*
 * Runs one native window for a whole tree of controls. The tree is painted into a frame in memory,
 * and the finished part is then copied to the window, so the form also paints without a window.
 * Window events are turned into calls on the control that has the capture or lies under the
 * pointer. idle() drives the rest: timer ticks, window events, the open menu and last the invalid
 * area. The capture, hover and menu pointers are borrowed, so forget() must be called before a
 * control leaves the tree.
 */
#include "lumbra/controls/form.h"

#include <algorithm>

#include "lumbra/controls/timer_ticks.h"
#include "platform/pixel_surface.h"

namespace controls {
namespace {

// A control counts as within itself, and a null control is within nothing, so callers can pass an
// empty capture or hover.
bool within(const Control* control, const Control* ancestor) {
    for (const Control* c = control; c; c = c->parent())
        if (c == ancestor) return true;
    return false;
}

// Paints `control` and, for windowed controls, its children in order, until
// `stop` is reached (not painted).
class TreePainter {
public:
    TreePainter(const PixelView& into, Point intoOrigin, const Control* stopAt)
        : target(into), targetOrigin(intoOrigin), stop(stopAt) {}

    // `origin`: the control's (0, 0) in form coordinates; `clip` in form coordinates.
    void paint(const Control& control, Point origin, Rect clip) {
        if (stopped || !control.visible()) return;
        if (&control == stop) {
            // Ends the whole walk, not just this branch: siblings above the stop control and above
            // its parents are left out too, which leaves the picture beneath it.
            stopped = true;
            return;
        }
        // The narrowed clip is handed down, so a child cannot paint outside its parents: in a
        // parent 100 wide, a child 20 wide at x = 90 paints only 90 to 100.
        clip = intersection(clip, Rect::sized(origin.x, origin.y, control.width(), control.height()));
        if (clip.isEmpty()) return;
        // The canvas works in target coordinates, so the origin and the clip are both moved by the
        // target's place in the form.
        Canvas canvas(target, Point{origin.x - targetOrigin.x, origin.y - targetOrigin.y},
                      clip.offset(-targetOrigin.x, -targetOrigin.y));
        const_cast<Control&>(control).paint(canvas);
        if (const auto* windowed = dynamic_cast<const WindowedControl*>(&control))
            for (const Control* child : windowed->children())
                paint(*child, Point{origin.x + child->left(), origin.y + child->top()}, clip);
    }

private:
    const PixelView& target;
    Point targetOrigin;
    const Control* stop;
    bool stopped = false;
};

}  // namespace

Form::Form() { color = clBtnFace; }

Form::~Form() {
    capture = hover = nullptr;
    openMenu = {};  // the menu goes with the form, and nothing is told of it
    destroyWindow();
}

bool Form::createWindow(platform::NativeWindow parent, const std::string& className) {
    // A second call replaces the window. If creation fails, the form is left without one and goes
    // on painting into its frame.
    destroyWindow();
    platform::WindowOptions options;
    options.parent = parent;
    options.area = bounds();
    options.className = className;
    options.acceptDrops = true;
    window_ = platform::windowSystem().createWindow(options, this);
    if (!window_) return false;
    // Records what the new window is taken to show; updateCursor() passes on only a look that
    // differs from this.
    cursorShown = CursorLook::Arrow;
    resizeFrame();
    if (shown_) window_->show(); else window_->hide();
    invalidateArea(Rect{0, 0, width(), height()});
    return true;
}

void Form::destroyWindow() {
    if (capture) setCaptureControl(nullptr);
    hover = nullptr;
    window_.reset();
}

void Form::show() {
    // Remembered even without a window; createWindow() applies it later.
    shown_ = true;
    if (window_) window_->show();
    invalidateArea(Rect{0, 0, width(), height()});
}

void Form::hide() {
    shown_ = false;
    if (window_) window_->hide();
}

void Form::setBounds(const Rect& area) {
    Control::setBounds(area);
    if (window_) window_->moveTo(Point{area.left, area.top});
    // Runs for a mere move as well, so the frame is cleared and wholly invalid after each call.
    resizeFrame();
}

void Form::resizeFrame() {
    // Each side is raised to 0 before the cast, as a negative one would become a huge size. The
    // buffer may move here, so a view from frame() must not be kept across a change of bounds.
    pixels.assign(static_cast<size_t>(std::max(width(), 0)) * static_cast<size_t>(std::max(height(), 0)), 0);
    invalid = Rect{0, 0, width(), height()};
}

ConstPixelView Form::frame() const {
    return ConstPixelView{pixels.data(), width(), height(), width()};
}

void Form::idle(platform::EventScope scope) {
    // Ticks and events come before the painting, so what they invalidate is painted in this same
    // pass, as one area.
    TimerTicks::shared().drain();
    if (window_) window_->dispatchEvents(scope);
    // The menu is looked after only when all events are handled; once its idle() returns false it
    // is over and its choice is reported.
    if (openMenu.menu && scope == platform::EventScope::All && !openMenu.menu->idle())
        finishMenu(openMenu.menu->chosen());
    if (!invalid.isEmpty()) paintArea(invalid);
}

void Form::followMenu(std::unique_ptr<platform::OpenMenu> menu, PopupMenu& popup, Control& owner,
                      std::function<void()> closed) {
    // A menu still open ends as if nothing was chosen, and its closed routine runs before the new
    // one is stored.
    if (openMenu.menu) finishMenu(-1);
    openMenu.menu = std::move(menu);
    openMenu.popup = &popup;
    openMenu.owner = &owner;
    openMenu.closed = std::move(closed);
}

void Form::finishMenu(int chosen) {
    // The state is moved out and cleared before any callback, so that OnChoose or closed can open
    // the next menu without it being overwritten here. OnChoose runs before closed, and only for a
    // choice of 0 or more.
    OpenPopup done = std::move(openMenu);
    openMenu = {};
    done.menu.reset();
    if (chosen >= 0 && done.popup && done.popup->OnChoose) done.popup->OnChoose(chosen);
    if (done.closed) done.closed();
}

// Finds the control under a pointer that has not moved itself, for when the controls under it
// have. During a capture nothing is done.
void Form::trackPointer() {
    if (!window_ || capture) return;
    updateHover(window_->pointer().position);
}

void Form::invalidateArea(const Rect& area) {
    // One rectangle holds all that is pending, so two small areas in opposite corners make the
    // whole form invalid.
    invalid = platform::unite(invalid, intersection(area, Rect{0, 0, width(), height()}));
}

void Form::paintArea(const Rect& area) {
    const Rect clip = intersection(area, Rect{0, 0, width(), height()});
    if (clip.isEmpty()) return;
    const PixelView view{pixels.data(), width(), height(), width()};
    TreePainter(view, Point{0, 0}, nullptr).paint(*this, Point{0, 0}, clip);
    // The pending area is dropped only when it was painted completely; otherwise it stays whole
    // and is painted again. With a clip of 0 to 50 both ways, a pending area of 40 to 60 is kept.
    // An invalidate() made during the painting and lying inside the clip is dropped too.
    if (invalid.left >= clip.left && invalid.top >= clip.top && invalid.right <= clip.right &&
        invalid.bottom <= clip.bottom)
        invalid = Rect{};
    present(clip);
}

void Form::paintControl(const Control& control, bool parentFirst) {
    // This way everything in the area is painted, parents and overlapping controls included. The
    // way below paints only the control and its children, so pixels they leave alone keep the old
    // picture.
    if (&control == this || parentFirst) {
        paintArea(control.boundsInForm());
        return;
    }
    const Rect clip = intersection(control.boundsInForm(), Rect{0, 0, width(), height()});
    if (clip.isEmpty() || !control.visible()) return;
    // The control over what the frame holds, clipped to each of its parents.
    Rect reach = clip;
    // The form is left out of the loop, since the clip already lies within it.
    for (const Control* c = control.parent(); c && c != this; c = c->parent()) reach = intersection(reach, c->boundsInForm());
    if (reach.isEmpty()) return;
    const Point origin = control.toForm(Point{0, 0});
    const PixelView view{pixels.data(), width(), height(), width()};
    Canvas canvas(view, origin, reach);
    const_cast<Control&>(control).paint(canvas);
    if (const auto* windowed = dynamic_cast<const WindowedControl*>(&control)) {
        TreePainter painter(view, Point{0, 0}, nullptr);
        for (const Control* child : windowed->children())
            painter.paint(*child, child->toForm(Point{0, 0}), reach);
    }
    present(reach);
}

void Form::paintBelow(const Control& control, const PixelView& target, Point origin) {
    const Point at = control.toForm(Point{0, 0});
    // The form point that falls on the target's (0, 0). For a control at (30, 40) and an origin of
    // (2, 3) it is (28, 37), so the control's corner lands on target pixel (2, 3). The frame
    // itself is not touched.
    const Point targetOrigin{at.x - origin.x, at.y - origin.y};
    const Rect clip = target.bounds().offset(targetOrigin.x, targetOrigin.y);
    TreePainter(target, targetOrigin, &control).paint(*this, Point{0, 0}, clip);
}

void Form::present(const Rect& area) {
    if (!window_ || area.isEmpty()) return;
    // The area must lie within the frame, as callers ensure by clipping. Rows are width() pixels
    // apart: in a form 100 wide, an area at left 5, top 2 starts at pixel 205.
    const platform::PixelSurface part = platform::PixelSurface::copyOf(
        area.width(), area.height(), pixels.data() + static_cast<size_t>(area.top) * width() + area.left, width());
    window_->surface().copyFrom(part, area, Point{0, 0});
    window_->present();
}

void Form::setCaptureControl(Control* control) { capture = control; }

void Form::hideCursor(bool hide) {
    cursorHidden = hide;
    updateCursor();
}

void Form::updateCursor() {
    CursorLook wanted = CursorLook::Hidden;
    if (!cursorHidden) {
        CursorId id = crDefault;
        // crDefault defers to the parent, so the first control on the way up with a cursor of its
        // own decides; if none has one, the arrow is shown.
        for (const Control* c = hover; c && id == crDefault; c = c->parent()) id = c->cursor();
        wanted = cursorLook(id);
    }
    if (!window_ || wanted == cursorShown) return;
    cursorShown = wanted;
    switch (wanted) {
        case CursorLook::Arrow: window_->setCursor(platform::PointerShape::Arrow); break;
        case CursorLook::Hand: window_->setCursor(platform::PointerShape::Hand); break;
        case CursorLook::UpDown: window_->setCursor(platform::PointerShape::UpDown); break;
        case CursorLook::Hidden: window_->setCursor(platform::PointerShape::Hidden); break;
        default: {
            // cursorPicture() has no picture for the looks handled above. A new look therefore
            // needs a case here or a picture there, or this would dereference null.
            const CursorImage cursor = cursorImage(*cursorPicture(wanted));
            window_->setCursorImage(cursor.image, cursor.key, cursor.hotSpot);
            break;
        }
    }
}

Point Form::pointerOnScreen() const {
    if (!window_) return Point{};
    const Point origin = window_->screenOrigin(), at = window_->pointer().position;
    return Point{origin.x + at.x, origin.y + at.y};
}

void Form::movePointer(Point screen) {
    if (!window_) return;
    const Point origin = window_->screenOrigin();
    window_->warpPointer(Point{screen.x - origin.x, screen.y - origin.y});
}

ShiftState Form::shiftState() const { return window_ ? window_->eventButtons() : 0; }

void Form::forget(const Control* control) {
    // A menu of a control that goes is taken away without a word to it.
    if (openMenu.owner && within(openMenu.owner, control)) openMenu = {};
    // The controls inside the leaving one are covered as well, which needs the parent links still
    // in place. No mouseLeave() is sent, since the control may be half destroyed.
    if (within(capture, control)) capture = nullptr;
    if (within(hover, control)) hover = nullptr;
}

// Paints the controls afresh at once, without waiting for idle().
void Form::windowExposed(const Rect& area) { paintArea(area); }

Control* Form::mouseTarget(Point position) {
    // The capture wins wherever the pointer is. Otherwise disabled controls are passed over, and
    // the form itself is the fallback, so the result is never null.
    if (capture) return capture;
    Control* found = controlAt(position, false);
    return found ? found : this;
}

void Form::updateHover(Point position) {
    // Disabled controls count here, unlike for presses, so their cursor still shows.
    Control* now = controlAt(position, true);
    if (now == hover) return;
    Control* before = hover;
    hover = now;
    // While a control has the mouse, only it hears the pointer come and go.
    if (before && (!capture || before == capture)) before->mouseLeave();
    // Compared again because mouseLeave() may have taken the new control out of the tree, which
    // clears hover through forget().
    if (hover == now && now && (!capture || now == capture)) now->mouseEnter();
    updateCursor();
}

void Form::windowButtonPressed(MouseButton button, Point position) {
    if (openMenu.menu) return;  // the menu has the mouse (a press its grab let through)
    updateHover(position);
    Control* target = mouseTarget(position);
    if (button == MouseButton::Left) {
        if (target->captureMouse && !capture) capture = target;
        // Capture and pending click are set before mouseDown(), so the control can give up either
        // there, with setMouseCapture(false) or cancelClick().
        target->clickPending = target->clickEvents;
    }
    const Point local = target->fromForm(position);
    target->mouseDown(button, shiftState(), local.x, local.y);
}

void Form::windowButtonReleased(MouseButton button, Point position) {
    if (openMenu.menu) return;  // the press that opened the menu ends in it
    // Found while the capture still holds, so the release reaches the control that was pressed
    // even when the pointer has left it.
    Control* target = mouseTarget(position);
    const Point local = target->fromForm(position);
    if (button == MouseButton::Left) {
        // In the order of the original library: capture, click, then the release itself.
        if (capture == target && target->captureMouse) capture = nullptr;
        if (target->clickPending) {
            target->clickPending = false;
            // A release outside the control, after dragging off it, makes no click, but mouseUp()
            // follows all the same.
            if (target->clientRect().contains(local)) target->click();
        }
    }
    target->mouseUp(button, shiftState(), local.x, local.y);
    updateHover(position);
    // Last, and not while a control still holds the mouse.
    if (button == MouseButton::Right && !capture) openContextMenu(position);
}

void Form::openContextMenu(Point position) {
    // The nearest control upwards with a menu gets it, so a right click on a plain child opens its
    // container's menu. The pointer is tested too, because an override of wantsContextMenu() may
    // answer true without a menu.
    for (Control* c = controlAt(position, false); c; c = c->parent())
        if (c->wantsContextMenu() && c->popupMenu) {
            showPopupMenu(*c->popupMenu, *c, pointerOnScreen(), true);
            return;
        }
}

void Form::windowPointerMoved(Point position) {
    // First, so that a control gets mouseEnter() before its first mouseMove(). During a capture
    // the coordinates sent may be negative or beyond the control's size.
    updateHover(position);
    Control* target = mouseTarget(position);
    const Point local = target->fromForm(position);
    target->mouseMove(shiftState(), local.x, local.y);
}

void Form::windowPointerEntered(Point position) { updateHover(position); }

void Form::windowPointerLeft() {
    if (capture) return;  // the control that follows the mouse keeps it
    Control* before = hover;
    // Cleared before the call, so mouseLeave() already finds the form without a hovered control.
    hover = nullptr;
    if (before) before->mouseLeave();
}

namespace {
// Asks topmost children first and a container after its children, stopping at the first that uses
// the character. A hidden container hides its children from this too.
bool offerCharacter(Control& control, char32_t character) {
    if (!control.visible()) return false;
    if (auto* windowed = dynamic_cast<WindowedControl*>(&control)) {
        const auto& children = windowed->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (offerCharacter(**it, character)) return true;
    }
    return control.dialogChar(character);
}
}  // namespace

bool Form::characterTyped(char32_t character) {
    if (!visible()) return false;
    const auto& all = children();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (offerCharacter(**it, character)) return true;
    return false;
}

void Form::windowKeyPressed(const platform::KeyStroke& key) {
    // Keys that produce no character are ignored here.
    if (key.character) characterTyped(key.character);
}

void Form::windowDestroyed() {
    capture = hover = nullptr;
}

// The nearest control upwards that accepts files takes them, so a drop on a label inside an
// accepting panel goes to the panel.
Control* Form::fileTarget(Point position) {
    for (Control* c = controlAt(position, false); c; c = c->parent())
        if (c->acceptsFiles()) return c;
    return nullptr;
}

bool Form::windowDragEntered(const platform::DropOffer& offer) { return offer.files; }

// Decided afresh for each position, as only parts of the form may accept files; windowDropped()
// looks the target up again in the same way.
platform::DropEffect Form::windowDragOver(Point position, int) {
    return fileTarget(position) ? platform::DropEffect::Copy : platform::DropEffect::Refused;
}

void Form::windowDropped(const platform::DropData& data, Point position) {
    if (data.files.empty()) return;
    if (Control* target = fileTarget(position)) target->filesDropped(data.files, target->fromForm(position));
}

}  // namespace controls
