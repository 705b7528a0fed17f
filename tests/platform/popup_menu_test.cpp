// The popup menus' own logic, without a display: layout in columns, keyboard
// and mouse navigation, submenus, choosing and cancelling, keeping the panels
// on the screen, and what the panels look like; then the headless back-end.
#include <gtest/gtest.h>

#include <memory>

#include "platform/headless_popup_menu.h"
#include "platform/menu_tracker.h"
#include "platform/text_renderer.h"

namespace {

using platform::HeadlessPopupMenus;
using platform::Menu;
using platform::MenuItem;
using platform::MenuKey;
using platform::MenuTracker;
using platform::MouseButton;
using platform::Point;
using platform::Rect;
using Kind = MenuItem::Kind;

// The default identifier, -1, is also what chosen() gives for no choice, so an entry that a test
// means to choose needs a number of its own.
MenuItem item(Kind kind, const std::string& text, int identifier = -1) {
    MenuItem made;
    made.kind = kind;
    made.text = text;
    made.identifier = identifier;
    return made;
}
MenuItem command(const std::string& text, int identifier) { return item(Kind::Command, text, identifier); }

// "Title" / Alpha / Beta / --- / Gamma (greyed) / More ▸ (Inner 1, Inner 2) / Delta
Menu sampleMenu() {
    // In the main panel each identifier equals the item's index, 0 to 6, so the tests can compare
    // highlighted(), an index, and chosen(), an identifier, with the same numbers. The two inner
    // entries are at indices 0 and 1 of their panel but carry 7 and 8.
    Menu menu;
    menu.items.push_back(item(Kind::Title, "Title", 0));
    menu.items.push_back(command("Alpha", 1));
    menu.items.push_back(command("Beta", 2));
    menu.items.push_back(item(Kind::Separator, "", 3));
    menu.items.push_back(item(Kind::Greyed, "Gamma", 4));
    MenuItem more = item(Kind::Submenu, "More", 5);
    // The submenu is held by a shared pointer, so the copy of `more` pushed below refers to the
    // same inner menu.
    more.submenu = std::make_shared<Menu>();
    more.submenu->items.push_back(command("Inner 1", 7));
    more.submenu->items.push_back(command("Inner 2", 8));
    menu.items.push_back(more);
    menu.items.push_back(command("Delta", 6));
    return menu;
}

// Opened once and kept until the program ends, since trackers hold on to the pointer. It is null
// where no such font can be opened; tests that measure or look at text check for that.
const platform::Font* font() {
    static const std::unique_ptr<platform::Font> opened = platform::Font::open("Sans", 13);
    return opened.get();
}

platform::PopupRequest at(Point p, bool right = false) {
    platform::PopupRequest request;
    request.position = p;
    request.rightButtonChooses = right;
    return request;
}

Point centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A fixed screen in place of a real display, so that the edges the panels are held to, 1280 and
// 1024, are known.
const Rect kScreen{0, 0, 1280, 1024};

// At 150 and 200 % the panel, its rows and its submenu's place are those at
// 100 % scaled (the panel's size give or take what the text's hinting rounds), the pointer at the
// scaled centre of a row lights that row, and the font is the scaled one.
TEST(MenuTracker, AtEachScaleThePanelAndItsRowsAreThoseAtOneHundredPercentScaled) {
    const Menu menu = sampleMenu();
    const Point corner{100, 200};
    MenuTracker atOne(menu, at(corner), kScreen, platform::menuFont(platform::kScale100));
    ASSERT_NE(platform::menuFont(platform::kScale100), nullptr);
    for (platform::UiScale s : {platform::kScale150, platform::kScale200}) {
        SCOPED_TRACE(s.percent());
        const platform::Font* scaledFont = platform::menuFont(s);
        ASSERT_NE(scaledFont, nullptr);
        // Each size of the font has its line height rounded by itself, so it may be a pixel or two
        // off the scaled one.
        EXPECT_NEAR(scaledFont->lineHeight(), s(platform::menuFont(platform::kScale100)->lineHeight()), 2);
        platform::PopupRequest request = at(corner);
        request.scale = s;
        MenuTracker scaled(menu, request, kScreen, scaledFont);
        EXPECT_EQ(scaled.levelArea(0).topLeft(), corner);
        EXPECT_NEAR(scaled.levelArea(0).width(), s(atOne.levelArea(0).width()), 4);
        EXPECT_NEAR(scaled.levelArea(0).height(), s(atOne.levelArea(0).height()), 4);
        for (int i = 0; i < int(menu.items.size()); ++i) {
            // Both rows are taken relative to the panel's corner, because only distances inside
            // the panel scale. At 150 % a row 40 pixels below the corner goes to 60, while the
            // corner itself stays at (100, 200).
            const Rect one = atOne.itemArea(0, i).offset(-corner.x, -corner.y);
            const Rect two = scaled.itemArea(0, i).offset(-corner.x, -corner.y);
            // The rows scale by their edges: no drift down a long list.
            EXPECT_EQ(two.top, s(one.top)) << i;
            EXPECT_EQ(two.bottom, s(one.bottom)) << i;
            const Point middle = centre(one);
            scaled.pointerMoved({corner.x + s(middle.x), corner.y + s(middle.y)});
            // Rows that cannot be selected light nothing, hence -1. Passing over "More" opens its
            // submenu, and moving on to "Delta" must still light the main panel's row.
            EXPECT_EQ(scaled.highlighted(0), menu.items[std::size_t(i)].isSelectable() ? i : -1) << i;
        }
        // "More" opened: its submenu lies where it lies at 100 %, scaled from the item.
        const int more = 5;
        atOne.pointerMoved(centre(atOne.itemArea(0, more)));
        scaled.pointerMoved(centre(scaled.itemArea(0, more)));
        ASSERT_EQ(scaled.levelCount(), 2);
        ASSERT_EQ(atOne.levelCount(), 2);
        // The panels' own widths cancel out in this difference, so it is compared exactly. The
        // submenu's height depends on the font and gets a tolerance.
        EXPECT_EQ(scaled.itemArea(0, more).right - scaled.levelArea(1).left,
                  s(atOne.itemArea(0, more).right - atOne.levelArea(1).left));  // the overlap
        EXPECT_NEAR(scaled.levelArea(1).height(), s(atOne.levelArea(1).height()), 4);
    }
}

TEST(MenuTracker, OpensAtTheRequestedCornerWithItemsStackedInOrder) {
    const Menu menu = sampleMenu();
    MenuTracker tracker(menu, at({100, 200}), kScreen, font());
    ASSERT_EQ(tracker.levelCount(), 1);
    EXPECT_EQ(tracker.levelArea(0).left, 100);
    EXPECT_EQ(tracker.levelArea(0).top, 200);
    for (int i = 1; i < int(menu.items.size()); ++i) {
        // Each row begins exactly where the one before it ends, so no point between two rows
        // belongs to neither or to both.
        EXPECT_EQ(tracker.itemArea(0, i).top, tracker.itemArea(0, i - 1).bottom) << i;
        EXPECT_EQ(tracker.itemArea(0, i).left, tracker.itemArea(0, 0).left);
    }
    EXPECT_LT(tracker.itemArea(0, 3).height(), tracker.itemArea(0, 1).height());  // a separator is thin
    // Without a font there is no text width to compare with, and the check asks for nothing.
    EXPECT_GE(tracker.levelArea(0).width(), font() ? font()->measure("Delta") : 0);
    EXPECT_TRUE(tracker.isOpen());
}

TEST(MenuTracker, ItemsThatStartAColumnGoToTheRight) {
    Menu menu;
    for (int i = 0; i < 7; ++i) {
        menu.items.push_back(command("Entry " + std::to_string(i), i));
        // Entries 0, 3 and 6 start columns, which gives the columns 0 1 2, 3 4 5 and 6 alone.
        menu.items.back().startsColumn = i % 3 == 0;
    }
    MenuTracker tracker(menu, at({10, 10}), kScreen, font());
    EXPECT_EQ(tracker.itemArea(0, 3).top, tracker.itemArea(0, 0).top);
    // In whole pixels this means left >= right: the columns may touch but not overlap.
    EXPECT_GT(tracker.itemArea(0, 3).left, tracker.itemArea(0, 2).right - 1);
    EXPECT_EQ(tracker.itemArea(0, 6).top, tracker.itemArea(0, 0).top);
    EXPECT_EQ(tracker.itemArea(0, 4).top, tracker.itemArea(0, 1).top);
    // Arrows left and right move between the columns at the same height.
    tracker.keyPressed(MenuKey::Down);
    // The first Down lights entry 0, as nothing was lit before; this one goes on to entry 1.
    tracker.keyPressed(MenuKey::Down);
    EXPECT_EQ(tracker.highlighted(0), 1);
    tracker.keyPressed(MenuKey::Right);
    EXPECT_EQ(tracker.highlighted(0), 4);
    tracker.keyPressed(MenuKey::Right);
    EXPECT_EQ(tracker.highlighted(0), 6);  // the nearest in a shorter column
    tracker.keyPressed(MenuKey::Left);
    // Entry 6 is at the top of its column, so going back passes 3 and ends at 0. The height of
    // entry 4, where the way right began, is not remembered.
    tracker.keyPressed(MenuKey::Left);
    EXPECT_EQ(tracker.highlighted(0), 0);
}

TEST(MenuTracker, ArrowsSkipWhatCannotBeChosenAndWrapAround) {
    const Menu menu = sampleMenu();
    MenuTracker tracker(menu, at({100, 100}), kScreen, font());
    // The rows are one sequence on one tracker, so each starts where the last one ended. Down from
    // 2 jumps the separator 3 and the greyed 4 to reach 5; Down from 6 wraps past the title 0 to
    // 1, and Up from there goes back to 6.
    const struct {
        MenuKey key;
        int highlighted;
    } table[] = {{MenuKey::Down, 1}, {MenuKey::Down, 2}, {MenuKey::Down, 5}, {MenuKey::Down, 6},
                 {MenuKey::Down, 1}, {MenuKey::Up, 6},   {MenuKey::Home, 1}, {MenuKey::End, 6}};
    for (const auto& row : table) {
        tracker.keyPressed(row.key);
        EXPECT_EQ(tracker.highlighted(0), row.highlighted);
    }
    // Typing a letter goes to the next entry that starts with it.
    tracker.keyPressed(MenuKey::Character, 'b');
    EXPECT_EQ(tracker.highlighted(0), 2);
    tracker.keyPressed(MenuKey::Enter);
    EXPECT_EQ(tracker.state(), MenuTracker::State::Chosen);
    EXPECT_EQ(tracker.chosen(), 2);
}

TEST(MenuTracker, UpFromNothingTakesTheLastEntry) {
    const Menu menu = sampleMenu();
    MenuTracker tracker(menu, at({100, 100}), kScreen, font());
    // With nothing lit, Up starts from the end of the list as Down starts from its beginning.
    tracker.keyPressed(MenuKey::Up);
    EXPECT_EQ(tracker.highlighted(0), 6);
    tracker.keyPressed(MenuKey::Enter);
    EXPECT_EQ(tracker.chosen(), 6);
}

TEST(MenuTracker, SubmenusOpenWithRightOrEnterAndCloseWithLeftOrEscape) {
    const Menu menu = sampleMenu();
    MenuTracker tracker(menu, at({100, 100}), kScreen, font());
    tracker.keyPressed(MenuKey::Character, 'm');
    EXPECT_EQ(tracker.highlighted(0), 5);
    tracker.keyPressed(MenuKey::Right);
    ASSERT_EQ(tracker.levelCount(), 2);
    // A submenu opened from the keyboard has its first entry lit, so the arrows and Enter work in
    // it at once.
    EXPECT_EQ(tracker.highlighted(1), 0);
    // Beside the item, its first entry level with it.
    EXPECT_GT(tracker.levelArea(1).left, tracker.levelArea(0).right - 10);
    EXPECT_EQ(tracker.itemArea(1, 0).top, tracker.itemArea(0, 5).top);
    tracker.keyPressed(MenuKey::Left);
    EXPECT_EQ(tracker.levelCount(), 1);
    // Going back leaves "More" lit, so that the Enter below acts on it; on such an item Enter
    // opens the submenu and chooses nothing.
    EXPECT_EQ(tracker.highlighted(0), 5);
    tracker.keyPressed(MenuKey::Enter);
    ASSERT_EQ(tracker.levelCount(), 2);
    tracker.keyPressed(MenuKey::Escape);  // closes the submenu only
    EXPECT_EQ(tracker.levelCount(), 1);
    EXPECT_TRUE(tracker.isOpen());
    // Only the main panel is left now, so this Escape cancels the whole menu.
    tracker.keyPressed(MenuKey::Escape);
    EXPECT_EQ(tracker.state(), MenuTracker::State::Cancelled);
    EXPECT_EQ(tracker.chosen(), -1);
}

TEST(MenuTracker, PointerHighlightsOpensSubmenusAndAReleaseOnAnEntryChoosesIt) {
    const Menu menu = sampleMenu();
    MenuTracker tracker(menu, at({100, 100}), kScreen, font());
    // The pointer starts just above the panel, so the release further down is not mistaken for the
    // end of the click that opened the menu.
    tracker.setStartPointer({100, 90});
    tracker.pointerMoved(centre(tracker.itemArea(0, 4)));  // greyed: no highlight
    EXPECT_EQ(tracker.highlighted(0), -1);
    tracker.pointerMoved(centre(tracker.itemArea(0, 5)));
    EXPECT_EQ(tracker.highlighted(0), 5);
    ASSERT_EQ(tracker.levelCount(), 2);
    tracker.pointerMoved(centre(tracker.itemArea(1, 1)));
    EXPECT_EQ(tracker.highlighted(1), 1);
    EXPECT_EQ(tracker.highlighted(0), 5);  // the way there stays lit
    // No press came before this release: a user may open the menu, drag to an entry with the
    // button held, and let go there.
    tracker.buttonReleased(MouseButton::Left, centre(tracker.itemArea(1, 1)));
    // The identifier of "Inner 2", not its index in the submenu, which is 1.
    EXPECT_EQ(tracker.chosen(), 8);
}

TEST(MenuTracker, ReleasesOnWhatCannotBeChosenDoNothing) {
    const Menu menu = sampleMenu();
    MenuTracker tracker(menu, at({100, 100}), kScreen, font());
    tracker.setStartPointer({0, 0});
    // The title, the separator, the greyed entry and "More". A release on "More" leaves the menu
    // open, because an item with a submenu is not itself a choice.
    for (int i : {0, 3, 4, 5}) {
        tracker.pointerMoved(centre(tracker.itemArea(0, i)));
        tracker.buttonReleased(MouseButton::Left, centre(tracker.itemArea(0, i)));
        EXPECT_TRUE(tracker.isOpen()) << i;
    }
    // Only a press outside cancels. A release there may be the end of the click that opened the
    // menu beside the pointer.
    tracker.buttonReleased(MouseButton::Left, {5, 5});  // outside: nothing either
    EXPECT_TRUE(tracker.isOpen());
}

TEST(MenuTracker, TheReleaseOfTheOpeningClickChoosesNothingUntilThePointerMoved) {
    const Menu menu = sampleMenu();
    MenuTracker tracker(menu, at({100, 100}), kScreen, font());
    const Point onAlpha = centre(tracker.itemArea(0, 1));
    tracker.setStartPointer(onAlpha);  // a menu opened over the pointer
    // One pixel is not enough to count as movement, so a hand that trembles during the opening
    // click does not choose "Alpha" by accident.
    tracker.pointerMoved({onAlpha.x + 1, onAlpha.y});
    tracker.buttonReleased(MouseButton::Left, {onAlpha.x + 1, onAlpha.y});
    EXPECT_TRUE(tracker.isOpen());
    // A press made while the menu is open starts a new click, so its release chooses even though
    // the pointer is back at its starting point.
    tracker.buttonPressed(MouseButton::Left, onAlpha);
    tracker.buttonReleased(MouseButton::Left, onAlpha);
    EXPECT_EQ(tracker.chosen(), 1);
}

TEST(MenuTracker, APressOutsideEveryPanelCancels) {
    const Menu menu = sampleMenu();
    MenuTracker tracker(menu, at({100, 100}), kScreen, font());
    // One pixel up and left of the panel's corner at (100, 100), so the panel's edge itself is
    // tested.
    tracker.buttonPressed(MouseButton::Left, {99, 99});
    EXPECT_EQ(tracker.state(), MenuTracker::State::Cancelled);
}

TEST(MenuTracker, TheRightButtonChoosesOnlyInAMenuOpenedWithIt) {
    for (bool right : {false, true}) {
        const Menu menu = sampleMenu();
        MenuTracker tracker(menu, at({100, 100}, right), kScreen, font());
        const Point onBeta = centre(tracker.itemArea(0, 2));
        tracker.buttonPressed(MouseButton::Right, onBeta);
        tracker.buttonReleased(MouseButton::Right, onBeta);
        EXPECT_EQ(tracker.chosen(), right ? 2 : -1);
        // The middle button chooses nothing while the menu is open, and once an entry has been
        // chosen a further release must not change the result.
        tracker.buttonReleased(MouseButton::Middle, onBeta);
        EXPECT_EQ(tracker.chosen(), right ? 2 : -1);
    }
}

TEST(MenuTracker, PanelsStayOnTheScreenAndSubmenusOpenLeftWhenThereIsNoRoom) {
    const Menu menu = sampleMenu();
    // The corner asked for is ten pixels from the right edge and four from the bottom, so the
    // panel is pushed back just until its edges meet the screen's.
    MenuTracker tracker(menu, at({1270, 1020}), kScreen, font());
    const Rect root = tracker.levelArea(0);
    EXPECT_EQ(root.right, 1280);
    EXPECT_EQ(root.bottom, 1024);
    tracker.pointerMoved(centre(tracker.itemArea(0, 5)));
    ASSERT_EQ(tracker.levelCount(), 2);
    const Rect sub = tracker.levelArea(1);
    // The main panel touches the right edge, so the submenu goes to its left, overlapping it by
    // ten pixels at most.
    EXPECT_LE(sub.right, root.left + 10);
    EXPECT_GE(sub.left, 0);
    EXPECT_LE(sub.bottom, 1024);
}

TEST(MenuTracker, APanelOffTheTopLeftComesBackOnTheScreenAndAScreenTooSmallKeepsItsTopLeft) {
    const Menu menu = sampleMenu();
    const MenuTracker off(menu, at({-50, -40}), kScreen, font());
    EXPECT_EQ(off.levelArea(0).topLeft(), (Point{0, 0}));
    // A screen 20 pixels wide and 5 high, on which no panel fits. Its top left corner wins over
    // its other edges, so the start of the menu is what stays visible. The screen does not begin
    // at (0, 0), so the panel has to go to the screen's own corner.
    const Rect tiny{10, 20, 30, 25};
    const MenuTracker cramped(menu, at({200, 200}), tiny, font());
    EXPECT_EQ(cramped.levelArea(0).topLeft(), (Point{10, 20}));
}

TEST(MenuTracker, AnEmptyMenuIsCancelledAtOnce) {
    const Menu empty;
    MenuTracker tracker(empty, at({10, 10}), kScreen, font());
    EXPECT_EQ(tracker.levelCount(), 0);
    // The state is set from the start, without an event, so a caller that waits for the menu to
    // close does not wait for ever.
    EXPECT_EQ(tracker.state(), MenuTracker::State::Cancelled);
}

// ---- the look ---------------------------------------------------------------

bool isAmber(platform::Pixel p) {
    // Amber is strong red, middling green and little blue. The upper limit on green keeps light
    // text out: (230, 230, 230) has enough red but too much green and blue.
    const int r = int(p >> 16) & 0xFF, g = int(p >> 8) & 0xFF, b = int(p) & 0xFF;
    return r > 180 && g > 100 && g < 200 && b < 110;
}
// Counts over the half-open area, with right and bottom left out, so areas that share an edge
// never count a pixel twice.
int amberPixels(const platform::PixelSurface& panel, const Rect& area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) count += isAmber(panel.pixel(x, y));
    return count;
}
// The sum of the channels, 0 to 765, not their mean; that is why the limits below are written as 3
// * 64 and 3 * 200.
int brightness(platform::Pixel p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); }

