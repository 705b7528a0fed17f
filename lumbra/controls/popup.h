// A popup menu that a control owns, and showing it: the call waits until the
// user chooses or cancels, keeping the form's timers and painting going
// meanwhile, then hands the choice to OnChoose. User-interface thread.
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

// Shows `popup` with its top-left corner at `screen` for `owner`; the
// identifier chosen, or -1 when cancelled.
int showPopupMenu(PopupMenu& popup, Control& owner, Point screen, bool rightButtonChooses);

}  // namespace controls
