// The bitmap-font display and the menu controls on the headless back-ends:
// padding and cutting, line feeds and skipped bytes, plain text (never a
// format), the entry list and its identifiers, the menu that a click opens
// (position, check marks, separators, titles, greyed entries, submenus,
// columns), the single notification per choice and the cancellations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_rig.h"
#include "platform/headless_popup_menu.h"
#include "zorvek/editor/lcd_text.h"
#include "zorvek/editor/popup_selector.h"

namespace {

using namespace controls_rig;
using platform::HeadlessPopupMenus;
using platform::MenuItem;
using platform::MenuKey;
using zorvek::HiddenSelector;
using zorvek::LcdText;
using zorvek::PopupSelector;
using Kind = MenuItem::Kind;

// These measure both the editor window and the wall picture, so the wall covers the whole window
// and a pixel no widget has drawn on reads as kWall.
constexpr int kWidth = 300, kHeight = 120;
// The upper byte is 0x20, the same number as the code of a space. Font pixels of a space run from
// 0x200000 to 0x200077, so the full colour still tells the two apart.
constexpr platform::Pixel kWall = 0x203040;

// Each font pixel says which code's cell it belongs to and where in the cell it is.
constexpr platform::Pixel fontPixel(int code, int x, int y) {
    // x and y stay within 0 to 7, so each fits its own four bits and the code sits alone from bit
    // 16 up. For 'o', code 111 or 0x6F, the cell's top left pixel is 0x6F0000.
    return platform::Pixel(code) << 16 | platform::Pixel(y) << 4 | platform::Pixel(x);
}

// The table holds raw pointers into the two vectors beside it. A copy of this struct would still
// point at the first object's pixels, and changing a vector's size later could leave the table
// dangling.
struct Pictures {
    std::vector<platform::Pixel> wall = std::vector<platform::Pixel>(kWidth * kHeight, kWall);
    std::vector<platform::Pixel> font;
    std::vector<platform::EmbeddedPicture> table;
    Pictures() {
        // The font is stored row by row as 6 rows of 16 cells, which gives codes 32 to 127. Pixel
        // x 9, y 8 lies in the second row and second column: 32 + 16 + 1 = 49, the digit '1', at
        // position (1, 0) in its cell.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 128; ++x) font.push_back(fontPixel(32 + (y / 8) * 16 + x / 8, x % 8, y % 8));
        // The table is filled only after the last push_back, because growing the font vector may
        // move its pixels and change font.data().
        table = {{128, kWidth, kHeight, wall.data()}, {129, 128, 48, font.data()}};
    }
};
// Both statics are built on the first call and last until the program ends, so pictures made from
// the table in any test keep valid pixels. The order matters: the table reads the finished
// pictures.
const platform::ResourceTable& resources() {
    static const Pictures pictures;
    static const platform::ResourceTable table(pictures.table.data(), int(pictures.table.size()));
    return table;
}

// The position in this array is also the entry's index and the value it is chosen by, so
// "Strumming" is 3. "Solo dynamic" has exactly 12 characters, the width of the display used below.
const char* const kPlayModes[] = {"None", "AutoChords", "PwrChords", "Strumming", "Solo fixed", "Solo dynamic"};

// Fixture for the display and menu tests. It puts a scripted menu back-end in place of the
// platform's for the length of each test and holds one reference to each of the two pictures the
// widgets draw with.
class TextAndMenus : public ControlTest {
protected:
    TextAndMenus() : ControlTest(kWidth, kHeight) {}
    void SetUp() override {
        ControlTest::SetUp();
        platform::usePopupMenuSystem(&menus);
        wall = new Picture(resources(), 128);
        font = new Picture(resources(), 129);
    }
    // The base class is torn down first, while the menu back-end and both pictures are still
    // there. The back-end is a member of this fixture, so the global pointer to it has to be
    // cleared before the fixture goes away.
    void TearDown() override {
        ControlTest::TearDown();
        platform::usePopupMenuSystem(nullptr);
        wall->release();
        font->release();
    }
    // The list is captured by value, so the callback does not depend on the parameter's lifetime.
    // A failed ASSERT_TRUE leaves only the lambda: the remaining widgets are not added, but the
    // calling test runs on.
    EditorFrame& openWith(std::vector<zorvek::Widget*> widgets) {
        return open(wall, [widgets](EditorFrame& frame) {
            for (zorvek::Widget* w : widgets) ASSERT_TRUE(frame.addWidget(w));
        });
    }
    // The rectangle is left, top, right, bottom, and 24 is the tag that shows up in the recorded
    // edits. The caller gets the first reference: a test that never puts the menu in a frame has
    // to release it itself.
    HiddenSelector* playModeMenu(int style = PopupSelector::kCheckCurrent) {
        auto* menu = new HiddenSelector({160, 17, 260, 25}, &listener, 24, nullptr, nullptr, style);
        for (int k = 0; k < 6; ++k) EXPECT_TRUE(menu->addEntry(kPlayModes[k], k));
        return menu;
    }
    platform::Pixel shown(int x, int y) { return window().shownPixel(x, y); }
    // The code whose cell shows at a pixel (or −1 when it is no font cell).
    int codeAt(int x, int y) {
        // The wall has to be ruled out by its full colour before the shift, since kWall >> 16 is
        // 32 and bare wall would otherwise pass for a drawn space.
        const platform::Pixel p = shown(x, y);
        return p == kWall ? -1 : int(p >> 16);
    }

