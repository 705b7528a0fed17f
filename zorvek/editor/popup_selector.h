// A control holding a list of text entries that it shows as a popup menu when
// clicked (left or right button), with the current entry checked; choosing an
// entry makes it current and tells the listener once. Entries may be
// separators ("-"), greyed ("-G…"), titles ("-T…") or submenus ("-M…", made by
// addSubmenu); the prefix is not shown. The open menu is moved on by the
// host's idle calls (the frame keeps the selector busy until it closes), so
// the host's thread never waits in it. HiddenSelector draws nothing: the
// guitar editor lays it over an LcdText that shows the choice.
// User-interface thread. The entries are built before the control is attached;
// afterwards setCurrent, setValue and getCurrent may be called from any
// thread (they touch only the current index, the value and the repaint flag).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zorvek/editor/text_readout.h"

namespace platform {
struct Menu;
class OpenMenu;
}

namespace zorvek {

class PopupSelector : public TextReadout {
public:
    // Style bits.
    static constexpr int kCheckFlags = 0x1;     // each entry's own check flag, toggled when chosen
    static constexpr int kOpenAtTop = 0x200;    // the menu opens at the top edge, not the bottom
    static constexpr int kCheckCurrent = 0x400; // a check mark on the current entry
    static constexpr int kMaximumEntries = 1024;
    static constexpr int kEntryLength = 255;    // characters an entry keeps
    static constexpr int kMaximumIdentifier = 65535;

    PopupSelector(const Rect& bounds, ValueListener* listener, int tag, Picture* background, Picture* openPicture,
                  int style);
    ~PopupSelector() override;

    void paint(Canvas& canvas) override;
    void onMouseDown(Canvas& canvas, Point where) override;
    void dropFocus(int reason) override {}
    // Opens the menu below the control; the choice is handled when it closes.
    void grabFocus(Canvas* canvas) override;
    // While the menu is open: moves it on; when it closed, handles the choice.
    bool onIdle(Canvas& canvas) override;
    // The editor closes with the menu open: it goes, nothing chosen.
    void busyCancelled() override;
    bool isMenuOpen() const { return openMenu != nullptr; }
    // Makes entry trunc(v) current (toggling its check flag with kCheckFlags); nothing outside the list.
    void setValue(float v) override;

    // With index ≥ 0 the entry goes there (at most to the end), else it is appended.
    // The text is kept as it is, cut to 255 characters. False at 1024 entries.
    virtual bool addEntry(const char* text, int index = -1);
    // Appends an entry that opens `submenu` (retained) under the title.
    virtual bool addSubmenu(PopupSelector* submenu, const char* title);
    // The current entry's index (−1 when there is none) and, when asked, its text;
    // not by position: counting only the entries that are neither separators nor titles.
    virtual int getCurrent(std::string* text = nullptr, bool byPosition = true) const;
    // False outside the list or on a separator.
    virtual bool setCurrent(int index, bool byPosition = true);
    virtual bool getEntry(int index, std::string& text) const;
    virtual bool setEntry(int index, const char* text);
    virtual bool removeEntry(int index);
    virtual bool removeAllEntries();
    virtual int getEntryCount() const { return entryCount.load(std::memory_order_relaxed); }
    // The index of the entry with exactly this text, or −1.
    virtual int findEntry(const char* text) const;
    virtual void setChecked(int index, bool checked);
    // Checks this entry and clears every other check flag.
    virtual void checkOnly(int index);
    virtual bool isChecked(int index) const;
    // Above 0: every entry at a multiple of it (but the first) starts a new column.
    virtual void setRowsPerColumn(int rows) { rowsPerColumn = rows; }
    virtual int getRowsPerColumn() const { return rowsPerColumn; }

    int getSubmenuCount() const { return int(submenus.size()); }
    int getLastButtons() const { return lastButtons; }
    // What the last menu answered: the identifier chosen, or −1.
    int getLastChosenIdentifier() const { return lastChosenIdentifier; }
    // The menu as it is shown, with the owner (selector and entry) of each identifier.
    struct Owner {
        PopupSelector* selector;
        int index;
    };
    void buildMenu(platform::Menu& menu, std::vector<Owner>& owners) const;

protected:
    std::string shownText(int index) const;

private:
    bool growFor(std::size_t entries);
    // The menu closed with `chosen` (−1: nothing).
    void menuClosed(Canvas& canvas, int chosen);
    void buildInto(platform::Menu& menu, std::vector<Owner>& owners, std::vector<const PopupSelector*>& path) const;

    std::vector<std::string> entries;
    std::vector<PopupSelector*> submenus;
    std::unique_ptr<std::atomic<std::uint8_t>[]> checkFlags;
    std::size_t flagCapacity = 0;
    std::atomic<int> entryCount{0};
    std::atomic<int> currentIndex{-1};
    Picture* openPicture;
    int lastButtons = 4;
    int rowsPerColumn = -1;
    int lastChosenIdentifier = -1;
    std::unique_ptr<platform::OpenMenu> openMenu;
    std::vector<Owner> menuOwners;  // the open menu's identifiers
};

// Draws nothing; takes clicks and opens its menu like any selector.
class HiddenSelector : public PopupSelector {
public:
    using PopupSelector::PopupSelector;
    void paint(Canvas& canvas) override { markRepaint(false); }
};

}  // namespace zorvek
