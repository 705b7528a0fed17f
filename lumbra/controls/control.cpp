/*
 * Keeps the tree of controls and answers where a control lies, whether it shows and which one is
 * under a point. Parents hold plain pointers to their children, and the form is found by walking
 * up to the root, so whatever has to reach the form must run before a parent link is cut. Changes
 * of place, parent or visibility mark the area concerned with the form, which paints it later;
 * repaint() paints at once.
 */
#include "lumbra/controls/control.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "lumbra/controls/form.h"

namespace controls {

CursorLook cursorLook(CursorId id) {
    switch (id) {
        case crNone: return CursorLook::Hidden;
        case crSizeNS: return CursorLook::UpDown;
        case crHandPoint: return CursorLook::Hand;
        case crSelDown: return CursorLook::SelectDown;
        case crSelUpDown: return CursorLook::SelectUpDown;
        case crSelUp: return CursorLook::SelectUp;
        default: return CursorLook::Arrow;
    }
}

const platform::Font* fontFace(const Font& font) {
    static std::map<std::pair<std::string, int32_t>, std::unique_ptr<platform::Font>> faces;
    // The sign is dropped, so heights -11 and 11 share one face; a height of 0 is taken as 11.
    const int32_t pixels = font.height < 0 ? -font.height : font.height > 0 ? font.height : 11;
    auto& face = faces[{font.name, pixels}];
    // A face that failed to open stays null in the map and is tried again at the next call.
    if (!face) face = platform::Font::open(font.name, pixels);
    return face.get();
}

Control::~Control() {
    // The form still has to be found through the parent link here. When the form itself is being
    // destroyed, its Form part is already gone and form() gives null.
    if (Form* f = form()) f->forget(this);
    setParent(nullptr);
}

void Control::setParent(WindowedControl* parent) {
    if (parent == parent_) return;
    if (parent_) {
        // Both calls need the old parent: the area left behind must be painted in the old form,
        // and that form must drop its pointers to this control and the controls inside it.
        invalidate();
        if (Form* f = form()) f->forget(this);
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        invalidate();
    }
}

Form* Control::form() const {
    const Control* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<Form*>(const_cast<Control*>(c));
}

void Control::setBounds(const Rect& bounds) {
    if (bounds == bounds_) return;
    // Marked before and after the change, so that the place left and the place taken are both
    // painted.
    invalidate();
    bounds_ = bounds;
    invalidate();
}

void Control::setVisible(bool visible) {
    if (visible == visible_) return;
    if (!visible) invalidate();
    visible_ = visible;
    if (visible) invalidate();
    visibleChanged();
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    enabledChanged();
}

bool Control::showing() const {
    const Control* c = this;
    for (; c; c = c->parent_) {
        if (!c->visible_) return false;
        // Stops on the root and not past it, because the root is what must turn out to be a form.
        if (!c->parent_) break;
    }
    const auto* root = dynamic_cast<const Form*>(c);
    return root && root->hasWindow() && root->shown();
}

void Control::setCursor(CursorId cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    if (Form* f = form()) f->updateCursor();
}

void Control::invalidate() {
    if (Form* f = form()) f->invalidateArea(boundsInForm());
}

void Control::repaint() {
    if (Form* f = form()) f->paintControl(*this, false);
}

bool Control::mouseCaptured() const {
    const Form* f = form();
    return f && f->captureControl() == this;
}

void Control::setMouseCapture(bool capture) {
    Form* f = form();
    if (!f) return;
    if (capture)
        f->setCaptureControl(this);
    else if (f->captureControl() == this)
        f->setCaptureControl(nullptr);
}

Point Control::toForm(Point local) const {
    // The root's own position is left out, since form coordinates start at its corner. A control
    // at (5, 6) in a panel at (10, 20) turns (1, 1) into (16, 27).
    for (const Control* c = this; c && c->parent_; c = c->parent_) {
        local.x += c->bounds_.left;
        local.y += c->bounds_.top;
    }
    return local;
}

Point Control::fromForm(Point inForm) const {
    const Point origin = toForm(Point{0, 0});
    return Point{inForm.x - origin.x, inForm.y - origin.y};
}

Rect Control::boundsInForm() const {
    const Point origin = toForm(Point{0, 0});
    return Rect::sized(origin.x, origin.y, width(), height());
}

Point Control::toScreen(Point local) const {
    const Point inForm = toForm(local);
    const Form* f = form();
    // Without a window, form coordinates stand in for screen ones; fromScreen() builds on this
    // method and so stays its exact inverse.
    if (!f || !f->window()) return inForm;
    const Point origin = f->window()->screenOrigin();
    return Point{origin.x + inForm.x, origin.y + inForm.y};
}

Point Control::fromScreen(Point screen) const {
    const Point origin = toScreen(Point{0, 0});
    return Point{screen.x - origin.x, screen.y - origin.y};
}

WindowedControl::~WindowedControl() {
    // Children outlive a parent only when their owner frees them later; they
    // are then simply out of the tree.
    Form* f = form();
    for (Control* child : children_) {
        // Before the link is cut: forget() recognises the controls inside the child by walking up
        // their parents.
        if (f) f->forget(child);
        child->parent_ = nullptr;
    }
}

Control* WindowedControl::controlAt(Point local, bool allowDisabled) {
    if (!Rect{0, 0, width(), height()}.contains(local)) return nullptr;
    // Backwards, because the last child is the topmost. A child that is skipped lets the point
    // through to a sibling below it or, failing that, to this control.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Control* child = *it;
        if (!child->visible() || (!allowDisabled && !child->enabled())) continue;
        const Point inChild{local.x - child->left(), local.y - child->top()};
        // A container is measured by its bounds, other controls by clientRect(), which may be
        // larger; the test at the top still keeps both within this parent.
        if (auto* windowed = dynamic_cast<WindowedControl*>(child)) {
            if (Control* found = windowed->controlAt(inChild, allowDisabled)) return found;
        } else if (child->clientRect().contains(inChild)) {
            return child;
        }
    }
    return this;
}

void WindowedControl::paint(Canvas& canvas) {
    if (color != clNone) canvas.fillRect(Rect{0, 0, width(), height()}, color);
}

}  // namespace controls
