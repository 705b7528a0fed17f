// The editor's window: a child of the host's window that keeps an ordered
// list of widgets (later ones on top), paints them over a background picture,
// sends each click to the topmost widget under the pointer and, at idle,
// repaints the widgets that ask for it. A widget that follows the mouse gets
// the pointer's moves and the release one event at a time, and a busy one
// (an open menu) one call per idle: nothing waits inside the host's call.
// User-interface thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui_scale.h"
#include "platform/window.h"
#include "zorvek/editor/drop_receiver.h"
#include "zorvek/editor/widget.h"

namespace zorvek {

class Picture;
class WindowedEditor;

class EditorFrame : public Widget, private platform::WindowListener {
public:
    // Without a parent window (0) the frame has no window.
    EditorFrame(const Rect& bounds, platform::NativeWindow parentWindow, WindowedEditor* editor);
    ~EditorFrame() override;

    void paint(Canvas& canvas) override;
    void paintArea(Canvas& canvas, const Rect& area) override;
    void onMouseDown(Canvas& canvas, Point where) override;
    void refresh(Canvas& canvas) override;
    int onKeyPress(KeyCode key) override;
    int onKeyRelease(KeyCode key) override;
    bool acceptDrop(const char* const* items, int count, int kind, Point where) override;
    // Goes to the widget under the pointer, whatever `where` says.
    bool onScroll(Canvas* canvas, Point where, float distance) override;
    bool needsRepaint() override { return frameRepaint; }
    void markRepaint(bool requested) override { frameRepaint = requested; }
    WindowedEditor* getEditor() override { return editor; }

    // The frame takes over the caller's reference; false (nothing added) when the list cannot grow.
    virtual bool addWidget(Widget* widget);
    virtual bool removeWidget(Widget* widget, bool release);
    virtual bool removeAllWidgets(bool release);
    virtual bool isChild(Widget* widget) const;
    virtual int widgetCount() const { return count; }
    // None outside 0 to count − 1.
    virtual Widget* widgetAt(int index) const;

    void setBackgroundPicture(Picture* picture);
    Picture* getBackgroundPicture() const { return background; }
    // The size the editor is shown at; what the frame opens beside it (menus) matches it.
    void setScale(platform::UiScale shown) { scale = shown; }
    platform::UiScale getScale() const { return scale; }
    // Refused (false) when a widget is given while another one is modal.
    bool setModalWidget(Widget* widget);
    Widget* getModalWidget() const { return modalWidget; }
    void setFocusWidget(Widget* widget);
    Widget* getFocusWidget() const { return focusWidget; }
    // Paints now: the widget when it is one of the frame's, else the whole frame.
    void repaintWidget(Widget* widget);
    // At idle: repaints what asks for it, once the window has had its first
    // paint. A widget is repainted with what overlaps it, in the list's order,
    // as an exposure of its area would be.
    void refreshIfNeeded();
    // The widget (one of the frame's) follows the mouse until the left button
    // goes up: it hears each move and the release (Widget::onMouseMoved,
    // onMouseUp). Clicks wait meanwhile. The frame keeps a reference until then.
    void followMouse(Widget* widget);
    Widget* getMouseFollower() const { return mouseFollower; }
    // The widget is called at each idle until it is done (Widget::onIdle);
    // clicks wait meanwhile. The frame keeps a reference until then.
    void keepBusy(Widget* widget);
    Widget* getBusyWidget() const { return busyWidget; }
    // At idle, after the window's events: a drag whose release never came
    // ends when the button is up, and the busy widget is called.
    void idleWidgets();
    // The pointer relative to the frame window.
    void getPointerPosition(Point& position);
    // The host is told that the user starts and ends editing parameter `tag`.
    void beginEdit(int tag);
    void endEdit(int tag);

    // The window and its events. The editor hands on its idle time here: events
    // are dispatched only from these calls.
    platform::Window* getWindow() const { return window.get(); }
    platform::NativeWindow getParentWindow() const { return parentWindow; }
    void dispatchWindowEvents(platform::EventScope scope);
    // Puts what was drawn on the window since the last time on the screen.
    void presentWindow();
    bool isWindowAlive() const { return windowAlive; }
    bool isFirstPaintPending() const { return firstPaintPending; }
    bool isDropRegistered() const { return dropRegistered; }
    const std::string& getWindowClassName() const { return className; }
    int widgetCapacity() const { return capacity; }

private:
    void windowExposed(const Rect& area) override;
    void windowButtonPressed(platform::MouseButton button, Point position) override;
    void windowButtonReleased(platform::MouseButton button, Point position) override;
    void windowPointerMoved(Point position) override;
    void windowScrolled(Point position, float distance) override;
    void windowDestroyed() override;
    bool windowDragEntered(const platform::DropOffer& offer) override;
    platform::DropEffect windowDragOver(Point position, int buttons) override;
    void windowDragLeft() override;
    void windowDropped(const platform::DropData& data, Point position) override;

    // The drag ends: the follower hears the button go up, where and with what.
    void endMouseFollow(Point where, int buttons);
    // The drag and the busy widget end before their time (the window or the widget goes).
    void cutShort(Widget* leaving);

    WindowedEditor* editor;
    platform::NativeWindow parentWindow;
    Widget* mouseFollower = nullptr;
    Point lastPointer;  // where the follower last heard the pointer
    Widget* busyWidget = nullptr;
    Picture* background = nullptr;
    platform::UiScale scale;
    int count = 0;
    int capacity = 0;
    Widget** widgets = nullptr;
    Widget* modalWidget = nullptr;
    Widget* focusWidget = nullptr;
    bool firstPaintPending = true;
    bool windowAlive = true;
    bool dropRegistered = false;
    bool frameRepaint = false;
    std::unique_ptr<DropReceiver> dropReceiver;
    std::string className;
    std::unique_ptr<platform::Window> window;
};

}  // namespace zorvek
