// The headless back-end of the popup menus, for tests: the test scripts what
// the user does once a menu is open (keys, pointer moves, presses and
// releases, or simply "choose the item with this identifier"), and reads
// back every menu that was shown: its items, where it opened, what its panels
// looked like and what came of it. The menu logic is the same as on a display
// (MenuTracker). Each idle call of an open menu plays the script up to the
// next wait (the user doing nothing until the following call); a script that
// runs out while the menu is still open cancels it, as a click outside would.
// User-interface thread (the test's).
#pragma once

#include <vector>

#include "platform/menu_tracker.h"
#include "platform/popup_menu.h"

namespace platform {

class HeadlessPopupMenus : public PopupMenuSystem {
public:
    struct Input {
        enum class Kind { Key, Move, Press, Release, Choose, Wait } kind;
        MenuKey key = MenuKey::Escape;
        char32_t character = 0;
        Point at;  // on the screen
        MouseButton button = MouseButton::Left;
        int identifier = -1;  // Choose: the item to reach (through its submenus) and click
    };
    static Input key(MenuKey k, char32_t character = 0) { return {Input::Kind::Key, k, character, {}, {}, -1}; }
    static Input move(Point at) { return {Input::Kind::Move, {}, 0, at, {}, -1}; }
    static Input press(Point at, MouseButton b = MouseButton::Left) { return {Input::Kind::Press, {}, 0, at, b, -1}; }
    static Input release(Point at, MouseButton b = MouseButton::Left) {
        return {Input::Kind::Release, {}, 0, at, b, -1};
    }
    static Input choose(int identifier) { return {Input::Kind::Choose, {}, 0, {}, {}, identifier}; }
    // Nothing more happens in this idle call of the menu.
    static Input wait() { return {Input::Kind::Wait, {}, 0, {}, {}, -1}; }

    // One menu as it was shown.
    struct Shown {
        Menu menu;
        PopupRequest request;
        Rect rootArea;               // where the root panel opened
        PixelSurface rootPanel;      // how it looked when it opened
        std::vector<Rect> rootItems;  // where its items were, on the screen
        std::vector<Rect> levelsAtEnd;          // the panels open just before it closed
        std::vector<PixelSurface> panelsAtEnd;  // and how they looked
        int result = -1;
        int idleCalls = 0;  // the calls that moved the menu on, the one that closed it included
        bool closed = false;
    };

    // The inputs for the next menu (each menu takes the script given before it opened).
    void script(std::vector<Input> inputs) { pending = std::move(inputs); }
    std::unique_ptr<OpenMenu> open(const Menu& menu, const PopupRequest& request) override;

    const std::vector<Shown>& shown() const { return menus; }
    const Shown* last() const { return menus.empty() ? nullptr : &menus.back(); }
    // Screen size the panels are kept inside.
    Rect screen{0, 0, 1280, 1024};
    // The pointer when the menu opens (where the click that opened it was).
    Point pointer{0, 0};

    // Refuse to show the next menus (no display): open answers none.
    void refuseMenus(bool refuse) { refused = refuse; }

private:
    class Scripted;
    static void chooseThrough(MenuTracker& tracker, int identifier);

    std::vector<Input> pending;
    bool refused = false;
    std::vector<Shown> menus;
};

}  // namespace platform
