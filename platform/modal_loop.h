// Work that goes on while a modal loop of ours (a message box) holds the
// user-interface thread: the host gives no idle time then, so editors that
// are open register here to keep their timers running and their windows
// drawn. They take no input meanwhile: the box is modal. User-interface thread.
#pragma once

namespace platform {

class ModalIdleHandler {
public:
    // Called between the rounds of a modal loop, every few milliseconds.
    virtual void modalIdle() = 0;

protected:
    ~ModalIdleHandler() = default;
};

// A handler is called once per round however often it was added; removing it
// (also from inside a call) keeps it from being called again.
void addModalIdleHandler(ModalIdleHandler* handler);
void removeModalIdleHandler(ModalIdleHandler* handler);

// One round: calls every handler. Nested calls (a handler that opens a box of
// its own) do nothing, so no handler runs inside itself.
void runModalIdleHandlers();

// True while a modal loop runs (while it holds a ModalLoopScope).
bool inModalLoop();

// Kept by the loop for as long as it runs.
class ModalLoopScope {
public:
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

}  // namespace platform
