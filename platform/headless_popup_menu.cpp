/*
 * Plays one scripted menu session per call: track() builds a MenuTracker, feeds it the pending
 * inputs in order, and records how the panels looked at the start and at the end. An input that
 * names an identifier goes through chooseThrough(), which turns it into pointer moves and a click
 * at the places the tracker reports. The script has to be set before track() runs, since each call
 * uses up what is pending.
 */
#include "platform/headless_popup_menu.h"

#include <memory>

#include "platform/text_renderer.h"

namespace platform {

namespace {
Point centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The path of item indices that leads to the identifier through submenus.
bool pathTo(const Menu& menu, int identifier, std::vector<int>& path) {
    // Depth first in item order, so the first command with the identifier wins. A failed index is
    // taken off again: with items {1, submenu {2, 3}}, looking for 3 leaves the path {1, 1}.
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        path.push_back(int(i));
        if (item.kind == MenuItem::Kind::Command && item.identifier == identifier) return true;
        if (item.kind == MenuItem::Kind::Submenu && item.submenu && pathTo(*item.submenu, identifier, path))
            return true;
        path.pop_back();
    }
    return false;
}
}  // namespace

void HeadlessPopupMenus::chooseThrough(MenuTracker& tracker, int identifier) {
    std::vector<int> path;
    if (tracker.levelCount() == 0 || !pathTo(tracker.levelMenu(0), identifier, path)) return;
    // Moving onto a submenu item opens the level that the next step asks itemArea() about, so the
    // steps must run from the root inwards.
    for (std::size_t depth = 0; depth < path.size() && tracker.isOpen(); ++depth) {
        const Point at = centre(tracker.itemArea(int(depth), path[depth]));
        tracker.pointerMoved(at);
        if (depth + 1 == path.size()) {
            // The press arms the tracker; an unarmed one ignores the release that chooses.
            tracker.buttonPressed(MouseButton::Left, at);
            tracker.buttonReleased(MouseButton::Left, at);
        }
    }
}

int HeadlessPopupMenus::track(const Menu& menu, const PopupRequest& request) {
    static const std::unique_ptr<Font> font = Font::open("Sans", 13);
    Shown record;
    record.menu = menu;
    record.request = request;
    MenuTracker tracker(menu, request, screen, font.get());
    tracker.setStartPointer(pointer);
    if (tracker.levelCount() > 0) {
        record.rootArea = tracker.levelArea(0);
        record.rootPanel = PixelSurface(record.rootArea.width(), record.rootArea.height());
        tracker.paintLevel(0, record.rootPanel);
        for (std::size_t i = 0; i < menu.items.size(); ++i) record.rootItems.push_back(tracker.itemArea(0, int(i)));
    }
    // Taken out before the loop, so a script set from inside whileOpen is kept for the next menu.
    const std::vector<Input> inputs = std::move(pending);
    pending.clear();
    for (const Input& input : inputs) {
        if (!tracker.isOpen()) break;
        if (request.whileOpen) {
            ++record.whileOpenCalls;
            request.whileOpen();
        }
        switch (input.kind) {
            case Input::Kind::Key: tracker.keyPressed(input.key, input.character); break;
            case Input::Kind::Move: tracker.pointerMoved(input.at); break;
            case Input::Kind::Press: tracker.buttonPressed(input.button, input.at); break;
            case Input::Kind::Release: tracker.buttonReleased(input.button, input.at); break;
            case Input::Kind::Choose: chooseThrough(tracker, input.identifier); break;
        }
    }
    // The tracker keeps its levels after a choice or a cancel, so the final panels can still be
    // painted here.
    for (int level = 0; level < tracker.levelCount(); ++level) {
        const Rect area = tracker.levelArea(level);
        record.levelsAtEnd.push_back(area);
        record.panelsAtEnd.emplace_back(area.width(), area.height());
        tracker.paintLevel(level, record.panelsAtEnd.back());
    }
    // Out of script with the menu still open: the user clicked elsewhere.
    record.result = tracker.state() == MenuTracker::State::Chosen ? tracker.chosen() : -1;
    menus.push_back(std::move(record));
    return menus.back().result;
}

}  // namespace platform
