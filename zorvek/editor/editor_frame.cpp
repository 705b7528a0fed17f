/*
 * Holds an ordered list of widgets in a child window and passes the window's events to them. List
 * order is stacking order: painting runs from first to last, while clicks, keys, drops and
 * scrolling search from last to first. A focus widget, a modal widget, a mouse follower and a busy
 * widget can each take precedence over that search or be served apart from it. Idle work has two
 * parts: idleWidgets advances a drag or a busy widget, and refreshIfNeeded draws what is marked.
 * Widgets leaving the frame first pass through cutShort, so that a drag or busy state is ended
 * while they still exist.
 */
#include "zorvek/editor/editor_frame.h"

#include <new>

#include "zorvek/editor/canvas.h"
#include "zorvek/editor/picture.h"
#include "zorvek/editor/windowed_editor.h"

namespace zorvek {

namespace {
constexpr int kWidgetListStep = 10;
constexpr const char* kWindowTitle = "Window";
}  // namespace

EditorFrame::EditorFrame(const Rect& area, platform::NativeWindow parent, WindowedEditor* owner)
    : Widget(area), editor(owner), parentWindow(parent) {
    // Without a parent the frame has no window but still manages its widgets; the window-dependent
    // methods test for that.
    if (!parent) return;
    className = platform::moduleWindowClassName();
    platform::registerWindowClass(className);
    platform::WindowOptions options;
    options.parent = parent;
    options.area = {0, 0, area.width(), area.height()};
    options.className = className;
    options.title = kWindowTitle;
    options.acceptDrops = true;
    window = platform::windowSystem().createWindow(options, this);
    if (!window) {
        // Balances the registration above. The destructor unregisters only when a window exists,
        // so a failed creation has to do it here.
        platform::unregisterWindowClass(className);
        className.clear();
        return;
    }
    dropReceiver = std::make_unique<DropReceiver>(this);
    dropRegistered = true;
}

EditorFrame::~EditorFrame() {
    // Runs while the widgets and the window still exist, because ending a drag calls onMouseUp
    // with a canvas on that window.
    cutShort(nullptr);
    if (dropRegistered) {
        dropReceiver->forgetFrame();
        dropRegistered = false;
    }
    removeAllWidgets(true);
    if (background) background->release();
    background = nullptr;
    if (window) {
        // The window goes before its class, since a class still in use by a window cannot be given
        // up.
        window.reset();
        platform::unregisterWindowClass(className);
    }
}

void EditorFrame::paint(Canvas& canvas) {
    firstPaintPending = false;
    if (background)
        background->drawPicture(canvas, {0, 0, background->getWidth(), background->getHeight()}, {0, 0});
    for (int i = 0; i < count; ++i) widgets[i]->paint(canvas);
    if (modalWidget) modalWidget->paint(canvas);
}

namespace {
bool covers(const Rect& area, const Rect& inner) {
    return area.left <= inner.left && area.top <= inner.top && area.right >= inner.right &&
           area.bottom >= inner.bottom;
}

// A widget that waited for its repaint and is drawn only in part (the rest
// clipped away) still waits: its paint records the new look as shown, but
// the screen outside the area still has the old one.
void paintPart(Widget& widget, Canvas& canvas, const Rect& area) {
    // Read before painting, because painting clears the mark.
    const bool waiting = widget.needsRepaint();
    widget.paintArea(canvas, area);
    if (waiting && !covers(area, widget.getBounds())) widget.markRepaint(true);
}
}  // namespace

void EditorFrame::paintArea(Canvas& canvas, const Rect& area) {
    firstPaintPending = false;
    // The picture is read from the same coordinates it is drawn to, so a partial repaint lines up
    // with a full one.
    if (background) background->drawPicture(canvas, area, area.topLeft());
    for (int i = 0; i < count; ++i)
        if (widgets[i]->overlaps(area)) paintPart(*widgets[i], canvas, area);
    if (modalWidget && modalWidget->overlaps(area)) paintPart(*modalWidget, canvas, area);
}

void EditorFrame::onMouseDown(Canvas& canvas, Point where) {
    if (focusWidget) {
        Widget* previous = focusWidget;
        // Cleared before the call, so that code run by dropFocus no longer finds the old focus
        // widget in the frame.
        focusWidget = nullptr;
        previous->dropFocus(0);
    }
    if (modalWidget) {
        // A click outside the modal widget is swallowed: the return below keeps it from the
        // widgets underneath.
        if (modalWidget->contains(where)) modalWidget->onMouseDown(canvas, where);
        return;
    }
    for (int i = count - 1; i >= 0; --i) {
        Widget* w = widgets[i];
        if (w->isClickable() && w->contains(where)) {
            // The topmost clickable widget takes the click even if it does nothing with it. `w` is
            // not used afterwards, as the handler may have removed it.
            w->onMouseDown(canvas, where);
            return;
        }
    }
}

void EditorFrame::refresh(Canvas& canvas) {
    if (!windowAlive) return;
    if (modalWidget) {
        // While a widget is modal, the marks of the frame and the other widgets stay set and are
        // served once it is gone.
        modalWidget->refresh(canvas);
    } else if (needsRepaint()) {
        paint(canvas);
        markRepaint(false);
    } else {
        // Widgets overlap: the ones above a repainted widget (later in the
        // list) are drawn again over it, inside its bounds, as they lie.
        const Rect unclipped = canvas.getClip();
        for (int i = 0; i < count; ++i) {
            Widget* w = widgets[i];
            if (!w->needsRepaint()) continue;
            w->refresh(canvas);
            const Rect area = w->getBounds();
            canvas.setClip(platform::intersection(area, unclipped));
            // A widget above that is itself waiting and only partly covered here keeps its mark
            // through paintPart. Its index is higher, so the outer loop still reaches it and draws
            // it whole.
            for (int j = i + 1; j < count; ++j)
                if (widgets[j]->overlaps(area)) paintPart(*widgets[j], canvas, area);
            canvas.setClip(unclipped);
        }
    }
}

void EditorFrame::refreshIfNeeded() {
    // Nothing is refreshed before the first paint or paintArea has drawn the frame; until then
    // there is no picture to update.
    if (!windowAlive || firstPaintPending || !window) return;
    // A modal widget always counts as wanted, and its own refresh decides what to draw. Otherwise
    // no canvas is made without a mark, since destroying one presents the window.
    bool wanted = modalWidget != nullptr || needsRepaint();
    for (int i = 0; i < count && !wanted; ++i) wanted = widgets[i]->needsRepaint();
    if (!wanted) return;
    Canvas canvas(this, window.get());
    refresh(canvas);
}

int EditorFrame::onKeyPress(KeyCode key) {
    // An answer of −1 means the key was not used and passes it on: focus widget, modal widget,
    // then the list from the top. Any other answer ends the search. A focus widget that is also in
    // the list is asked again when it declined.
    int answer = focusWidget ? focusWidget->onKeyPress(key) : -1;
    if (answer == -1 && modalWidget) answer = modalWidget->onKeyPress(key);
    for (int i = count - 1; answer == -1 && i >= 0; --i) answer = widgets[i]->onKeyPress(key);
    return answer;
}

int EditorFrame::onKeyRelease(KeyCode key) {
    int answer = focusWidget ? focusWidget->onKeyRelease(key) : -1;
    if (answer == -1 && modalWidget) answer = modalWidget->onKeyRelease(key);
    for (int i = count - 1; answer == -1 && i >= 0; --i) answer = widgets[i]->onKeyRelease(key);
    return answer;
}

bool EditorFrame::acceptDrop(const char* const* items, int itemCount, int kind, Point where) {
    if (modalWidget || focusWidget) return false;
    for (int i = count - 1; i >= 0; --i) {
        // Unlike a click, a drop that the upper widget declines goes on to the next one below it.
        Widget* w = widgets[i];
        if (w->isClickable() && w->contains(where) && w->acceptDrop(items, itemCount, kind, where)) return true;
    }
    return false;
}

bool EditorFrame::onScroll(Canvas* canvas, Point, float distance) {
    // The position passed in is ignored; the pointer's present place selects the widget. The
    // topmost widget there gives the final answer, clickable or not.
    Point pointer;
    getPointerPosition(pointer);
    for (int i = count - 1; i >= 0; --i)
        if (widgets[i]->contains(pointer)) return widgets[i]->onScroll(canvas, pointer, distance);
    return false;
}

bool EditorFrame::addWidget(Widget* widget) {
    if (!widget) return false;
    // Also true for an empty list, where both are 0, so the first widget allocates room for ten
    // and the eleventh for twenty.
    if (count == capacity) {
        // A list that cannot grow keeps the widgets it has.
        Widget** grown = new (std::nothrow) Widget*[std::size_t(capacity + kWidgetListStep)];
        if (!grown) return false;
        for (int i = 0; i < count; ++i) grown[i] = widgets[i];
        delete[] widgets;
        widgets = grown;
        capacity += kWidgetListStep;
    }
    // The frame does not retain the widget here. Removal with `release` set gives up the reference
    // that the caller brought; after a false return the caller still has it.
    widgets[count++] = widget;
    widget->setOwnerFrame(this);
    widget->attached(this);
    return true;
}

bool EditorFrame::removeWidget(Widget* widget, bool release) {
    for (int i = 0; i < count; ++i) {
        if (widgets[i] != widget) continue;
        // Done while the widget is still in the list and attached, so its onMouseUp or
        // busyCancelled can still work with the frame.
        cutShort(widget);
        for (int j = i + 1; j < count; ++j) widgets[j - 1] = widgets[j];
        --count;
        // No pointer to a widget that may be gone stays behind.
        if (focusWidget == widget) focusWidget = nullptr;
        if (modalWidget == widget) modalWidget = nullptr;
        // Detached comes before release, because the release may destroy the widget.
        widget->detached(this);
        if (release) widget->release();
        return true;
    }
    return false;
}

bool EditorFrame::removeAllWidgets(bool release) {
    cutShort(nullptr);
    if (focusWidget) {
        Widget* previous = focusWidget;
        focusWidget = nullptr;
        previous->dropFocus(0);
    }
    // The list is taken out of the frame first, so calls made by detached() see an empty frame and
    // not half-released widgets.
    Widget** list = widgets;
    const int listed = count;
    widgets = nullptr;
    count = 0;
    capacity = 0;
    for (int i = 0; i < listed; ++i)
        if (list[i] == modalWidget) modalWidget = nullptr;
    for (int i = 0; i < listed; ++i) {
        list[i]->detached(this);
        if (release) list[i]->release();
    }
    delete[] list;
    return true;
}

bool EditorFrame::isChild(Widget* widget) const {
    for (int i = 0; i < count; ++i)
        if (widgets[i] == widget) return true;
    return false;
}

Widget* EditorFrame::widgetAt(int index) const {
    if (index < 0 || index >= count) return nullptr;
    return widgets[index];
}

void EditorFrame::setBackgroundPicture(Picture* picture) {
    // Retained before the old one is released: setting the same picture again could otherwise
    // destroy it in between.
    if (picture) picture->retain();
    if (background) background->release();
    background = picture;
}

bool EditorFrame::setModalWidget(Widget* widget) {
    // One modal widget at a time: it has to be cleared with null before another can be set. The
    // frame does not retain it.
    if (widget && modalWidget) return false;
    if (modalWidget) modalWidget->detached(this);
    modalWidget = widget;
    if (widget) widget->attached(this);
    return true;
}

void EditorFrame::setFocusWidget(Widget* widget) {
    Widget* previous = focusWidget;
    // The new focus is in place before the old widget hears of its loss. Setting the same widget
    // again tells it nothing.
    focusWidget = widget;
    if (previous && previous != widget) previous->dropFocus(0);
}

void EditorFrame::repaintWidget(Widget* widget) {
    if (!window) return;
    Canvas canvas(this, window.get());
    // Null, or a widget that is not in the list, repaints the whole frame.
    if (widget && isChild(widget))
        widget->paint(canvas);
    else
        paint(canvas);
}

void EditorFrame::getPointerPosition(Point& position) {
    position = window ? window->pointer().position : Point{0, 0};
}

void EditorFrame::beginEdit(int tag) {
    if (editor && editor->getHandler()) editor->getHandler()->beginEdit(tag);
}

void EditorFrame::endEdit(int tag) {
    if (editor && editor->getHandler()) editor->getHandler()->endEdit(tag);
}

void EditorFrame::dispatchWindowEvents(platform::EventScope scope) {
    if (window) window->dispatchEvents(scope);
}

void EditorFrame::presentWindow() {
    if (window) window->present();
}

void EditorFrame::windowExposed(const Rect& area) {
    if (area.isEmpty()) return;
    Canvas canvas(this, window.get());
    canvas.setClip(area);
    paintArea(canvas, area);
}

void EditorFrame::windowButtonPressed(platform::MouseButton, Point position) {
    // A press while a drag or a menu is in progress (another button, or one
    // the menu's grab let through) waits for nobody: it is dropped.
    if (mouseFollower || busyWidget) return;
    Canvas canvas(this, window.get());
    canvas.setEventButtons(window->eventButtons());
    onMouseDown(canvas, position);
}

void EditorFrame::windowButtonReleased(platform::MouseButton button, Point position) {
    if (mouseFollower && button == platform::MouseButton::Left) endMouseFollow(position, window->eventButtons());
}

void EditorFrame::windowPointerMoved(Point position) {
    if (!mouseFollower) return;
    const int buttons = window->eventButtons();
    // The left button went up where no release reached us (another program took the pointer).
    if (!(buttons & platform::kLeftButton)) {
        endMouseFollow(position, buttons);
        return;
    }
    lastPointer = position;
    Widget* follower = mouseFollower;
    follower->retain();  // the widget may leave the frame from its own call
    {
        // The inner block ends the canvas, and so presents the drawing, before the reference is
        // released.
        Canvas canvas(this, window.get());
        canvas.setEventButtons(buttons);
        follower->onMouseMoved(canvas, position, buttons);
    }
    follower->release();
}

// Refuses null, the present follower and a widget that is not in the list, without reporting it; a
// caller that needs the release must check getMouseFollower afterwards. A previous follower first
// gets its onMouseUp.
void EditorFrame::followMouse(Widget* widget) {
    if (!widget || widget == mouseFollower || !isChild(widget)) return;
    if (mouseFollower) endMouseFollow(lastPointer, 0);
    widget->retain();
    mouseFollower = widget;
    Point pointer;
    getPointerPosition(pointer);
    // Gives a release that arrives before any movement a position to report.
    lastPointer = pointer;
}

void EditorFrame::endMouseFollow(Point where, int buttons) {
    Widget* follower = mouseFollower;
    if (!follower) return;
    // Cleared first, so an onMouseUp that removes its own widget cannot end the drag a second time
    // through cutShort. The reference taken by followMouse is held until the call is over.
    mouseFollower = nullptr;
    {
        Canvas canvas(this, window.get());
        // The left button is taken out of the state and the rest is kept: 9 (left and Shift)
        // becomes 8.
        const int up = buttons & ~platform::kLeftButton;
        canvas.setEventButtons(up);
        follower->onMouseUp(canvas, where, up);
    }
    follower->release();
}

void EditorFrame::keepBusy(Widget* widget) {
    if (!widget || widget == busyWidget) return;
    // The earlier busy widget is cancelled, which also ends its drag if it is the mouse follower.
    if (busyWidget) cutShort(busyWidget);
    widget->retain();
    busyWidget = widget;
}

void EditorFrame::idleWidgets() {
    if (mouseFollower) {
        const platform::PointerState now = window ? window->pointer() : platform::PointerState{};
        // Catches a release that no window event reported, by comparing with the buttons as they
        // are now.
        if (!window || !windowAlive || !(now.buttons & platform::kLeftButton)) endMouseFollow(lastPointer, now.buttons);
    }
    if (Widget* busy = busyWidget) {
        bool going = false;
        {
            Canvas canvas(this, window.get());
            going = busy->onIdle(canvas);
        }
        // onIdle may have led to cutShort, which has then already released this widget, or to
        // another busy widget. The comparison prevents a second release.
        if (!going && busyWidget == busy) {
            busyWidget = nullptr;
            busy->release();
        }
    }
}

// Null ends the drag and the busy state whoever holds them; otherwise only those of the given
// widget are ended. Both pointers are cleared before the widget is called, so a nested call finds
// nothing left to do.
void EditorFrame::cutShort(Widget* leaving) {
    if (mouseFollower && (!leaving || leaving == mouseFollower)) endMouseFollow(lastPointer, 0);
    if (busyWidget && (!leaving || leaving == busyWidget)) {
        Widget* busy = busyWidget;
        busyWidget = nullptr;
        busy->busyCancelled();
        busy->release();
    }
}

void EditorFrame::windowScrolled(Point position, float distance) {
    Canvas canvas(this, window.get());
    onScroll(&canvas, position, distance);
}

void EditorFrame::windowDestroyed() {
    // Stops refreshing from here on. The window object itself is kept until the destructor.
    windowAlive = false;
    parentWindow = 0;
    cutShort(nullptr);
}

bool EditorFrame::windowDragEntered(const platform::DropOffer& offer) {
    // The receiver is made after the window, so a frame without one refuses drags.
    if (!dropReceiver) return false;
    return dropReceiver->dragEnter(offer, window ? window->pointer().buttons : 0) != platform::DropEffect::Refused;
}

platform::DropEffect EditorFrame::windowDragOver(Point, int buttons) {
    return dropReceiver ? dropReceiver->dragOver(buttons) : platform::DropEffect::Refused;
}

void EditorFrame::windowDragLeft() {
    if (dropReceiver) dropReceiver->dragLeave();
}

void EditorFrame::windowDropped(const platform::DropData& data, Point position) {
    if (dropReceiver) dropReceiver->drop(data, position);
}

}  // namespace zorvek
