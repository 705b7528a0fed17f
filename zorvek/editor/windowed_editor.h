// The editor base class: answers the editor requests that a plug-in shell
// hands on (open, close, idle, keys) and owns the frame while the editor is
// open. Every idle call handles what arrived since the last one and returns:
// a drag or an open menu moves on from call to call. It knows no plug-in format: the shell of each format maps its requests onto
// these calls and answers the EditorHandler. User-interface thread, except
// setParameter, which the instrument calls on whichever thread changed the
// parameter, and the update flag (postUpdate, isUpdatePending) that it raises.
#pragma once

#include <atomic>
#include <cstdint>

#include "zorvek/editor/editor_handler.h"
#include "zorvek/editor/geometry.h"

namespace zorvek {

class EditorFrame;

class WindowedEditor {
public:
    // The handler may be none (an editor that reports to nobody).
    explicit WindowedEditor(EditorHandler* handler);
    virtual ~WindowedEditor();
    WindowedEditor(const WindowedEditor&) = delete;
    WindowedEditor& operator=(const WindowedEditor&) = delete;

    // The editor's size, from (0, 0): what it would open at now (an editor whose size
    // can change looks again while closed), and the size it has.
    virtual const Rect& getRect() { return rect; }
    const Rect& getRect() const { return rect; }
    // Remembers the host's window and asks for an update; the derived editor builds the frame.
    virtual bool open(void* window);
    virtual void close() {}
    bool isOpen() const { return systemWindow != nullptr; }
    // The host's idle time: the window's events (a drag and a menu move on),
    // then showValues, a pending update, and the repaint of what changed.
    virtual void idle();
    virtual void update() {}
    // Either thread: the update runs at the next idle.
    void postUpdate() { updateFlag.store(true, std::memory_order_relaxed); }
    // Offered to the frame's widgets; −1 without a frame.
    virtual int32_t onKeyDown(const KeyCode& key);
    virtual int32_t onKeyUp(const KeyCode& key);
    // Stored in knobMode; true.
    bool setKnobMode(int32_t mode);
    // The frame's scroll, at no particular point; false without a frame.
    bool onWheel(float distance);
    // Either thread: asks for an update at the next idle.
    virtual void setParameter(int index, float value);
    // Paints the whole frame now (the area is not used); nothing without a frame.
    virtual void repaint(const Rect* area);

    EditorFrame* getFrame() const { return frame; }
    EditorHandler* getHandler() const { return editorHandler; }
    void* getSystemWindow() const { return systemWindow; }
    bool isUpdatePending() const { return updateFlag.load(std::memory_order_relaxed); }

    // The last value given to setKnobMode by any editor of the library; no control reads it.
    static std::atomic<int> knobMode;

protected:
    // At idle, after the window's events (so that a click compares with what
    // the user saw): values that arrived from other threads are shown.
    virtual void showValues() {}
    // Destroys the frame the derived editor made (its widgets with it); see closesLater.
    void destroyFrame();
    // A host may close the editor from its idle callback while a control
    // follows the mouse further up the stack, in this frame. Then the frame
    // stays until that window event has been handled, and close() runs again
    // from there: true. False when the frame can go now.
    bool closesLater();

    EditorHandler* editorHandler;
    void* systemWindow = nullptr;
    // Raised from any thread (a parameter changed on the audio thread), taken at idle.
    std::atomic<bool> updateFlag{false};
    Rect rect{};
    EditorFrame* frame = nullptr;

private:
    int dispatchDepth = 0;  // above 0 while the window's events are being handled
    bool closeDeferred = false;
};

}  // namespace zorvek
