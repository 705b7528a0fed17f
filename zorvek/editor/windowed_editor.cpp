/*
 * Runs the editor from the host's idle calls: window events first, then values and a pending
 * update, then drawing. dispatchDepth counts the idle calls that are inside event handling, and
 * while it is above 0 a request to destroy the frame is only noted in closeDeferred.
 */
#include "zorvek/editor/windowed_editor.h"

#include "zorvek/editor/editor_frame.h"

namespace zorvek {

std::atomic<int> WindowedEditor::knobMode{0};

WindowedEditor::WindowedEditor(EditorHandler* handler) : editorHandler(handler) {}

WindowedEditor::~WindowedEditor() {
    EditorFrame* gone = frame;
    frame = nullptr;
    delete gone;
}

bool WindowedEditor::closesLater() {
    if (!frame || dispatchDepth == 0) return false;
    closeDeferred = true;
    return true;
}

void WindowedEditor::destroyFrame() {
    if (closesLater()) return;
    // The member is cleared before the delete, so code reached from the frame's destructor finds
    // no frame here.
    EditorFrame* gone = frame;
    frame = nullptr;
    delete gone;
}

bool WindowedEditor::open(void* window) {
    postUpdate();
    systemWindow = window;
    return false;
}

void WindowedEditor::idle() {
    if (frame) {
        // A host that calls idle again from inside the handling of an event
        // (from a callback of ours) gets only what keeps the window drawn.
        ++dispatchDepth;
        frame->dispatchWindowEvents(dispatchDepth > 1 ? platform::EventScope::PaintOnly
                                                      : platform::EventScope::All);
        if (dispatchDepth == 1) frame->idleWidgets();
        --dispatchDepth;
        // Only the outermost call closes: a nested idle brings the depth from 2 to 1 and leaves
        // the frame to its caller. At 0, closesLater no longer holds destroyFrame back.
        if (dispatchDepth == 0 && closeDeferred) {
            closeDeferred = false;
            close();
            return;
        }
    }
    if (dispatchDepth == 0) showValues();
    // The flag is taken and cleared before update runs, so a postUpdate that arrives meanwhile is
    // kept for the next idle.
    if (updateFlag.exchange(false, std::memory_order_relaxed)) {
        update();
    }
    if (frame) {
        frame->refreshIfNeeded();
        frame->presentWindow();
    }
}

int32_t WindowedEditor::onKeyDown(const KeyCode& key) { return frame ? frame->onKeyPress(key) : -1; }

int32_t WindowedEditor::onKeyUp(const KeyCode& key) { return frame ? frame->onKeyRelease(key) : -1; }

bool WindowedEditor::setKnobMode(int32_t mode) {
    knobMode = mode;
    return true;
}

bool WindowedEditor::onWheel(float distance) { return frame ? frame->onScroll(nullptr, {0, 0}, distance) : false; }

void WindowedEditor::setParameter(int, float) { postUpdate(); }

void WindowedEditor::repaint(const Rect*) {
    if (frame) frame->repaintWidget(nullptr);
}

}  // namespace zorvek
