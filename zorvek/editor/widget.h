// The base of everything drawn in the editor window: a reference-counted
// rectangle that paints itself, may take clicks, keys, scrolling and drops,
// and asks to be repainted by raising a flag that the frame polls at idle.
// User-interface thread, except markRepaint, which the instrument may reach
// from another thread through the guitar editor's value updates.
#pragma once

#include <atomic>

#include "zorvek/editor/geometry.h"

namespace zorvek {

class Canvas;
class EditorFrame;
class WindowedEditor;

// What acceptDrop is handed.
enum DropKind : int {
    kDropFiles = 0,  // items are file names, count is their number
    kDropText = 1,   // one item, the text; count is its size in bytes with the terminator
};

class Widget {
public:
    explicit Widget(const Rect& bounds);
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;
    // Widgets are reference counted: end their life with release(), not delete.
    virtual ~Widget() = default;

    virtual void paint(Canvas& canvas) {}
    // Widgets paint themselves whole; the canvas limits drawing to the area.
    virtual void paintArea(Canvas& canvas, const Rect& area) { paint(canvas); }
    virtual bool overlaps(const Rect& area) const;
    virtual void onMouseDown(Canvas& canvas, Point where) {}
    // Paints when a repaint is needed, then records that it was done.
    virtual void refresh(Canvas& canvas);
    // −1 when the key was not handled.
    virtual int onKeyPress(KeyCode key) { return -1; }
    virtual int onKeyRelease(KeyCode key) { return -1; }
    virtual bool acceptDrop(const char* const* items, int count, int kind, Point where) { return false; }
    // The canvas may be none (a scroll request from the host).
    virtual bool onScroll(Canvas* canvas, Point where, float distance) { return false; }
    virtual void dropFocus(int reason) {}
    virtual void grabFocus(Canvas* canvas) {}
    virtual bool needsRepaint() { return repaintRequested.load(std::memory_order_relaxed); }
    virtual void markRepaint(bool requested) { repaintRequested.store(requested, std::memory_order_relaxed); }
    virtual void setClickable(bool state) { clickable = state; }
    virtual bool isClickable() const { return clickable; }
    virtual void setClickArea(const Rect& area) { clickArea = area; }
    virtual void getClickArea(Rect& area) const { area = clickArea; }
    // Edges included.
    virtual bool contains(Point p) const { return isInside(bounds, p); }
    virtual void setTransparent(bool state) { transparent = state; }
    virtual bool isTransparent() const { return transparent; }
    virtual void setBounds(const Rect& area);
    virtual void setOwnerFrame(EditorFrame* frame) { ownerFrame = frame; }
    virtual void setOwnerWidget(Widget* owner) { ownerWidget = owner; }
    // The editor of the owner frame; none without a frame.
    virtual WindowedEditor* getEditor();
    virtual bool detached(EditorFrame* frame) { return true; }
    virtual bool attached(EditorFrame* frame) { return true; }
    virtual void release();
    virtual void retain() { ++uses; }
    virtual int useCount() const { return uses; }
    // A drag, run from the host's idle calls one event at a time once the
    // widget asked the frame to follow the mouse for it (followMouse): the
    // pointer moved, with these PointerBits; then the left button went up
    // (also when the drag is cut short: the window or the widget goes). The
    // canvas is the event's.
    virtual void onMouseMoved(Canvas& canvas, Point where, int buttons) {}
    virtual void onMouseUp(Canvas& canvas, Point where, int buttons) {}
    // While the widget is busy (EditorFrame::keepBusy, an open menu): one call
    // at each idle, after the window's events; false when it is done.
    virtual bool onIdle(Canvas& canvas) { return false; }
    // The frame stops calling onIdle before the widget was done (the editor closes).
    virtual void busyCancelled() {}

    const Rect& getBounds() const { return bounds; }
    EditorFrame* getOwnerFrame() const { return ownerFrame; }
    Widget* getOwnerWidget() const { return ownerWidget; }

protected:
    int uses = 1;
    Rect bounds;
    Rect clickArea;
    EditorFrame* ownerFrame = nullptr;
    Widget* ownerWidget = nullptr;
    std::atomic<bool> repaintRequested{false};  // may be raised from another thread
    bool clickable = true;
    bool transparent = false;
};

}  // namespace zorvek