TEST(MenuLook, ADarkPanelWithTheCheckMarkOnlyOnTheCheckedEntryAndLightText) {
    Menu menu = sampleMenu();
    menu.items[2].checked = true;
    // With the menu at (0, 0), the item areas, which are in screen coordinates, can be used
    // directly as places on the panel's surface.
    MenuTracker tracker(menu, at({0, 0}), kScreen, font());
    const Rect area = tracker.levelArea(0);
    platform::PixelSurface panel(area.width(), area.height());
    tracker.paintLevel(0, panel);
    // Dark: the background well below mid-grey.
    EXPECT_LT(brightness(panel.pixel(area.width() - 5, area.height() - 4)), 3 * 64);
    for (int i = 0; i < int(menu.items.size()); ++i) {
        const Rect r = tracker.itemArea(0, i);
        // The row's first 26 pixels, where the mark is drawn. The text is looked for from 28 on,
        // so neither check sees the other's pixels.
        const Rect checkColumn{r.left, r.top, r.left + 26, r.bottom};
        EXPECT_EQ(amberPixels(panel, checkColumn) > 0, i == 2) << i;
    }
    // Skipped only here, so that the background and the marks are checked even without a font.
    if (!font()) GTEST_SKIP() << "no font: the text is not drawn";
    // Text is light on the dark panel; greyed text is dimmer than plain text.
    auto brightest = [&](int i) {
        const Rect r = tracker.itemArea(0, i);
        int best = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left + 28; x < r.right - 16; ++x) best = std::max(best, brightness(panel.pixel(x, y)));
        return best;
    };
    EXPECT_GT(brightest(1), 3 * 200);
    // 100 in the sum is about 33 in each channel, enough for greyed text to be told from plain
    // text by eye.
    EXPECT_LT(brightest(4), brightest(1) - 100);
}

