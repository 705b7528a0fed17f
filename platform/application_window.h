// The host's main window, the "application window": message boxes belong to
// it, and engines are told its handle. Found on the desktop when the bridge
// is created; a library copy that is unloaded forgets it with its data.
#pragma once

#include "platform/window.h"

namespace platform {

// Any thread. 0 while none is known.
NativeWindow applicationWindow();
// User-interface thread.
void setApplicationWindow(NativeWindow window);

// User-interface thread. The top-level window of this process on the desktop
// ($DISPLAY): one whose _NET_WM_PID is ours, that belongs to no other window
// (no WM_TRANSIENT_FOR), and is an ordinary application window (not a
// dialog, menu or override-redirect popup). Of several, the first one shown
// on the screen in the window manager's order of mapping, else the first
// unmapped one; the windows of the manager's client list come before the
// others. 0 when there is no display or no such window.
NativeWindow findApplicationWindow();

// User-interface thread: whether the window is still one that
// findApplicationWindow could answer (it may have been destroyed since).
bool isApplicationWindow(NativeWindow window);

// User-interface thread: the window a message box belongs to, the host's main
// window as the user sees it: the application window when it is shown on
// the screen now (viewable), else the first of this process's application
// windows that is (the window manager's client list first, then the
// windows of the screen). What it finds becomes the known application
// window. 0 when none is shown (no display, or only an unmapped leader).
NativeWindow shownApplicationWindow();

// User-interface thread: keeps the application window known so far while it
// still is one, else looks for it again (findApplicationWindow) and keeps what
// it finds. Answers the window known now.
NativeWindow discoverApplicationWindow();

}  // namespace platform
