/*
 * Plays a scripted user against a MenuTracker. Opening a menu hands it the pending inputs and
 * records how its root panel looked; each idle call then feeds inputs to the tracker until a wait,
 * or until the script or the menu ends, when close completes the record. The records live in the
 * owning system and the menus write to them there, so the system must outlive the menus it opened.
 */
#include "platform/headless_popup_menu.h"

#include <memory>

#include "platform/text_renderer.h"

namespace platform {

namespace {
Point centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The path of item indices that leads to the identifier through submenus.
bool pathTo(const Menu& menu, int identifier, std::vector<int>& path) {
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        path.push_back(int(i));
        // The search is depth first, so the first of several commands sharing an identifier is
        // taken; on success the path stays as built.
        if (item.kind == MenuItem::Kind::Command && item.identifier == identifier) return true;
        if (item.kind == MenuItem::Kind::Submenu && item.submenu && pathTo(*item.submenu, identifier, path))
            return true;
        // Taking the index off again leaves the path as it was on entry when nothing is found.
        path.pop_back();
    }
    return false;
}
}  // namespace

void HeadlessPopupMenus::chooseThrough(MenuTracker& tracker, int identifier) {
    std::vector<int> path;
    if (tracker.levelCount() == 0 || !pathTo(tracker.levelMenu(0), identifier, path)) return;
    // For path {2, 0} the pointer moves to item 2 of the root, then to item 0 of level 1, and
    // clicks there. Each area is asked for only after the previous move, because the submenu's
    // level has to be open first.
    for (std::size_t depth = 0; depth < path.size() && tracker.isOpen(); ++depth) {
        const Point at = centre(tracker.itemArea(int(depth), path[depth]));
        tracker.pointerMoved(at);
        if (depth + 1 == path.size()) {
            tracker.buttonPressed(MouseButton::Left, at);
            tracker.buttonReleased(MouseButton::Left, at);
        }
    }
}

// A menu of the script: its record is in the list of shown menus from the
// moment it opens, and is completed as it closes.
class HeadlessPopupMenus::Scripted : public OpenMenu {
public:
    Scripted(HeadlessPopupMenus& owner, const Menu& menu, const PopupRequest& request)
        : system(owner), index(owner.menus.size()), items(menu), inputs(std::move(owner.pending)) {
        // A moved-from vector has no promised contents; clearing it keeps this script from
        // reaching the next menu as well.
        owner.pending.clear();
        tracker = std::make_unique<MenuTracker>(items, request, owner.screen, menuFont(request.scale));
        tracker->setStartPointer(owner.pointer);
        Shown record;
        record.menu = menu;
        record.request = request;
        if (tracker->levelCount() > 0) {
            record.rootArea = tracker->levelArea(0);
            record.rootPanel = PixelSurface(record.rootArea.width(), record.rootArea.height());
            tracker->paintLevel(0, record.rootPanel);
            for (std::size_t i = 0; i < menu.items.size(); ++i) record.rootItems.push_back(tracker->itemArea(0, int(i)));
        }
        // The record must land at the index taken from the list's size when construction began, so
        // nothing may be added to the list in between.
        owner.menus.push_back(std::move(record));
    }
    ~Scripted() override {
        if (!finished) close();  // taken off the screen while open: nothing chosen
    }

    bool idle() override {
        if (finished) return false;
        ++record().idleCalls;
        while (next < inputs.size() && tracker->isOpen()) {
            // The position moves on before the input is played, so the call after a wait starts at
            // the input following it.
            const Input& input = inputs[next++];
            switch (input.kind) {
                case Input::Kind::Key: tracker->keyPressed(input.key, input.character); break;
                case Input::Kind::Move: tracker->pointerMoved(input.at); break;
                case Input::Kind::Press: tracker->buttonPressed(input.button, input.at); break;
                case Input::Kind::Release: tracker->buttonReleased(input.button, input.at); break;
                case Input::Kind::Choose: chooseThrough(*tracker, input.identifier); break;
                case Input::Kind::Wait: return true;
            }
        }
        // Out of script with the menu still open: the user clicked elsewhere.
        close();
        return false;
    }
    int chosen() const override { return finished ? record().result : -1; }

private:
    // Looked up on each use, because a menu opened later can grow the list and move its records.
    Shown& record() const { return system.menus[index]; }
    void close() {
        Shown& shown = record();
        for (int level = 0; level < tracker->levelCount(); ++level) {
            const Rect area = tracker->levelArea(level);
            shown.levelsAtEnd.push_back(area);
            shown.panelsAtEnd.emplace_back(area.width(), area.height());
            tracker->paintLevel(level, shown.panelsAtEnd.back());
        }
        shown.result = tracker->state() == MenuTracker::State::Chosen ? tracker->chosen() : -1;
        shown.closed = true;
        finished = true;
    }

    HeadlessPopupMenus& system;
    std::size_t index;
    Menu items;
    std::vector<Input> inputs;
    std::size_t next = 0;
    std::unique_ptr<MenuTracker> tracker;
    bool finished = false;
};

std::unique_ptr<OpenMenu> HeadlessPopupMenus::open(const Menu& menu, const PopupRequest& request) {
    // A refused menu leaves the pending script in place for the next one that opens.
    if (refused) return nullptr;
    return std::make_unique<Scripted>(*this, menu, request);
}

}  // namespace platform