TEST(MenuLook, TheHighlightedEntryIsLitWithAnAmberBar) {
    const Menu menu = sampleMenu();
    MenuTracker tracker(menu, at({0, 0}), kScreen, font());
    // The first Down lights "Alpha", row 1, since the title cannot be chosen; "Beta" below it
    // serves as the unlit row.
    tracker.keyPressed(MenuKey::Down);
    const Rect area = tracker.levelArea(0);
    platform::PixelSurface panel(area.width(), area.height());
    tracker.paintLevel(0, panel);
    const Rect lit = tracker.itemArea(0, 1), plain = tracker.itemArea(0, 2);
    EXPECT_TRUE(isAmber(panel.pixel(lit.left + 4, (lit.top + lit.bottom) / 2)));
    EXPECT_FALSE(isAmber(panel.pixel(plain.left + 4, (plain.top + plain.bottom) / 2)));
    // Three pixels below the row's top and near its right end, so that the rows' backgrounds are
    // compared and not their text.
    EXPECT_GT(brightness(panel.pixel(lit.right - 8, lit.top + 3)), brightness(panel.pixel(plain.right - 8, plain.top + 3)));
}

// ---- the headless back-end -------------------------------------------------

// Moves an open menu on, one idle call after another, until it closes: its
// choice, and how many calls that took.
int runToTheEnd(HeadlessPopupMenus& menus, const platform::PopupRequest& request, int* calls = nullptr) {
    std::unique_ptr<platform::OpenMenu> open = menus.open(sampleMenu(), request);
    // -2 stands for a menu that was refused, to be told apart from -1, a menu that was cancelled.
    if (!open) return -2;
    // Counts the calls that left the menu open. The limit of 100 ends the loop if the menu never
    // closes.
    int made = 0;
    while (made < 100 && open->idle()) ++made;
    // The call that closed the menu returned false and was not counted, hence the one more.
    if (calls) *calls = made + 1;
    return open->chosen();
}

