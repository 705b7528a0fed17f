/*
 * Counts the errors of each connection opened here, so that a trap can tell whether its own
 * connection failed by comparing two counts. Traps nest: the outermost one installs the handler
 * and puts the former one back, inner ones only remember a count. A display has to come from
 * openX11Display(), or failed() stays false for it.
 */
#include "platform/x11_errors.h"

#include "platform/x11_window.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct Connection {
    Display* display;
    unsigned long errors;
};
std::vector<Connection> connections;
unsigned long errorsRecorded = 0;
int trapDepth = 0;
XErrorHandler previousHandler = nullptr;

Connection* find(Display* display) {
    for (Connection& c : connections)
        if (c.display == display) return &c;
    return nullptr;
}

int recordError(Display* display, XErrorEvent* error) {
    if (Connection* ours = find(display)) {
        ++ours->errors;
        ++errorsRecorded;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

Display* openX11Display() {
    Display* display = XOpenDisplay(nullptr);
    if (display) connections.push_back({display, 0});
    return display;
}

void closeX11Display(Display* display) {
    if (!display) return;
    {
        // XCloseDisplay can still read errors of earlier requests, so the connection stays listed
        // until it is closed.
        X11ErrorTrap trap(display);
        XCloseDisplay(display);
    }
    connections.erase(std::remove_if(connections.begin(), connections.end(),
                                     [display](const Connection& c) { return c.display == display; }),
                      connections.end());
}

X11ErrorTrap::X11ErrorTrap(Display* connection) : display(connection) {
    if (trapDepth++ == 0) previousHandler = XSetErrorHandler(recordError);
    const Connection* c = find(display);
    errorsBefore = c ? c->errors : 0;
}

X11ErrorTrap::~X11ErrorTrap() {
    if (--trapDepth == 0) {
        XSetErrorHandler(previousHandler);
        previousHandler = nullptr;
    }
}

bool X11ErrorTrap::failed() const {
    const Connection* c = find(display);
    // Errors inside an inner trap count for the outer ones too.
    return c && c->errors != errorsBefore;
}

unsigned long x11ErrorsRecorded() { return errorsRecorded; }

}  // namespace platform
