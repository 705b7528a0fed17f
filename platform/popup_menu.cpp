/*
 * Picks the back-end for popup menus: the one held in an atomic pointer, or X11 while that is
 * null.
 */
#include "platform/popup_menu.h"

#include <atomic>

#include "platform/x11_popup_menu.h"

namespace platform {

namespace {
std::atomic<PopupMenuSystem*> chosenMenus{nullptr};
}

PopupMenuSystem& popupMenuSystem() {
    PopupMenuSystem* chosen = chosenMenus.load();
    return chosen ? *chosen : x11PopupMenuSystem();
}

void usePopupMenuSystem(PopupMenuSystem* system) { chosenMenus.store(system); }

}  // namespace platform
