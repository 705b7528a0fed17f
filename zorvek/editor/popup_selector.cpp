/*
 * Keeps a list of texts with a check flag each and one current index, and offers it as a platform
 * menu. A click goes through onMouseDown to grabFocus, which numbers the entries with buildMenu
 * and opens the menu; onIdle then polls it and hands the answer to menuClosed. That looks the
 * number up in menuOwners to find the selector and entry meant, sets the value there and tells the
 * listener. The nth "-M" entry is paired with the nth element of submenus, so the two lists must
 * change together.
 */
#include "zorvek/editor/popup_selector.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/popup_menu.h"
#include "zorvek/editor/canvas.h"
#include "zorvek/editor/editor_frame.h"
#include "zorvek/editor/picture.h"
#include "zorvek/editor/value_listener.h"

namespace zorvek {

namespace {
constexpr std::size_t kEntryStep = 32;
constexpr std::size_t kSubmenuStep = 10;
constexpr int kColumnsBelow = 160;  // menus this long or longer stay in one column

bool isSeparator(const std::string& text) { return text == "-"; }
// Two characters are the least, so a lone "-" is a separator and never a prefix, and shownText can
// cut two characters off.
bool hasPrefix(const std::string& text, char kind) { return text.size() >= 2 && text[0] == '-' && text[1] == kind; }
bool isTitle(const std::string& text) { return hasPrefix(text, 'T'); }
bool isSubmenuEntry(const std::string& text) { return hasPrefix(text, 'M'); }

// Null gives an empty text. A text longer than 255 characters is cut without being read to its
// end.
std::string entryText(const char* text) {
    if (!text) return {};
    return std::string(text, strnlen(text, PopupSelector::kEntryLength));
}
}  // namespace

PopupSelector::PopupSelector(const Rect& area, ValueListener* valueListener, int controlTag, Picture* picture,
                             Picture* pictureWhileOpen, int selectorStyle)
    : TextReadout(area, picture, selectorStyle), openPicture(pictureWhileOpen) {
    listener = valueListener;
    tag = controlTag;
    if (openPicture) openPicture->retain();
}

// Clearing the list also gives back the reference held on each submenu.
PopupSelector::~PopupSelector() {
    removeAllEntries();
    if (openPicture) openPicture->release();
}

// Makes room for the texts and the flags before addEntry touches the list, so a failed allocation
// here leaves the entries as they were. One step is enough because addEntry asks for one more than
// the list holds: 33 wanted with room for 32 gives 64.
bool PopupSelector::growFor(std::size_t wanted) {
    try {
        if (entries.capacity() < wanted) entries.reserve(entries.capacity() + kEntryStep);
        if (flagCapacity < wanted) {
            const std::size_t capacity = flagCapacity + kEntryStep;
            // Atomics can be neither copied nor moved, so a larger array is filled value by value
            // and then takes the place of the old one.
            std::unique_ptr<std::atomic<std::uint8_t>[]> grown(new std::atomic<std::uint8_t>[capacity]);
            for (std::size_t i = 0; i < capacity; ++i)
                grown[i].store(i < flagCapacity ? checkFlags[i].load(std::memory_order_relaxed) : 0,
                               std::memory_order_relaxed);
            checkFlags = std::move(grown);
            flagCapacity = capacity;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Inserts or appends, keeping texts, flags and current index in step. An index past the end is cut
// to the end: 9 in a list of 3 becomes 3.
bool PopupSelector::addEntry(const char* text, int index) {
    const int count = getEntryCount();
    if (count >= kMaximumEntries || !growFor(std::size_t(count) + 1)) return false;
    const int at = index >= 0 ? std::min(index, count) : count;
    entries.insert(entries.begin() + at, entryText(text));
    // Moved from the end downwards, so that each flag is read before it is overwritten; the new
    // entry starts unchecked.
    for (int i = count; i > at; --i)
        checkFlags[std::size_t(i)].store(checkFlags[std::size_t(i - 1)].load(std::memory_order_relaxed),
                                         std::memory_order_relaxed);
    checkFlags[std::size_t(at)].store(0, std::memory_order_relaxed);
    const int current = currentIndex.load(std::memory_order_relaxed);
    // The same entry stays current: with entry 1 current, an insertion at 1 makes the current
    // index 2.
    if (index >= 0 && current >= index) currentIndex.store(current + 1, std::memory_order_relaxed);
    entryCount.store(count + 1, std::memory_order_relaxed);
    // The first entry of an empty list becomes current by itself.
    if (currentIndex.load(std::memory_order_relaxed) == -1) currentIndex.store(0, std::memory_order_relaxed);
    return true;
}

bool PopupSelector::addSubmenu(PopupSelector* submenu, const char* title) {
    if (!submenu || !title || getEntryCount() >= kMaximumEntries) return false;
    try {
        // Room is made before the entry is added, so push_back below need not allocate and cannot
        // leave an entry without its submenu.
        if (submenus.capacity() == submenus.size()) submenus.reserve(submenus.size() + kSubmenuStep);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Put together, never formatted: the title is shown as it is.
    const std::string entry = "-M" + std::string(title);
    // Appended, so the new "-M" entry is the last of its kind, as the submenu is in submenus. The
    // reference is taken only once the entry is in. The prefix counts towards the 255 characters,
    // which leaves 253 for the title.
    if (!addEntry(entry.c_str())) return false;
    submenu->retain();
    submenus.push_back(submenu);
    return true;
}

// With nothing current, `text` is left untouched. For the entries "A", "-", "B" with "B" current
// the answer is 2 by position and 1 otherwise.
int PopupSelector::getCurrent(std::string* text, bool byPosition) const {
    const int current = currentIndex.load(std::memory_order_relaxed);
    if (current < 0 || current >= getEntryCount()) return -1;
    if (text) *text = entries[std::size_t(current)];
    if (byPosition) return current;
    int counted = 0;
    for (int i = 0; i < current; ++i)
        if (!isSeparator(entries[std::size_t(i)]) && !isTitle(entries[std::size_t(i)])) ++counted;
    return counted;
}

// The reverse of getCurrent: in "A", "-", "B" the index 1 not by position finds position 2.
// Neither the widget's value nor the check flags change, and the listener is not told.
bool PopupSelector::setCurrent(int index, bool byPosition) {
    const int count = getEntryCount();
    if (!byPosition) {
        int counted = 0, found = -1;
        for (int i = 0; i < count && found < 0; ++i) {
            if (isSeparator(entries[std::size_t(i)]) || isTitle(entries[std::size_t(i)])) continue;
            if (counted++ == index) found = i;
        }
        if (found < 0) return false;
        index = found;
    }
    if (index < 0 || index >= count || isSeparator(entries[std::size_t(index)])) return false;
    currentIndex.store(index, std::memory_order_relaxed);
    markRepaint(true);
    return true;
}

// A value outside the list changes nothing at all, not even the stored value; 2.9 means entry 2.
void PopupSelector::setValue(float v) {
    const int i = truncateToInt(v);
    if (i < 0 || i >= getEntryCount()) return;
    currentIndex.store(i, std::memory_order_relaxed);
    // Toggled in one atomic step, so choosing the same entry twice clears its mark again.
    if (style & kCheckFlags) checkFlags[std::size_t(i)].fetch_xor(1, std::memory_order_relaxed);
    ValueWidget::setValue(v);
    markRepaint(true);
}

bool PopupSelector::getEntry(int index, std::string& text) const {
    if (index < 0 || index >= getEntryCount()) return false;
    text = entries[std::size_t(index)];
    return true;
}

// The current index and the check flag belong to the position and stay as they are.
bool PopupSelector::setEntry(int index, const char* text) {
    if (index < 0 || index >= getEntryCount()) return false;
    entries[std::size_t(index)] = entryText(text);
    markRepaint(true);
    return true;
}

bool PopupSelector::removeEntry(int index) {
    const int count = getEntryCount();
    if (index < 0 || index >= count) return false;
    if (isSubmenuEntry(entries[std::size_t(index)])) {
        // The submenu that this entry opened goes with it, so the others keep their entries.
        std::size_t nth = 0;
        for (int i = 0; i < index; ++i)
            if (isSubmenuEntry(entries[std::size_t(i)])) ++nth;
        // A "-M" text put in through addEntry alone may have no submenu to release.
        if (nth < submenus.size()) {
            submenus[nth]->release();
            submenus.erase(submenus.begin() + std::ptrdiff_t(nth));
        }
    }
    entries.erase(entries.begin() + index);
    // Moved from the front upwards, the reverse of addEntry, so no flag is overwritten before it
    // is read.
    for (int i = index; i + 1 < count; ++i)
        checkFlags[std::size_t(i)].store(checkFlags[std::size_t(i + 1)].load(std::memory_order_relaxed),
                                         std::memory_order_relaxed);
    entryCount.store(count - 1, std::memory_order_relaxed);
    // With entry 2 current, removing entry 1 makes it 1, still the same entry; removing entry 2
    // itself makes the one before it current. Removing entry 0 while it is current gives -1, put
    // back to 0 if entries remain.
    int current = currentIndex.load(std::memory_order_relaxed);
    if (current >= index) --current;
    if (count - 1 == 0) current = -1;
    else if (current < 0) current = 0;  // entries remain: one of them stays current
    currentIndex.store(current, std::memory_order_relaxed);
    markRepaint(true);
    return true;
}

// The flag array keeps its room and old contents; addEntry clears a flag when it gives the
// position out again.
bool PopupSelector::removeAllEntries() {
    entries.clear();
    for (PopupSelector* submenu : submenus) submenu->release();
    submenus.clear();
    entryCount.store(0, std::memory_order_relaxed);
    currentIndex.store(-1, std::memory_order_relaxed);
    markRepaint(true);
    return true;
}

// Compares the stored text, prefix included, and gives the first of several equal ones. A text of
// more than 255 characters is never found, as entries are cut to that length.
int PopupSelector::findEntry(const char* text) const {
    if (!text) return -1;
    for (int i = 0; i < getEntryCount(); ++i)
        if (entries[std::size_t(i)] == text) return i;
    return -1;
}

// No repaint is asked for: the marks show only in the menu, which is built anew at each opening.
void PopupSelector::setChecked(int index, bool checked) {
    if (index < 0 || index >= getEntryCount()) return;
    checkFlags[std::size_t(index)].store(checked ? 1 : 0, std::memory_order_relaxed);
}

// An index outside the list returns before any flag is cleared.
void PopupSelector::checkOnly(int index) {
    if (index < 0 || index >= getEntryCount()) return;
    for (int i = 0; i < getEntryCount(); ++i) checkFlags[std::size_t(i)].store(i == index, std::memory_order_relaxed);
}

bool PopupSelector::isChecked(int index) const {
    if (index < 0 || index >= getEntryCount()) return false;
    return checkFlags[std::size_t(index)].load(std::memory_order_relaxed) != 0;
}

// Index -1 gives an empty text, so paint can pass on getCurrent's answer unchecked. "-GOff" is
// shown as "Off".
std::string PopupSelector::shownText(int index) const {
    if (index < 0 || index >= getEntryCount()) return {};
    const std::string& text = entries[std::size_t(index)];
    if (isSeparator(text)) return {};
    if (hasPrefix(text, 'M') || hasPrefix(text, 'G') || hasPrefix(text, 'T')) return text.substr(2);
    return text;
}

void PopupSelector::buildMenu(platform::Menu& menu, std::vector<Owner>& owners) const {
    menu.items.clear();
    owners.clear();
    std::vector<const PopupSelector*> path;
    buildInto(menu, owners, path);
}

// Adds this selector's items to `menu` and calls itself for the submenus. `path` holds the
// selectors from the top menu down to this one; meeting one of them again would recurse without
// end. The same submenu may still appear in two separate branches.
void PopupSelector::buildInto(platform::Menu& menu, std::vector<Owner>& owners,
                              std::vector<const PopupSelector*>& path) const {
    using Kind = platform::MenuItem::Kind;
    path.push_back(this);
    const int count = getEntryCount();
    const int current = currentIndex.load(std::memory_order_relaxed);
    // This menu's entries take their numbers first, then each submenu in turn, depth first.
    std::vector<std::pair<std::size_t, const PopupSelector*>> opened;  // item, submenu to build
    std::size_t nextSubmenu = 0;
    for (int i = 0; i < count; ++i) {
        const std::string& text = entries[std::size_t(i)];
        platform::MenuItem item;
        item.text = shownText(i);
        if (isSeparator(text)) {
            item.kind = Kind::Separator;
        } else if (isSubmenuEntry(text)) {
            const PopupSelector* submenu = nextSubmenu < submenus.size() ? submenus[nextSubmenu] : nullptr;
            // Counted even when the item is left out, so the later "-M" entries still find their
            // own submenus.
            ++nextSubmenu;
            // A missing submenu, or one that would open itself again, is left out.
            if (!submenu || std::find(path.begin(), path.end(), submenu) != path.end()) continue;
            item.kind = Kind::Submenu;
            opened.push_back({menu.items.size(), submenu});
        } else if (hasPrefix(text, 'G')) {
            item.kind = Kind::Greyed;
        } else if (isTitle(text)) {
            item.kind = Kind::Title;
        } else {
            item.kind = Kind::Command;
            item.checked = (style & kCheckFlags) ? isChecked(i) : ((style & kCheckCurrent) && i == current);
        }
        // The identifier is the item's place in `owners`, so these two lines belong together.
        // Separators take one too. For the entries A, S, B, where S opens X and Y, the numbers are
        // A 0, S 1, B 2, X 3, Y 4.
        item.identifier = int(owners.size());
        owners.push_back({const_cast<PopupSelector*>(this), i});
        // With 10 rows, items 10 and 20 start columns. Items are counted as placed, without those
        // left out.
        if (rowsPerColumn > 0 && count < kColumnsBelow && !menu.items.empty() &&
            menu.items.size() % std::size_t(rowsPerColumn) == 0)
            item.startsColumn = true;
        menu.items.push_back(std::move(item));
    }
    // Built after the loop so that this menu's numbers come first. The item is remembered by
    // position because push_back may move the items.
    for (const auto& [position, submenu] : opened) {
        auto built = std::make_shared<platform::Menu>();
        submenu->buildInto(*built, owners, path);
        menu.items[position].submenu = std::move(built);
    }
    path.pop_back();
}

void PopupSelector::paint(Canvas& canvas) {
    if (!(style & kNeverPainted)) drawReadout(canvas, shownText(getCurrent()), background);
    markRepaint(false);
}

// The buttons are kept for grabFocus, which tells the menu whether the right button may choose.
// The open picture is drawn before the menu appears and replaced by the paint in menuClosed.
void PopupSelector::onMouseDown(Canvas& canvas, Point) {
    if (!isClickable() || !ownerFrame) return;
    lastButtons = canvas.getMouseButtons();
    if (!(lastButtons & (platform::kLeftButton | platform::kRightButton))) return;
    if (openPicture && !(style & kNeverPainted)) drawReadout(canvas, shownText(getCurrent()), openPicture);
    ownerFrame->setFocusWidget(this);
    grabFocus(&canvas);
}

void PopupSelector::grabFocus(Canvas* given) {
    if (!ownerFrame || openMenu) return;
    platform::Window* window = given && given->getWindow() ? given->getWindow() : ownerFrame->getWindow();
    const Point origin = window ? window->screenOrigin() : Point{0, 0};

    platform::Menu menu;
    menuOwners.clear();
    buildMenu(menu, menuOwners);
    platform::PopupRequest request;
    // In screen coordinates: a window at (100, 50) and a control with left 20 and bottom 40 give
    // (120, 90).
    request.position = {origin.x + bounds.left, origin.y + ((style & kOpenAtTop) ? bounds.top : bounds.bottom)};
    request.owner = window ? window->handle() : 0;
    request.rightButtonChooses = (lastButtons & platform::kRightButton) != 0;
    request.scale = ownerFrame->getScale();
    openMenu = platform::popupMenuSystem().open(menu, request);
    if (openMenu) {
        ownerFrame->keepBusy(this);
        // If the frame did not take the selector as its busy widget, nothing would poll the menu,
        // so it is dropped again.
        if (ownerFrame->getBusyWidget() == this) return;
        openMenu.reset();
    }
    // No menu could be shown: as if it was cancelled at once.
    std::unique_ptr<Canvas> own;
    if (!given) own = std::make_unique<Canvas>(ownerFrame, ownerFrame->getWindow());
    menuClosed(given ? *given : *own, -1);
}

bool PopupSelector::onIdle(Canvas& canvas) {
    if (!openMenu) return false;
    if (openMenu->idle()) return true;
    // Read before the reset destroys the menu. The reset comes before menuClosed, so the listener
    // finds the menu closed and may open it again.
    const int chosen = openMenu->chosen();
    openMenu.reset();
    menuClosed(canvas, chosen);
    return false;
}

// Neither paints nor tells the listener.
void PopupSelector::busyCancelled() {
    openMenu.reset();
    lastChosenIdentifier = -1;
    menuOwners.clear();
    if (ownerFrame && ownerFrame->getFocusWidget() == this) ownerFrame->setFocusWidget(nullptr);
}

void PopupSelector::menuClosed(Canvas& canvas, int chosen) {
    lastChosenIdentifier = chosen;
    // Moved to a local list, so a listener that opens a menu again cannot change the owners in use
    // here.
    const std::vector<Owner> owners = std::move(menuOwners);
    menuOwners.clear();
    if (ownerFrame) ownerFrame->setFocusWidget(nullptr);
    // Without an open picture the click drew nothing, so a cancelled menu leaves nothing to
    // restore.
    if (chosen < 0 && !openPicture) return;
    if (chosen >= 0 && chosen <= kMaximumIdentifier && std::size_t(chosen) < owners.size()) {
        const Owner& owner = owners[std::size_t(chosen)];
        // A choice in a submenu is set on that submenu's selector, with its own entry index, while
        // this selector's listener hears of it. In the example in buildInto, 4 sets entry 1 of the
        // submenu.
        owner.selector->setValue(float(owner.index));
        if (listener) listener->controlChanged(canvas, owner.selector);
    }
    // Drawn at once with the new choice (a hidden selector only records that it is painted).
    paint(canvas);
}

}  // namespace zorvek
