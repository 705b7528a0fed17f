// Drops from other programs onto an X11 window through the XDND protocol
// (version 5): text and file lists (text/uri-list of file: URIs). Used by the
// X11 back-end only. User-interface thread.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/window.h"

namespace platform {

class X11DropTarget {
public:
    // Announces the window as a drop target.
    X11DropTarget(Display* display, ::Window window);
    X11DropTarget(const X11DropTarget&) = delete;
    X11DropTarget& operator=(const X11DropTarget&) = delete;

    // True when the event belonged to a drag (it is then used up).
    bool handle(const XEvent& event, WindowListener* listener, bool windowAlive);

    // A text/uri-list as local file names: file: URIs of this machine, decoded.
    static std::vector<std::string> filesFromUriList(const std::string& list);

private:
    void sendToSource(Atom type, long a, long b, long c, long d);
    void finish(bool accepted);
    void readOffer(const XClientMessageEvent& enter);
    Point windowPosition(long packedRootPosition);

    Display* display;
    ::Window window;
    Atom xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndLeave, xdndDrop, xdndFinished, xdndSelection,
        xdndTypeList, xdndActionCopy, xdndActionMove, uriList, utf8Text, utf8String, plainText, stringType,
        dropProperty, incr;
    ::Window source = 0;
    Atom textType = 0;  // the best text type offered, 0 when none
    bool filesOffered = false;
    bool accepted = false;
    bool awaitingData = false;
    Atom action = 0;
    Point position;
};

}  // namespace platform
