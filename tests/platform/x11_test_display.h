// The X display of the tests that need a desktop: $DISPLAY, which
// scripts/run-tests points at a virtual server of its own.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace x11_test {

// Why the tests skip without one.
constexpr const char* kNoDisplay = "no X display: DISPLAY is unset (scripts/run-tests starts Xvfb)";

// The display's name; none when DISPLAY is unset or empty.
inline const char* displayName() {
    const char* name = std::getenv("DISPLAY");
    return name && *name ? name : nullptr;
}

// A connection of the test's own, or none. A server that has just started may
// take a moment to accept it: this tries for up to 2.5 s.
inline Display* openDisplay() {
    Display* display = nullptr;
    for (int attempt = 0; attempt < 500 && !display; ++attempt) {
        display = XOpenDisplay(nullptr);
        if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return display;
}

}  // namespace x11_test
