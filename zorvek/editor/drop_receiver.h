// The drop logic of the frame window: which drags it accepts, the effect it
// shows, and how a drop reaches the frame's widgets. Platform-independent;
// the window back-end (XDND under X11) feeds it. User-interface thread.
#pragma once

#include <string>

#include "platform/window.h"
#include "zorvek/editor/geometry.h"

namespace zorvek {

class EditorFrame;

class DropReceiver {
public:
    explicit DropReceiver(EditorFrame* owner) : frame(owner) {}

    // Accepted when the drag offers text or a list of files; the effect is then
    // that of dragOver, otherwise none.
    platform::DropEffect dragEnter(const platform::DropOffer& offer, int buttons);
    // Copy while Ctrl is held, move otherwise; none for a drag that was not accepted.
    platform::DropEffect dragOver(int buttons) const;
    void dragLeave() {}
    // Always reports success. Text, when there is any, goes to the frame's
    // acceptDrop as one item; otherwise the file names, each shortcut resolved.
    bool drop(const platform::DropData& data, Point where);

    bool isAccepted() const { return accepted; }
    void forgetFrame() { frame = nullptr; }

    // A shortcut is a symbolic link whose name ends in ".lnk" in any mix of
    // capitals; it is replaced by the path it leads to. Any other name, and a
    // shortcut that cannot be resolved, is handed on as it is.
    static std::string resolveShortcut(const std::string& name);

private:
    EditorFrame* frame;
    bool accepted = false;
};

}  // namespace zorvek
