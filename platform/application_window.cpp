/*
 * Remembers the application window's handle in one atomic, so any thread can read it while the
 * user-interface thread checks and renews it.
 */
#include "platform/application_window.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<NativeWindow> knownWindow{0};
}  // namespace

NativeWindow applicationWindow() { return knownWindow.load(std::memory_order_relaxed); }

void setApplicationWindow(NativeWindow window) { knownWindow.store(window, std::memory_order_relaxed); }

NativeWindow discoverApplicationWindow() {
    const NativeWindow known = applicationWindow();
    // A failed search stores 0, so a dead handle is not kept.
    if (known == 0 || !isApplicationWindow(known)) setApplicationWindow(findApplicationWindow());
    return applicationWindow();
}

}  // namespace platform
