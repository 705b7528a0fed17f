// The X11 connections of the windows and the error handling around them.
// Any user-interface thread: editors on several threads each use their own
// connections, and the list of connections and the handlers' state are
// shared under a lock.
//
// Xlib reports an error of a request through a process-wide handler, whose
// default ends the process. Errors of our connections are read only while our
// own code talks to them, so the handler is installed only for that time (an
// X11ErrorTrap): it records our errors and hands those of other connections
// (the host's) to the handler that was there before. Nothing is left installed
// after the call, so a library that is unloaded leaves no handler behind.
//
// The same holds for the I/O error handler, which Xlib calls when a
// connection breaks (the server went away): for our connections it records
// the loss and returns, and their exit handler returns as well instead of
// ending the process; the connection is dead from then on and our code stops
// using it. The host's connections go to the host's handler as before.
#pragma once

typedef struct _XDisplay Display;

namespace platform {

// A connection of our own to $DISPLAY; nullptr when there is none.
Display* openX11Display();
// Makes the list of connections now. An object whose destructor may close
// connections (one kept in a static) calls it from its constructor, so that
// the list outlives it when the library is unloaded or the process ends.
void prepareX11Connections();
// Closes it (one that broke is only freed).
void closeX11Display(Display* display);

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
    ~X11ErrorTrap();
    // An error of this connection was recorded since the trap was set (what
    // was read so far: synchronous calls and XSync read everything before
    // them), or the connection is lost.
    bool failed() const;
    // The connection broke (now or before): nothing more may be asked of it.
    bool connectionLost() const;

private:
    Display* display;
    unsigned long errorsBefore;
};

// Whether one of our connections broke; false for connections not ours.
bool x11ConnectionLost(Display* display);

}  // namespace platform