TEST(HeadlessPopupMenus, RecordsEachMenuAndAnswersItsScript) {
    HeadlessPopupMenus menus;
    const platform::PopupRequest request = at({40, 50});
    menus.script({HeadlessPopupMenus::key(MenuKey::Down), HeadlessPopupMenus::key(MenuKey::Down),
                  HeadlessPopupMenus::key(MenuKey::Enter)});
    EXPECT_EQ(runToTheEnd(menus, request), 2);
    ASSERT_EQ(menus.shown().size(), 1u);
    EXPECT_EQ(menus.last()->rootArea.left, 40);
    EXPECT_EQ(menus.last()->rootArea.top, 50);
    EXPECT_EQ(menus.last()->menu.items.size(), sampleMenu().items.size());
    EXPECT_TRUE(menus.last()->closed);
    // Choosing by identifier goes through the submenu.
    menus.script({HeadlessPopupMenus::choose(7)});
    EXPECT_EQ(runToTheEnd(menus, request), 7);
    // Both the main panel and the submenu were open when the choice was made, just as when a user
    // goes there.
    EXPECT_EQ(menus.last()->levelsAtEnd.size(), 2u);
    // A script that runs out leaves the menu cancelled, and so does no script.
    menus.script({HeadlessPopupMenus::key(MenuKey::Down)});
    EXPECT_EQ(runToTheEnd(menus, request), -1);
    // Each script serves one menu: the last one is used up, so this menu has no steps at all.
    EXPECT_EQ(runToTheEnd(menus, request), -1);
    // A greyed entry cannot be chosen even by identifier.
    menus.script({HeadlessPopupMenus::choose(4)});
    // "Gamma" is passed over, the script runs out, and the menu ends as cancelled.
    EXPECT_EQ(runToTheEnd(menus, request), -1);
}

