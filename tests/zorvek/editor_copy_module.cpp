// A small library with its own copy of the editor framework, loaded twice by
// the window class test: each copy opens a headless frame and reports its
// window class.
#include <string>

#include "platform/headless_window.h"
#include "zorvek/editor/editor_frame.h"

namespace {
platform::HeadlessWindowSystem* windows = nullptr;
zorvek::EditorFrame* frame = nullptr;
std::string className;
}  // namespace

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT const char* probeOpenFrame() {
    if (!windows) windows = new platform::HeadlessWindowSystem;
    platform::useWindowSystem(windows);
    frame = new zorvek::EditorFrame({0, 0, 8, 8}, windows->makeParent(), nullptr);
    className = frame->getWindowClassName();
    return className.c_str();
}

PROBE_EXPORT int probeClassUseCount() { return platform::windowClassUseCount(className); }

PROBE_EXPORT void probeCloseFrame() {
    delete frame;
    frame = nullptr;
    platform::useWindowSystem(nullptr);
    delete windows;
    windows = nullptr;
}
