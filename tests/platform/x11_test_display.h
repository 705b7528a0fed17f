// The X display of the tests that need a desktop: $DISPLAY, which
// scripts/run-tests points at a virtual server of its own.
#pragma once

#include <X11/Xlib.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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

// A test with a connection of its own to the display, skipped without one.
// A fixture's own set-up calls this first and goes on only when `host` is
// set; its tear-down ends with this one's, which closes the connection.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = displayName();
        if (!name) GTEST_SKIP() << kNoDisplay;
        host = openDisplay();
        ASSERT_NE(host, nullptr) << "cannot connect to the X display " << name;
    }
    void TearDown() override {
        if (host) XCloseDisplay(host);
        host = nullptr;
    }
    Display* host = nullptr;
};

// A top-level window of the test's own at `area` (left, top, width, height as
// given), mapped: it waits up to 2.5 s for the server to say so.
inline ::Window mappedWindow(Display* display, int left, int top, int width, int height, long eventMask,
                             unsigned long valueMask = 0, XSetWindowAttributes attributes = {}) {
    attributes.event_mask = eventMask | StructureNotifyMask;
    const ::Window w = XCreateWindow(display, DefaultRootWindow(display), left, top, unsigned(width),
                                     unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                     valueMask | CWEventMask, &attributes);
    XMapRaised(display, w);
    XSync(display, False);
    for (int attempt = 0; attempt < 500; ++attempt) {
        XEvent event;
        if (XCheckTypedWindowEvent(display, w, MapNotify, &event)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return w;
}

// What windows opened and closed may leave behind: this process's open files,
// and the shared memory segments it made that still exist.
inline int openFileCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}
inline int sharedSegmentsOfThisProcess() {
    std::ifstream in("/proc/sysvipc/shm");
    std::string line;
    std::getline(in, line);  // header
    int count = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long key, id, perms, size, creator;
        if (fields >> key >> id >> perms >> size >> creator && creator == getpid()) ++count;
    }
    return count;
}

}  // namespace x11_test
