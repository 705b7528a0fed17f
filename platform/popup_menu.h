// Popup menus of our own, for either plug-in: a menu is described as a tree of
// items, shown at a point of the screen, and followed until the user chooses
// an item or cancels (Escape, or a click outside every open panel). An open
// menu never holds the user-interface thread: the plug-in moves it on from
// the host's idle calls, event by event, and reads the choice once it has
// closed. Two back-ends: X11 (override-redirect panels that grab the pointer
// and the keyboard while open) and headless (a scripted user, for tests).
// User-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/ui_scale.h"
#include "platform/window.h"

namespace platform {

struct Menu;

struct MenuItem {
    enum class Kind {
        Command,    // can be chosen
        Separator,  // a line between groups
        Greyed,     // shown, cannot be chosen
        Title,      // a heading, cannot be chosen
        Submenu,    // opens `submenu`
    };
    Kind kind = Kind::Command;
    std::string text;  // UTF-8, shown as it is
    int identifier = -1;
    bool checked = false;
    bool startsColumn = false;  // the item begins a new column to the right
    std::shared_ptr<Menu> submenu;

    bool isSelectable() const { return kind == Kind::Command || kind == Kind::Submenu; }
};

struct Menu {
    std::vector<MenuItem> items;
};

struct PopupRequest {
    Point position;           // the menu's top-left corner on the screen
    NativeWindow owner = 0;   // the window the menu belongs to (0: none)
    // A release of the right button chooses too (a menu opened with the right
    // button); the left button always does.
    bool rightButtonChooses = false;
    // The size of the editor the menu belongs to: text, rows, padding and marks
    // are drawn at it, so the menu matches the editor beside it.
    UiScale scale;
};

// A menu on the screen. Destroying it takes it off the screen (cancelled, when still open).
class OpenMenu {
public:
    virtual ~OpenMenu() = default;
    // Handles what arrived for the menu since the last call, and returns at
    // once: true while it stays open.
    virtual bool idle() = 0;
    // Once closed: the identifier of the chosen item, or −1 when the menu was
    // cancelled or could not be shown.
    virtual int chosen() const = 0;
};

class PopupMenuSystem {
public:
    virtual ~PopupMenuSystem() = default;
    // Shows the menu (it keeps its own copy of the items) and returns at once;
    // the caller calls idle() until the menu closes.
    virtual std::unique_ptr<OpenMenu> open(const Menu& menu, const PopupRequest& request) = 0;
};

// The back-end in use: X11 unless one was chosen with usePopupMenuSystem.
PopupMenuSystem& popupMenuSystem();
// Chooses the back-end for the menus shown from now on (nullptr: back to X11).
void usePopupMenuSystem(PopupMenuSystem* system);

}  // namespace platform