TEST(HeadlessPopupMenus, AMenuStaysOpenAcrossIdleCallsWhileTheUserWaits) {
    HeadlessPopupMenus menus;
    // An idle call plays the steps up to the next wait: the first call plays Down and stops, the
    // second meets the other wait, and the third plays Enter and closes the menu. That makes three
    // calls.
    menus.script({HeadlessPopupMenus::key(MenuKey::Down), HeadlessPopupMenus::wait(), HeadlessPopupMenus::wait(),
                  HeadlessPopupMenus::key(MenuKey::Enter)});
    int calls = 0;
    EXPECT_EQ(runToTheEnd(menus, at({40, 50}), &calls), 1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(menus.last()->idleCalls, 3);
    // Taken off the screen while open: nothing chosen, and the record says it closed.
    menus.script({HeadlessPopupMenus::wait(), HeadlessPopupMenus::key(MenuKey::Enter)});
    {
        std::unique_ptr<platform::OpenMenu> open = menus.open(sampleMenu(), at({40, 50}));
        // This call stops at the wait, so the Enter behind it is never played and the menu is
        // still open when the block ends and destroys it.
        EXPECT_TRUE(open->idle());
        EXPECT_FALSE(menus.last()->closed);
    }
    // The record belongs to `menus`, so it can still be read after the menu itself is gone.
    EXPECT_TRUE(menus.last()->closed);
    EXPECT_EQ(menus.last()->result, -1);
    menus.refuseMenus(true);
    // A refused menu is a null pointer, which callers have to check before the first idle call.
    EXPECT_EQ(menus.open(sampleMenu(), at({40, 50})), nullptr);
}

}  // namespace
