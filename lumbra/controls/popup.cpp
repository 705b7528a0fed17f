/*
 * Opens a popup menu at a screen point and hands it to the owner's form, which follows it from
 * then on.
 */
#include "lumbra/controls/popup.h"

#include "lumbra/controls/form.h"

namespace controls {

bool showPopupMenu(PopupMenu& popup, Control& owner, Point screen, bool rightButtonChooses,
                   std::function<void()> closed) {
    Form* form = owner.form();
    platform::PopupRequest request;
    request.position = screen;
    request.owner = form && form->window() ? form->window()->handle() : 0;
    request.rightButtonChooses = rightButtonChooses;
    if (form) request.scale = form->menuScale;
    // An owner without a form takes the same path as a failed open: `closed` runs here, before the
    // return.
    std::unique_ptr<platform::OpenMenu> open = form ? platform::popupMenuSystem().open(popup.menu, request) : nullptr;
    if (!open) {
        if (closed) closed();
        return false;
    }
    form->followMenu(std::move(open), popup, owner, std::move(closed));
    return true;
}

}  // namespace controls
