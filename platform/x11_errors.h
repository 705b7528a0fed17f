// The X11 connections of the windows and the error handling around them.
// User-interface thread.
//
// Xlib reports an error of a request through a process-wide handler, whose
// default ends the process. Errors of our connections are read only while our
// own code talks to them, so the handler is installed only for that time (an
// X11ErrorTrap): it records our errors and hands those of other connections
// (the host's) to the handler that was there before. Nothing is left installed
// after the call, so a library that is unloaded leaves no handler behind.
#pragma once

typedef struct _XDisplay Display;

namespace platform {

// A connection of our own to $DISPLAY; nullptr when there is none.
Display* openX11Display();
void closeX11Display(Display* display);

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
    ~X11ErrorTrap();
    // An error of this connection was recorded since the trap was set (what
    // was read so far: synchronous calls and XSync read everything before them).
    bool failed() const;

private:
    Display* display;
    unsigned long errorsBefore;
};

}  // namespace platform