    HeadlessPopupMenus menus;
    // Created in SetUp with one reference each, which TearDown gives back. Widgets are handed
    // these pointers, so they must not be released earlier in a test.
    Picture* wall = nullptr;
    Picture* font = nullptr;
};

// ---- LcdText ---------------------------------------------------------------

TEST_F(TextAndMenus, DisplayTextIsPaddedToItsCharacterCountAndShorterTextsOverwriteLongerOnes) {
    // The last three arguments are the character count, the gap between characters and the gap
    // between lines. Twelve cells at a step of 8 - 1 = 7 take 11 * 7 + 8 = 85 pixels, which fits
    // the width of 100.
    auto* display = new LcdText({160, 17, 260, 25}, font, 12, -1, 1);
    EXPECT_EQ(display->getCellWidth(), 8);
    EXPECT_EQ(display->getCellHeight(), 8);
    openWith({display});
    display->setText("AutoChords");
    EXPECT_EQ(display->getText(), "AutoChords  ");
    // The new text reaches the window's pixels during idle, so the pixel checks have to come after
    // this call.
    hostIdle();
    // Cells of 8 pixels, 7 apart with the spacing of −1.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(codeAt(160 + 7 * i + 3, 20), int("AutoChords"[i])) << i;
    // Neighbouring cells overlap by one column. Column 181 is both the last of 't' (174 to 181)
    // and the first of 'o', and the later character wins.
    EXPECT_EQ(shown(160 + 7 * 3, 17), fontPixel('o', 0, 0));
    display->setText("None");
    EXPECT_EQ(display->getText(), "None        ");
    hostIdle();
    EXPECT_EQ(codeAt(160 + 7 * 0 + 3, 20), 'N');
    // The padding is drawn as real space cells, which is what wipes out the rest of "AutoChords".
    // Unpainted wall would give -1 here rather than a space.
    for (int i = 4; i < 12; ++i) EXPECT_EQ(codeAt(160 + 7 * i + 3, 20), ' ') << i;
    // Longer texts are cut at the character count.
    display->setText("Solo dynamic and more");
    EXPECT_EQ(display->getText(), "Solo dynamic");
}

TEST_F(TextAndMenus, AnEmptyOrMissingTextLeavesTheDisplayAsItWas) {
    LcdText display({0, 0, 100, 8}, font, 6, -1, 1);
    display.setText("Dry");
    // Setting "Dry" may have marked the display for repainting. Clearing the mark here means that
    // one found at the end could only come from the two calls that follow.
    display.markRepaint(false);
    display.setText("");
    display.setText(nullptr);
    EXPECT_EQ(display.getText(), "Dry   ");
    EXPECT_FALSE(display.needsRepaint());
}

TEST_F(TextAndMenus, DisplayTextIsShownAsItIsAndNeverReadAsAFormat) {
    LcdText display({0, 0, 200, 8}, font, 20, -1, 1);
    // Read as a format, "%%" would shrink to one character and "%n" would write through an
    // argument that was never passed. Kept as it is, the text has 8 characters and gets 12 spaces
    // of padding to reach 20.
    display.setText("%s%n%d%%");
    EXPECT_EQ(display.getText(), "%s%n%d%%            ");
}

TEST_F(TextAndMenus, ALineFeedContinuesAtTheLeftEdgeOneCellAndTheLineSpacingLower) {
    auto* display = new LcdText({10, 10, 200, 40}, font, 12, -1, 1);
    openWith({display});
    // The second row starts at y = 10 + 8 + 1 = 19, a cell height plus the line spacing of 1, and
    // x goes back to 10.
    display->setText("ab\ncd");
    hostIdle();
    EXPECT_EQ(codeAt(10 + 3, 10 + 3), 'a');
    EXPECT_EQ(codeAt(10 + 7 + 3, 10 + 3), 'b');
    EXPECT_EQ(codeAt(10 + 3, 10 + 9 + 3), 'c');
    EXPECT_EQ(codeAt(10 + 7 + 3, 10 + 9 + 3), 'd');
    EXPECT_EQ(shown(10, 10 + 9), fontPixel('c', 0, 0));
    EXPECT_EQ(shown(10, 10 + 8), kWall);  // the line spacing between the rows
}

TEST_F(TextAndMenus, ControlCharactersAndHighBytesAreNeitherDrawnNorTakeRoom) {
    auto* display = new LcdText({10, 10, 200, 20}, font, 12, -1, 1);
    openWith({display});
    // The tab is one of the skipped characters and also ends the \xA9 escape: written directly
    // after it, the 'b' would be read as another hexadecimal digit.
    display->setText("a\x01\x7F\xC3\xA9\tb");
    hostIdle();
    EXPECT_EQ(codeAt(10 + 3, 13), 'a');
    EXPECT_EQ(codeAt(10 + 7 + 3, 13), 127);  // 127 has a cell
    // 'b' is the seventh byte but only the third one drawn, so it stands two steps of 7 to the
    // right. The next cell is already padding.
    EXPECT_EQ(codeAt(10 + 14 + 3, 13), 'b');
    EXPECT_EQ(codeAt(10 + 21 + 3, 13), ' ');
}

// ---- the entry list ----------------------------------------------------------

TEST_F(TextAndMenus, EntriesAddedAtTheirOwnIndexAppendInOrderAndTheFirstBecomesCurrent) {
    // This menu never enters a frame, so the test holds its only reference and releases it at the
    // end.
    HiddenSelector* menu = playModeMenu();
    EXPECT_EQ(menu->getEntryCount(), 6);
    EXPECT_EQ(menu->getCurrent(), 0);
    for (int k = 0; k < 6; ++k) {
        std::string text;
        EXPECT_TRUE(menu->getEntry(k, text));
        EXPECT_EQ(text, kPlayModes[k]);
    }
    EXPECT_EQ(menu->findEntry("Strumming"), 3);
    // The search compares case, and a text that is not found gives -1.
    EXPECT_EQ(menu->findEntry("strumming"), -1);
    // Inserting before the current entry keeps it current.
    EXPECT_TRUE(menu->setCurrent(2));
    // Inserting at 0 pushes every entry up by one, so the current index goes from 2 to 3 and still
    // means the same entry.
    EXPECT_TRUE(menu->addEntry("First", 0));
    EXPECT_EQ(menu->getCurrent(), 3);
    EXPECT_TRUE(menu->addEntry("Far", 100));  // at most at the end
    std::string text;
    EXPECT_TRUE(menu->getEntry(7, text));
    EXPECT_EQ(text, "Far");
    EXPECT_FALSE(menu->getEntry(8, text));
    menu->release();
}

TEST_F(TextAndMenus, EntryTextsAreKeptAsTheyAreUpTo255Characters) {
    PopupSelector menu({0, 0, 10, 10}, &listener, 20, nullptr, nullptr, 0);
    EXPECT_TRUE(menu.addEntry("%s %n"));
    // A null text is accepted and stored as an empty entry. It is not refused, so it takes up an
    // index like the others.
    EXPECT_TRUE(menu.addEntry(nullptr));
    EXPECT_TRUE(menu.addEntry(std::string(300, 'x').c_str()));
    std::string text;
    menu.getEntry(0, text);
    EXPECT_EQ(text, "%s %n");
    menu.getEntry(1, text);
    EXPECT_EQ(text, "");
    menu.getEntry(2, text);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_TRUE(menu.setEntry(1, "Set"));
    menu.getEntry(1, text);
    EXPECT_EQ(text, "Set");
    // Replacing works only on existing entries. Three were added, so index 3 is just past the end
    // and is refused rather than appended.
    EXPECT_FALSE(menu.setEntry(3, "x"));
}

TEST_F(TextAndMenus, AListStopsAt1024Entries) {
    PopupSelector menu({0, 0, 10, 10}, &listener, 20, nullptr, nullptr, 0);
    for (int i = 0; i < 1024; ++i) ASSERT_TRUE(menu.addEntry(std::to_string(i).c_str()));
    EXPECT_FALSE(menu.addEntry("one more"));
    auto* sub = new PopupSelector({0, 0, 10, 10}, nullptr, 0, nullptr, nullptr, 0);
    EXPECT_FALSE(menu.addSubmenu(sub, "Sub"));
    // A refused submenu must not gain a reference. The count stays at 1, so the single release
    // below is enough to free it.
    EXPECT_EQ(sub->useCount(), 1);
    sub->release();
    EXPECT_EQ(menu.getEntryCount(), 1024);
}

TEST_F(TextAndMenus, CurrentEntryByPositionOrCountingOnlyChoosableEntries) {
    PopupSelector menu({0, 0, 10, 10}, &listener, 20, nullptr, nullptr, 0);
    // The prefix decides the kind: "-T" is a title, a lone "-" a separator and "-G" a greyed
    // entry. Counting only choosable entries gives One 0, Two 1, Grey 2 and Three 3, while their
    // positions are 1, 3, 4 and 5.
    for (const char* text : {"-TTitle", "One", "-", "Two", "-GGrey", "Three"}) menu.addEntry(text);
    EXPECT_FALSE(menu.setCurrent(2));  // a separator
    EXPECT_FALSE(menu.setCurrent(6));
    EXPECT_FALSE(menu.setCurrent(-1));
    EXPECT_TRUE(menu.setCurrent(4));  // greyed entries count
    std::string text;
    EXPECT_EQ(menu.getCurrent(&text), 4);
    // The stored text comes back with its prefix. The prefix is dropped only when the menu is
    // built.
    EXPECT_EQ(text, "-GGrey");
    EXPECT_EQ(menu.getCurrent(nullptr, false), 2);  // One, Two before it
    EXPECT_TRUE(menu.setCurrent(3, false));         // the fourth choosable: Three
    EXPECT_EQ(menu.getCurrent(), 5);
    // There are four choosable entries, so number 4 does not exist, and the refused call leaves
    // the current entry alone.
    EXPECT_FALSE(menu.setCurrent(4, false));
    EXPECT_EQ(menu.getCurrent(), 5);
}

TEST_F(TextAndMenus, SetValueMakesAnEntryCurrentOnlyInsideTheList) {
    HiddenSelector* menu = playModeMenu();
    menu->markRepaint(false);
    // The entry index is the value with its fraction cut off, not rounded: 3.7 selects entry 3.
    // The value itself is kept unrounded.
    menu->setValue(3.7f);
    EXPECT_EQ(menu->getCurrent(), 3);
    EXPECT_FLOAT_EQ(menu->getValue(), 3.7f);
    EXPECT_TRUE(menu->needsRepaint());
    // 6.0 is the first index past the six entries. A value outside the list is dropped whole, so
    // neither the current entry nor the stored value changes.
    for (float outside : {6.0f, -1.0f, 100.0f}) {
        menu->setValue(outside);
        EXPECT_EQ(menu->getCurrent(), 3);
        EXPECT_FLOAT_EQ(menu->getValue(), 3.7f);
    }
    menu->release();
}

TEST_F(TextAndMenus, RemovingEntriesClosesTheGapAndMovesTheCurrentOne) {
    HiddenSelector* menu = playModeMenu();
    menu->setCurrent(3);
    // Entry 1 lies before the current one, so the current index drops from 3 to 2 and "Strumming"
    // stays current.
    EXPECT_TRUE(menu->removeEntry(1));
    EXPECT_EQ(menu->getCurrent(), 2);
    std::string text;
    menu->getCurrent(&text);
    EXPECT_EQ(text, "Strumming");
    // Five entries are left, so 4 is the last and lies behind the current one, which does not
    // move. With four left, the same index is then refused.
    EXPECT_TRUE(menu->removeEntry(4));
    EXPECT_EQ(menu->getCurrent(), 2);
    EXPECT_FALSE(menu->removeEntry(4));
    EXPECT_TRUE(menu->removeAllEntries());
    EXPECT_EQ(menu->getEntryCount(), 0);
    // An emptied list has no current entry, shown as -1. The next entry added becomes current, as
    // in a new list.
    EXPECT_EQ(menu->getCurrent(), -1);
    EXPECT_TRUE(menu->addEntry("Again"));
    EXPECT_EQ(menu->getCurrent(), 0);
    menu->release();
}

TEST_F(TextAndMenus, CheckFlagsPerEntry) {
    HiddenSelector* menu = playModeMenu(PopupSelector::kCheckFlags);
    menu->setChecked(1, true);
    menu->setChecked(4, true);
    EXPECT_TRUE(menu->isChecked(1));
    // This clears the flags set on 1 and 4 as well as setting the one on 2.
    menu->checkOnly(2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(menu->isChecked(i), i == 2) << i;
    // An index past the end reads as unchecked. After the insertion below, index 6 exists and
    // carries the flag set on 5.
    EXPECT_FALSE(menu->isChecked(6));
    menu->setValue(2.0f);  // with the flags style a choice toggles its flag
    EXPECT_FALSE(menu->isChecked(2));
    // The flags move with their entries.
    menu->setChecked(5, true);
    menu->addEntry("Front", 0);
    EXPECT_TRUE(menu->isChecked(6));
    menu->release();
}

// ---- building the menu -----------------------------------------------------

TEST_F(TextAndMenus, TheMenuHasOneItemPerEntryWithTheCurrentOneChecked) {
    PopupSelector menu({0, 0, 10, 10}, &listener, 20, nullptr, nullptr, PopupSelector::kCheckCurrent);
    for (const char* text : {"-TTitle", "One", "-", "Two", "-GGrey", "Three"}) menu.addEntry(text);
    menu.setCurrent(3);
    // Building fills two results: the menu to show and a list of owners. An item's identifier is
    // its position in that list, which leads back to the selector and the entry it came from.
    platform::Menu built;
    std::vector<PopupSelector::Owner> owners;
    menu.buildMenu(built, owners);
    const struct {
        Kind kind;
        const char* text;
        bool checked;
    } expected[] = {{Kind::Title, "Title", false}, {Kind::Command, "One", false},   {Kind::Separator, "", false},
                    {Kind::Command, "Two", true},  {Kind::Greyed, "Grey", false},   {Kind::Command, "Three", false}};
    ASSERT_EQ(built.items.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(built.items[std::size_t(i)].kind, expected[i].kind) << i;
        EXPECT_EQ(built.items[std::size_t(i)].text, expected[i].text) << i;
        EXPECT_EQ(built.items[std::size_t(i)].checked, expected[i].checked) << i;
        EXPECT_EQ(built.items[std::size_t(i)].identifier, i);  // separators take a number too
        EXPECT_EQ(owners[std::size_t(i)].selector, &menu);
        EXPECT_EQ(owners[std::size_t(i)].index, i);
    }
    // Without the style bit nothing is checked.
    PopupSelector plain({0, 0, 10, 10}, &listener, 20, nullptr, nullptr, 0);
    // The first entry added becomes current, so this list does have a current entry and only the
    // missing style bit keeps it unchecked.
    plain.addEntry("One");
    plain.buildMenu(built, owners);
    EXPECT_FALSE(built.items[0].checked);
}

TEST_F(TextAndMenus, SubmenusAreNumberedAfterTheirParentDepthFirst) {
    // top: A, [Sub1], B, [Sub2]; Sub1: x, [Deep]; Deep: d; Sub2: y
    PopupSelector top({0, 0, 10, 10}, &listener, 20, nullptr, nullptr, 0);
    auto* sub1 = new PopupSelector({0, 0, 10, 10}, nullptr, 0, nullptr, nullptr, 0);
    auto* deep = new PopupSelector({0, 0, 10, 10}, nullptr, 0, nullptr, nullptr, 0);
    auto* sub2 = new PopupSelector({0, 0, 10, 10}, nullptr, 0, nullptr, nullptr, 0);
    deep->addEntry("d");
    sub1->addEntry("x");
    // The submenu is filled before it is attached, and each attachment adds a reference held by
    // the parent.
    EXPECT_TRUE(sub1->addSubmenu(deep, "Deep"));
    sub2->addEntry("y");
    top.addEntry("A");
    EXPECT_TRUE(top.addSubmenu(sub1, "Sub%s1"));
    top.addEntry("B");
    EXPECT_TRUE(top.addSubmenu(sub2, "Sub2"));
    EXPECT_FALSE(top.addSubmenu(nullptr, "None"));
    EXPECT_FALSE(top.addSubmenu(sub2, nullptr));
    // Only the creator's references go here. top still holds sub1 and sub2, and sub1 holds deep,
    // so the pointers can be used below for as long as top keeps its entries.
    deep->release();
    sub1->release();
    sub2->release();
    EXPECT_EQ(sub1->useCount(), 1);  // the parent keeps its own reference
    std::string text;
    top.getEntry(1, text);
    // A submenu's entry is stored with the prefix "-M", which the built menu leaves out. The "%s"
    // in the name passes through untouched.
    EXPECT_EQ(text, "-MSub%s1");
    platform::Menu built;
    std::vector<PopupSelector::Owner> owners;
    top.buildMenu(built, owners);
    ASSERT_EQ(built.items.size(), 4u);
    EXPECT_EQ(built.items[1].kind, Kind::Submenu);
    EXPECT_EQ(built.items[1].text, "Sub%s1");
    ASSERT_TRUE(built.items[1].submenu);
    ASSERT_TRUE(built.items[3].submenu);
    const platform::Menu& one = *built.items[1].submenu;
    const platform::Menu& two = *built.items[3].submenu;
    // A menu numbers all its own items before going into its submenus. The top level takes 0 to 3,
    // Sub1 takes 4 and 5, Deep inside it takes 6, and only then does Sub2 get 7.
    EXPECT_EQ(one.items[0].identifier, 4);
    EXPECT_EQ(one.items[1].identifier, 5);
    ASSERT_TRUE(one.items[1].submenu);
    EXPECT_EQ(one.items[1].submenu->items[0].identifier, 6);
    EXPECT_EQ(two.items[0].identifier, 7);
    ASSERT_EQ(owners.size(), 8u);
    EXPECT_EQ(owners[6].selector, deep);
    EXPECT_EQ(owners[6].index, 0);
    EXPECT_EQ(owners[7].selector, sub2);
}

TEST_F(TextAndMenus, ASubmenuEntryWithoutItsSubmenuIsLeftOutAndTakesNoNumber) {
    PopupSelector top({0, 0, 10, 10}, &listener, 20, nullptr, nullptr, 0);
    top.addEntry("A");
    // Adding the marker as plain text gives an entry that says it has a submenu but has none
    // attached.
    top.addEntry("-MOrphan");
    top.addEntry("B");
    platform::Menu built;
    std::vector<PopupSelector::Owner> owners;
    top.buildMenu(built, owners);
    ASSERT_EQ(built.items.size(), 2u);
    EXPECT_EQ(built.items[1].text, "B");
    EXPECT_EQ(built.items[1].identifier, 1);
    // Identifier and entry index part ways here: B is item 1 in the menu but entry 2 in the list.
    // A choice therefore has to go through the owners and cannot use its identifier as an index.
    EXPECT_EQ(owners[1].index, 2);
    // A menu that contains itself is not opened again inside itself.
    auto* loop = new PopupSelector({0, 0, 10, 10}, nullptr, 0, nullptr, nullptr, 0);
    loop->addEntry("l");
    // The menu now holds a reference to itself, so release() alone would never bring its count to
    // zero.
    loop->addSubmenu(loop, "Again");
    loop->buildMenu(built, owners);
    // Only "l" is left, as the entry leading back to the menu is skipped. The two items of the
    // earlier build are gone too, so building replaces what the menu held.
    EXPECT_EQ(built.items.size(), 1u);
    loop->removeAllEntries();  // breaks the cycle of references
    loop->release();
}

TEST_F(TextAndMenus, RowsPerColumnStartsANewColumnEveryThatManyItems) {
    PopupSelector menu({0, 0, 10, 10}, &listener, 20, nullptr, nullptr, 0);
    for (int i = 0; i < 10; ++i) menu.addEntry(std::to_string(i).c_str());
    menu.setRowsPerColumn(4);
    platform::Menu built;
    std::vector<PopupSelector::Owner> owners;
    menu.buildMenu(built, owners);
    // Columns begin at multiples of the row count: 4 and 8 here. Item 0 is in the first column
    // anyway and is not marked.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(built.items[std::size_t(i)].startsColumn, i == 4 || i == 8) << i;
    // 160 entries or more stay in one column.
    for (int i = 10; i < 160; ++i) menu.addEntry("more");
    menu.buildMenu(built, owners);
    for (const auto& item : built.items) EXPECT_FALSE(item.startsColumn);
}

// ---- clicking ----------------------------------------------------------------

TEST_F(TextAndMenus, AClickOpensTheMenuJustBelowTheControlAndAChoiceNotifiesOnce) {
    HiddenSelector* menu = playModeMenu();
    EditorFrame& frame = openWith({menu});
    menu->setCurrent(2);
    // Each step is one thing the user does. The wait uses up the first idle call, so the test can
    // look at the menu while it is open; item 4 is chosen in the second.
    menus.script({HeadlessPopupMenus::wait(), HeadlessPopupMenus::choose(4)});
    // The pointer and button state are set apart from the posted event, and the button is up again
    // before the idle call that opens the menu.
    window().setPointer({200, 20});
    window().setButtons(kLeft);
    window().postButtonPress(MouseButton::Left, {200, 20});
    window().setButtons(0);
    hostIdle();  // the menu opens and stays open: the call returns
    ASSERT_EQ(menus.shown().size(), 1u);
    EXPECT_FALSE(menus.last()->closed);
    EXPECT_TRUE(menu->isMenuOpen());
    // Focus has to be read now, because the menu gives it up once the choice is made.
    const bool focusedWhileOpen = frame.getFocusWidget() == menu;
    EXPECT_TRUE(edits().empty());
    hostIdle();  // the user chooses
    ASSERT_EQ(menus.shown().size(), 1u);
    const auto& shown = *menus.last();
    // The parent window is at (300, 200) on the screen.
    EXPECT_EQ(shown.request.position, (Point{300 + 160, 200 + 25}));
    EXPECT_EQ(shown.request.owner, window().handle());
    EXPECT_FALSE(shown.request.rightButtonChooses);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown.menu.items[std::size_t(i)].checked, i == 2) << i;
    EXPECT_EQ(menu->getCurrent(), 4);
    EXPECT_FLOAT_EQ(menu->getValue(), 4.0f);
    // One choice leads to exactly one call, and the earlier setCurrent(2) adds none.
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(listener.last, menu);
    // The record holds the tag 24 and the new value 4. A single notification is all there is, with
    // no begin or end around it.
    EXPECT_EQ(edits(), (std::vector<std::string>{"changed 24 4"}));  // no edit bracket
    EXPECT_TRUE(focusedWhileOpen);
    EXPECT_EQ(frame.getFocusWidget(), nullptr);
    EXPECT_EQ(shown.idleCalls, 2);
    EXPECT_FALSE(menu->isMenuOpen());
}

TEST_F(TextAndMenus, TheMenuCanOpenAtTheTopEdgeAndWithTheRightButton) {
    auto* menu = new HiddenSelector({160, 17, 260, 25}, &listener, 24, nullptr, nullptr,
                                    PopupSelector::kCheckCurrent | PopupSelector::kOpenAtTop);
    menu->addEntry("One");
    menu->addEntry("Two");
    openWith({menu});
    click({200, 20}, kRight);
    ASSERT_EQ(menus.shown().size(), 1u);
    // The left and top edges plus the window's origin on the screen: 300 + 160 and 200 + 17.
    EXPECT_EQ(menus.last()->request.position, (Point{460, 217}));
    // A menu opened with the right button also lets that button choose, unlike one opened with the
    // left.
    EXPECT_TRUE(menus.last()->request.rightButtonChooses);
    EXPECT_EQ(menu->getLastButtons(), kRight);
    // The middle button opens nothing.
    window().setPointer({200, 20});
    window().setButtons(platform::kMiddleButton);
    window().postButtonPress(MouseButton::Middle, {200, 20});
    hostIdle();
    EXPECT_EQ(menus.shown().size(), 1u);
}

TEST_F(TextAndMenus, KeyboardNavigationChoosesTheEntryItLandsOn) {
    HiddenSelector* menu = playModeMenu();
    openWith({menu});
    // Nothing is highlighted when the menu opens, even though entry 0 is current. The keys go to
    // 0, 1, 2 and back to 1. Starting from the current entry would have ended on 2.
    menus.script({HeadlessPopupMenus::key(MenuKey::Down), HeadlessPopupMenus::key(MenuKey::Down),
                  HeadlessPopupMenus::key(MenuKey::Down), HeadlessPopupMenus::key(MenuKey::Up),
                  HeadlessPopupMenus::key(MenuKey::Enter)});
    click({200, 20});
    EXPECT_EQ(menu->getCurrent(), 1);
    EXPECT_EQ(listener.count, 1);
}

TEST_F(TextAndMenus, CancellingChangesNothingAndNotifiesNobody) {
    HiddenSelector* menu = playModeMenu();
    openWith({menu});
    menu->setCurrent(3);
    // Screen position (5, 5) is far from the menu, which opens at (460, 225). The empty script
    // supplies no input at all, and the menu closes without a choice.
    const std::vector<std::vector<HeadlessPopupMenus::Input>> cancellations = {
        {HeadlessPopupMenus::key(MenuKey::Down), HeadlessPopupMenus::key(MenuKey::Escape)},
        {HeadlessPopupMenus::press({5, 5}), HeadlessPopupMenus::release({5, 5})},  // far outside
        {},                                                                        // the user gives up
    };
    for (const auto& script : cancellations) {
        menus.script(script);
        click({200, 20});
        // -1 is the result for no choice. It has to be told apart from 0, which is the first
        // item's identifier.
        EXPECT_EQ(menus.last()->result, -1);
        EXPECT_EQ(menu->getCurrent(), 3);
        EXPECT_EQ(listener.count, 0);
    }
    EXPECT_EQ(menus.shown().size(), 3u);
}

TEST_F(TextAndMenus, GreyedEntriesTitlesAndSeparatorsCannotBeChosen) {
    auto* menu = new HiddenSelector({160, 17, 260, 25}, &listener, 24, nullptr, nullptr, PopupSelector::kCheckCurrent);
    for (const char* text : {"-TModes", "One", "-", "-GGrey"}) menu->addEntry(text);
    openWith({menu});
    // Titles, separators and greyed entries all take identifiers, so these three name real items
    // and leave out only "One". Code may make a greyed entry current with setCurrent, but the user
    // cannot choose it.
    for (int id : {0, 2, 3}) {
        menus.script({HeadlessPopupMenus::choose(id)});
        click({200, 20});
        EXPECT_EQ(menus.last()->result, -1) << id;
    }
    EXPECT_EQ(listener.count, 0);
}

TEST_F(TextAndMenus, AChoiceInASubmenuGoesToTheSubmenuAndTheClickedSelectorsListenerHearsOfIt) {
    auto* top = new HiddenSelector({160, 17, 260, 25}, &listener, 24, nullptr, nullptr, PopupSelector::kCheckCurrent);
    // The submenu has no listener of its own, so the notification can only arrive through the
    // selector that was clicked.
    auto* sub = new PopupSelector({0, 0, 10, 10}, nullptr, 7, nullptr, nullptr, PopupSelector::kCheckCurrent);
    sub->addEntry("Inner A");
    sub->addEntry("Inner B");
    top->addEntry("Outer");
    top->addSubmenu(sub, "More");
    // top holds its own reference from here on, which keeps sub usable for the checks after the
    // click.
    sub->release();
    openWith({top});
    menus.script({HeadlessPopupMenus::choose(3)});  // Outer 0, More 1, Inner A 2, Inner B 3
    click({200, 20});
    EXPECT_EQ(sub->getCurrent(), 1);
    // The choice changes only the selector that owns the chosen item, so top stays on "Outer"
    // although its menu was the one opened.
    EXPECT_EQ(top->getCurrent(), 0);
    EXPECT_EQ(listener.count, 1);
    // The listener is told about the submenu, not the clicked selector, so a listener that goes by
    // widget or tag has to know the submenus as well.
    EXPECT_EQ(listener.last, sub);
}

TEST_F(TextAndMenus, TheOpenMenuShowsTheCheckMarkOnTheCurrentEntryOnly) {
    HiddenSelector* menu = playModeMenu();
    openWith({menu});
    menu->setCurrent(4);
    click({200, 20});
    const auto& shown = *menus.last();
    ASSERT_FALSE(shown.rootPanel.isEmpty());
    // The panel is drawn: amber check-mark pixels appear in the row of the current entry only.
    ASSERT_EQ(shown.rootItems.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        // Item rectangles are in screen coordinates while the panel's pixels start at its own
        // corner, hence the subtraction of rootArea below. Only the left 26 pixels of a row are
        // searched, to find the mark and not the text.
        const Rect item = shown.rootItems[std::size_t(i)];
        int amber = 0;
        for (int y = item.top; y < item.bottom; ++y)
            for (int x = item.left; x < item.left + 26; ++x) {
                const platform::Pixel p = shown.rootPanel.pixel(x - shown.rootArea.left, y - shown.rootArea.top);
                // Amber means strong red, fair green and little blue, which white or grey cannot
                // meet. Each comparison adds 1 or 0 to the count.
                amber += (p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) > 100 && (p & 0xFF) < 110;
            }
        EXPECT_EQ(amber > 0, i == 4) << i;
    }
}

TEST_F(TextAndMenus, ASelectorThatIsNotClickableOrNotInAFrameOpensNoMenu) {
    HiddenSelector* menu = playModeMenu();
    openWith({menu});
    menu->setClickable(false);
    click({200, 20});
    EXPECT_TRUE(menus.shown().empty());
    HiddenSelector* loose = playModeMenu();
    Canvas canvas(nullptr, nullptr);
    // Calling the handler directly gets past the frame, which would normally pass on the click.
    // Without a frame the selector has to return without opening anything.
    loose->onMouseDown(canvas, {0, 0});
    EXPECT_TRUE(menus.shown().empty());
    loose->release();
}

TEST_F(TextAndMenus, AVisibleSelectorShowsTheCurrentEntryAndAHiddenOneDrawsNothing) {
    auto* visible = new PopupSelector({10, 40, 110, 60}, &listener, 20, nullptr, nullptr, PopupSelector::kCheckCurrent);
    visible->addEntry("Dry");
    visible->addEntry("Wah");
    HiddenSelector* hidden = playModeMenu();
    openWith({visible, hidden});
    EXPECT_EQ(shown(200, 20), kWall);
    // White text on black, centred: some white pixels in the middle, black at the edge.
    auto whitePixels = [&] {
        int count = 0;
        // The loops cover exactly the visible selector's rectangle. Testing blue alone is enough
        // there: the text is white, the background black, and even the wall has a blue of only
        // 0x40.
        for (int y = 40; y < 60; ++y)
            for (int x = 10; x < 110; ++x) count += (shown(x, y) & 0xFF) > 200;
        return count;
    };
    EXPECT_EQ(shown(11, 41), 0x000000u);
    const int dry = whitePixels();
    EXPECT_GT(dry, 0);
    visible->setCurrent(1);
    // The change of entry shows only after an idle call, so counting before it would still see the
    // old text.
    hostIdle();
    EXPECT_GT(whitePixels(), 0);
    // A readout that is never painted leaves what is under it.
    auto* never = new PopupSelector({120, 40, 200, 60}, &listener, 20, nullptr, nullptr, zorvek::TextReadout::kNeverPainted);
    never->addEntry("Gone");
    editor->getFrame()->addWidget(never);
    editor->getFrame()->repaintWidget(nullptr);
    // (150, 50) lies inside the readout's rectangle, so finding the wall there shows that neither
    // text nor background was drawn.
    EXPECT_EQ(shown(150, 50), kWall);
}

}  // namespace
