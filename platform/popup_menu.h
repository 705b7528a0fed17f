// Popup menus of our own, for either plug-in: a menu is described as a tree of
// items, shown at a point of the screen, and tracked until the user chooses an
// item or cancels (Escape, or a click outside every open panel). The call
// blocks the user-interface thread while the menu is open, as a system menu
// does; a hook given with the request keeps the plug-in's own windows and the
// host's idle time going meanwhile. Two back-ends: X11 (override-redirect
// panels that grab the pointer and the keyboard while open) and headless (a
// scripted choice, for tests). User-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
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
    // Called about every 50 ms while the menu is open.
    std::function<void()> whileOpen;
};

class PopupMenuSystem {
public:
    virtual ~PopupMenuSystem() = default;
    // Shows the menu and waits: the identifier of the chosen item, or −1 when
    // the menu was cancelled or could not be shown.
    virtual int track(const Menu& menu, const PopupRequest& request) = 0;
};

// The back-end in use: X11 unless one was chosen with usePopupMenuSystem.
PopupMenuSystem& popupMenuSystem();
// Chooses the back-end for the menus shown from now on (nullptr: back to X11).
void usePopupMenuSystem(PopupMenuSystem* system);

}  // namespace platform
