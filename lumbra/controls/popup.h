// A popup menu that a control owns, and showing it: the call returns at once,
// the form moves the open menu on at its idle calls (keeping its timers and
// painting going), and once the menu closes the choice goes to OnChoose.
// User-interface thread.
#pragma once

#include <functional>

#include "geometry.h"
#include "platform/popup_menu.h"

namespace controls {

class Control;

struct PopupMenu {
    platform::Menu menu;
    std::function<void(int identifier)> OnChoose;
};

// Shows `popup` with its top-left corner at `screen` for `owner`, in place of
// the owner's form's menu that may be open. When it closes, a choice goes to
// OnChoose, then `closed` runs (a cancelled menu runs only `closed`). False
// when no menu could be shown (`closed` has run then).
bool showPopupMenu(PopupMenu& popup, Control& owner, Point screen, bool rightButtonChooses,
                   std::function<void()> closed = nullptr);

}  // namespace controls
