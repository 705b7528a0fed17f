// The editor's size menu: "Size 100 %", "150 %" and "200 %", opened by a right
// click on the logo, the current size checked. It lies over the logo, which
// keeps its left click (the about panel): any other click goes on to it.
// User-interface thread.
#pragma once

#include "platform/ui_scale.h"
#include "zorvek/editor/popup_selector.h"

namespace zorvek {

class SizeMenu : public HiddenSelector {
public:
    // `logo` takes the clicks that are not the right button's; it is another
    // widget of the same frame, which goes with this one.
    SizeMenu(const Rect& bounds, ValueListener* listener, int tag, Widget* logo, platform::UiScale current);

    void onMouseDown(Canvas& canvas, Point where) override;

    // The size of an entry (as getCurrent counts them).
    static platform::UiScale scaleOfEntry(int entry);

private:
    Widget* logo;
};

}  // namespace zorvek
