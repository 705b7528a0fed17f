/*
 * Holds the chosen menu back-end in a pointer it does not own, so that object must outlive its
 * use.
 */
#include "platform/popup_menu.h"

#include "platform/x11_popup_menu.h"

namespace platform {

namespace {
PopupMenuSystem* chosenMenus = nullptr;
}

PopupMenuSystem& popupMenuSystem() { return chosenMenus ? *chosenMenus : x11PopupMenuSystem(); }

void usePopupMenuSystem(PopupMenuSystem* system) { chosenMenus = system; }

}  // namespace platform
