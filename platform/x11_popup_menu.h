// The X11 back-end of the popup menus: each open panel is an override-redirect
// window on a connection of our own; the pointer and the keyboard are grabbed
// while the menu is open, so a click anywhere else closes it and goes nowhere.
// User-interface thread.
#pragma once

#include "platform/popup_menu.h"

namespace platform {

// Without a display, or when the grabs cannot be had, a menu is cancelled at once.
PopupMenuSystem& x11PopupMenuSystem();

}  // namespace platform
