#include "platform/x11_errors.h"

#include "platform/x11_window.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Connection {
    Display* display;
    unsigned long errors;
    bool lost;
};

// Everything below is shared by the editors of every thread.
struct Registry {
    std::mutex lock;
    std::vector<Connection> connections;
};
Registry& registry() {
    static Registry shared;
    return shared;
}
std::mutex& lock() { return registry().lock; }
std::vector<Connection>& connections() { return registry().connections; }
int trapDepth = 0;  // traps alive, on all threads together
XErrorHandler previousHandler = nullptr;
XIOErrorHandler previousIOHandler = nullptr;
std::atomic<unsigned long> errorsRecorded{0};

Connection* find(Display* display) {
    for (Connection& c : connections())
        if (c.display == display) return &c;
    return nullptr;
}

int recordError(Display* display, XErrorEvent* error) {
    XErrorHandler other = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock());
        if (Connection* ours = find(display)) {
            ++ours->errors;
            ++errorsRecorded;
            return 0;
        }
        other = previousHandler;
    }
    return other ? other(display, error) : 0;
}

// Xlib's handler of a broken connection. For ours: recorded, and the exit
// handler below keeps the process alive. Others go to the handler before us,
// whose answer is the host's business (the default one ends the process).
int recordLostConnection(Display* display) {
    XIOErrorHandler other = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock());
        if (Connection* ours = find(display)) {
            ours->lost = true;
            return 0;
        }
        other = previousIOHandler;
    }
    return other ? other(display) : 0;
}

// Called by Xlib after the I/O error handler, in place of exit(): our
// connection is dead, the host goes on.
void keepRunning(Display* display, void*) {
    std::lock_guard<std::mutex> hold(lock());
    if (Connection* ours = find(display)) ours->lost = true;
}

}  // namespace

void prepareX11Connections() { registry(); }

Display* openX11Display() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    XSetIOErrorExitHandler(display, keepRunning, nullptr);
    std::lock_guard<std::mutex> hold(lock());
    connections().push_back({display, 0, false});
    return display;
}

void closeX11Display(Display* display) {
    if (!display) return;
    {
        // On a connection that broke, Xlib only frees what it holds.
        X11ErrorTrap trap(display);
        XCloseDisplay(display);
    }
    std::lock_guard<std::mutex> hold(lock());
    std::vector<Connection>& list = connections();
    list.erase(std::remove_if(list.begin(), list.end(), [display](const Connection& c) { return c.display == display; }),
               list.end());
}

X11ErrorTrap::X11ErrorTrap(Display* connection) : display(connection) {
    std::lock_guard<std::mutex> hold(lock());
    if (trapDepth++ == 0) {
        previousHandler = XSetErrorHandler(recordError);
        previousIOHandler = XSetIOErrorHandler(recordLostConnection);
    }
    const Connection* c = find(display);
    errorsBefore = c ? c->errors : 0;
}

X11ErrorTrap::~X11ErrorTrap() {
    std::lock_guard<std::mutex> hold(lock());
    if (--trapDepth == 0) {
        XSetErrorHandler(previousHandler);
        XSetIOErrorHandler(previousIOHandler);
        previousHandler = nullptr;
        previousIOHandler = nullptr;
    }
}

bool X11ErrorTrap::failed() const {
    std::lock_guard<std::mutex> hold(lock());
    const Connection* c = find(display);
    return c && (c->errors != errorsBefore || c->lost);
}

bool X11ErrorTrap::connectionLost() const { return x11ConnectionLost(display); }

bool x11ConnectionLost(Display* display) {
    std::lock_guard<std::mutex> hold(lock());
    const Connection* c = find(display);
    return c && c->lost;
}

unsigned long x11ErrorsRecorded() { return errorsRecorded.load(); }

}  // namespace platform
