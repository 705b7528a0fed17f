#include "lumbra/controls/popup.h"

#include "lumbra/controls/form.h"
#include "lumbra/controls/timer_ticks.h"

namespace controls {

int showPopupMenu(PopupMenu& popup, Control& owner, Point screen, bool rightButtonChooses) {
    Form* form = owner.form();
    platform::PopupRequest request;
    request.position = screen;
    request.owner = form && form->window() ? form->window()->handle() : 0;
    request.rightButtonChooses = rightButtonChooses;
    request.whileOpen = [form] {
        TimerTicks::shared().drain();
        if (form && form->hasWindow()) {
            form->window()->dispatchEvents(platform::EventScope::PaintOnly);
            if (form->hasInvalidArea()) form->paintArea(Rect{0, 0, form->width(), form->height()});
        }
    };
    const int chosen = platform::popupMenuSystem().track(popup.menu, request);
    if (chosen >= 0 && popup.OnChoose) popup.OnChoose(chosen);
    return chosen;
}

}  // namespace controls
