#include "zorvek/editor/windowed_editor.h"

#include "zorvek/editor/editor_frame.h"

namespace zorvek {

namespace {
constexpr std::uint32_t kLoopSleepMs = 4;
constexpr std::uint32_t kIdleIntervalMs = 100;
constexpr std::uint32_t kIdleEarlyMs = 50;  // idle work runs this long before it is due
}  // namespace

std::atomic<int> WindowedEditor::knobMode{0};

WindowedEditor::WindowedEditor(EditorHandler* handler) : editorHandler(handler), clock(&platform::systemClock()) {
    nextIdleTime = clock->now();
}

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
    EditorFrame* gone = frame;
    frame = nullptr;
    delete gone;
}

void WindowedEditor::setClock(platform::TickClock& newClock) {
    clock = &newClock;
    nextIdleTime = clock->now();
}

bool WindowedEditor::open(void* window) {
    postUpdate();
    systemWindow = window;
    return false;
}

void WindowedEditor::idle() {
    if (inIdle) return;
    if (frame) {
        // Inside a click (a control's mouse loop) only what keeps the window
        // drawn is handled; other clicks wait until the loop is over.
        ++dispatchDepth;
        frame->dispatchWindowEvents(dispatchDepth > 1 ? platform::EventScope::PaintOnly
                                                      : platform::EventScope::All);
        --dispatchDepth;
        if (dispatchDepth == 0 && closeDeferred) {
            closeDeferred = false;
            close();
            return;
        }
    }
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

void WindowedEditor::doIdleWork() {
    std::uint32_t now = clock->now();
    if (now < nextIdleTime) {
        clock->sleep(kLoopSleepMs);
        now += kLoopSleepMs;
        if (now < nextIdleTime - kIdleEarlyMs) {
            // What the loop drew on the click's canvas shows at once.
            if (frame) frame->presentWindow();
            return;
        }
    }
    idle();
    if (frame) {
        ++dispatchDepth;
        frame->dispatchWindowEvents(platform::EventScope::PaintOnly);
        --dispatchDepth;
        frame->presentWindow();
    }
    nextIdleTime = now + kIdleIntervalMs;
    inIdle = true;
    if (editorHandler) editorHandler->requestIdle();
    inIdle = false;
}

}  // namespace zorvek
