// What a popup menu does, apart from the windows it is shown in: the layout of
// each open panel (items in columns), the highlight, submenus that open and
// close, keyboard and mouse navigation, the choice or the cancellation, and the
// drawing of each panel in a dark, warm look. Both back-ends drive it with
// screen coordinates. User-interface thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/pixel_surface.h"
#include "platform/popup_menu.h"

namespace platform {

class Font;

// The font the menus write with at a scale (13 pixels high at 100 %); none
// when no font can be loaded. Kept for the process.
const Font* menuFont(UiScale scale);

enum class MenuKey { Up, Down, Left, Right, Home, End, Enter, Escape, Character };

class MenuTracker {
public:
    enum class State { Open, Chosen, Cancelled };

    // The root panel opens at the request's position, moved as little as
    // needed to lie inside `screen`; it is laid out at the request's scale, with
    // the font given for that scale. The font may be none (nothing is written then).
    MenuTracker(const Menu& root, const PopupRequest& request, const Rect& screen, const Font* font);
    ~MenuTracker();
    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;

    State state() const { return current; }
    bool isOpen() const { return current == State::Open; }
    // The identifier chosen; −1 unless the state is Chosen.
    int chosen() const { return chosenIdentifier; }

    // Where the pointer was when the menu opened: the release that ends the
    // click which opened the menu chooses nothing unless the pointer moved
    // away from there or pressed inside the menu first.
    void setStartPointer(Point screenPoint);
    void pointerMoved(Point screenPoint);
    void buttonPressed(MouseButton button, Point screenPoint);
    void buttonReleased(MouseButton button, Point screenPoint);
    // `character` for MenuKey::Character: jumps to the next item starting with it.
    void keyPressed(MenuKey key, char32_t character = 0);

    // The open panels, the root first, and their places on the screen.
    int levelCount() const { return int(levels.size()); }
    Rect levelArea(int level) const;
    const Menu& levelMenu(int level) const;
    int highlighted(int level) const;
    // An item's place on the screen; empty for an index outside the panel.
    Rect itemArea(int level, int index) const;
    // Grows by one whenever a panel must be drawn again or the panels changed.
    unsigned revision() const { return changes; }

    // Draws the panel on a surface of its size.
    void paintLevel(int level, PixelSurface& surface) const;

private:
    struct Level {
        const Menu* menu = nullptr;
        Rect area;                  // on the screen
        std::vector<Rect> items;    // relative to the panel
        std::vector<int> columnOf;  // each item's column
        std::vector<Rect> columns;  // relative to the panel
        int highlight = -1;
        int submenuFrom = -1;  // the item whose submenu is the next level
    };
    Level makeLevel(const Menu& menu, Point position) const;
    void openSubmenu(int level, int index);
    void closeLevelsAbove(int level);
    void setHighlight(int level, int index);
    // The deepest panel containing the point, and its item there (−1 none).
    bool locate(Point screenPoint, int& level, int& index) const;
    int stepSelectable(int level, int from, int direction) const;
    void moveAcrossColumns(int level, int direction);
    void choose(int level, int index);
    void finish(State state, int identifier);

    std::vector<Level> levels;
    const Font* font;
    UiScale scale;
    Rect screen;
    bool rightButtonChooses;
    Point startPointer;
    bool startKnown = false;
    bool armed = false;
    State current = State::Open;
    int chosenIdentifier = -1;
    unsigned changes = 0;
};

}  // namespace platform
