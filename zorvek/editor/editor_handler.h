// What the widget framework asks of whoever hosts an editor: the plug-in
// shell of one format or a test. The framework never sees the instrument
// itself. User-interface thread.
#pragma once

namespace zorvek {

class EditorHandler {
public:
    // The user starts and ends changing the parameter of a control's tag
    // (a drag, a menu), so that the host records one gesture.
    virtual void beginEdit(int tag) = 0;
    virtual void endEdit(int tag) = 0;
    // The editor changed its size while open: the host is asked to resize its
    // window to it. False when it cannot (the editor is then shown in what the
    // host's window leaves).
    virtual bool resizeWindow(int width, int height) { return false; }

protected:
    ~EditorHandler() = default;
};

}  // namespace zorvek
