/*
 * Ties menu entries to the platform's UI scales by position: entry k stands for kUiScales[k], both
 * when the constructor adds the entries and when scaleOfEntry turns one back into a scale. Clicks
 * are sorted by button, between the inherited menu and the logo.
 */
#include "zorvek/editor/size_menu.h"

#include "platform/window.h"
#include "zorvek/editor/canvas.h"

namespace zorvek {

namespace {
constexpr int kCheckCurrent = 0x400;
constexpr const char* kEntries[] = {"Size 100 %", "150 %", "200 %"};
static_assert(sizeof kEntries / sizeof kEntries[0] == platform::kUiScales.size(), "an entry for each size");
}  // namespace

SizeMenu::SizeMenu(const Rect& area, ValueListener* valueListener, int controlTag, Widget* logoWidget,
                   platform::UiScale current)
    : HiddenSelector(area, valueListener, controlTag, nullptr, nullptr, kCheckCurrent), logo(logoWidget) {
    for (int k = 0; k < int(platform::kUiScales.size()); ++k) {
        addEntry(kEntries[k], k);
        if (platform::kUiScales[std::size_t(k)] == current) setCurrent(k, true);
    }
}

void SizeMenu::onMouseDown(Canvas& canvas, Point where) {
    if (canvas.getMouseButtons() & platform::kRightButton)
        HiddenSelector::onMouseDown(canvas, where);
    else if (logo)
        logo->onMouseDown(canvas, where);
}

platform::UiScale SizeMenu::scaleOfEntry(int entry) {
    // Entries −1 and 3 lie outside the three scales and give kScale100 instead of reading past the
    // table.
    if (entry < 0 || entry >= int(platform::kUiScales.size())) return platform::kScale100;
    return platform::kUiScales[std::size_t(entry)];
}

}  // namespace zorvek
