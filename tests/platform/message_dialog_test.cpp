// The desktop's message box, on headless windows: its layout and wrapping,
// what it draws, what dismisses it, where it goes, and the presenter that
// shows boxes without waiting and moves them on at idle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/application_window.h"
#include "platform/headless_window.h"
#include "platform/message_dialog.h"

namespace {

using namespace platform;

// It is too long for one line of the box and has single spaces only, so its wrapped lines joined
// by one space must give it back exactly.
const std::string kEngineMessage =
    "The engine couldn't be linked, probably because another instance of it is already running, or because it "
    "hasn't been installed properly.";

// A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8040 gives 255, 128
// and 64. Bits above these are ignored.
int red(Pixel p) { return int((p >> 16) & 0xFF); }
int green(Pixel p) { return int((p >> 8) & 0xFF); }
int blue(Pixel p) { return int(p & 0xFF); }
// The mean of the three channels, rounded down, so the limits in these tests run from 0 to 255.
int brightness(Pixel p) { return (red(p) + green(p) + blue(p)) / 3; }
Point centreOf(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The window system is the fixture's member, so it outlives the dialogs and presenters that the
// test bodies make on it.
class MessageDialogs : public ::testing::Test {
protected:
    // Opens the box and has it handle an expose of its whole area, so that a test can read its
    // pixels straight away. The window returned is the box's own: it must not be used once the box
    // has been closed.
    HeadlessWindow& openDialog(MessageDialog& dialog, NativeWindow owner = 0) {
        EXPECT_TRUE(dialog.open(windows, owner));
        // This is the newest window, so nothing may be created between open() and here.
        HeadlessWindow* window = windows.lastWindow();
        EXPECT_NE(window, nullptr);
        window->postExpose({0, 0, dialog.width(), dialog.height()});
        dialog.handleEvents();
        return *window;
    }
    HeadlessWindowSystem windows;
};

TEST_F(MessageDialogs, LongMessagesWrapBetweenWordsWithinTheTextWidth) {
    auto font = Font::open("Sans", 13);
    ASSERT_NE(font, nullptr);
    const std::vector<std::string> lines = wrapText(*font, kEngineMessage, MessageDialog::kTextWidth);
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(font->measure(line), MessageDialog::kTextWidth) << line;
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        joined += (joined.empty() ? "" : " ") + line;
    }
    // This holds only if each break replaced exactly one space and no word was lost, doubled or
    // cut.
    EXPECT_EQ(joined, kEngineMessage);
    // Each line is as full as it can be: the next line's first word did not fit on it.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // On a line of one word find() gives npos, and substr() then takes the whole line.
        const std::string firstWord = lines[i + 1].substr(0, lines[i + 1].find(' '));
        EXPECT_GT(font->measure(lines[i] + " " + firstWord), MessageDialog::kTextWidth);
    }
}

TEST_F(MessageDialogs, WrappingKeepsLineBreaksAndCutsWordsWiderThanALine) {
    auto font = Font::open("Sans", 13);
    ASSERT_NE(font, nullptr);
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // Empty text gives no lines at all, yet a blank line between paragraphs stays as an empty
    // string. A line break at the very end adds nothing, runs of spaces and tabs become one space,
    // and "\r\n" is one break.
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"first\nsecond", {"first", "second"}},
        {"para\n\nafter blank\n", {"para", "", "after blank"}},
        {"spaces   between\twords", {"spaces between words"}},
        {"carriage\r\nreturn", {"carriage", "return"}},
    };
    // 300 pixels leave room for each of these lines, so the only breaks are those in the text.
    for (const Case& c : cases) EXPECT_EQ(wrapText(*font, c.text, 300), c.lines) << c.text;

    const std::string path = "/a/very/long/path/without/any/space/in/it/that/cannot/fit/on/one/line/of/the/box";
    // The path has no space to break at, so it has to be cut inside. It starts on a line of its
    // own, leaving "see" alone, and its pieces join again with nothing between them.
    const std::vector<std::string> cut = wrapText(*font, "see " + path, 120);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut[0], "see");
    std::string rejoined;
    for (size_t i = 1; i < cut.size(); ++i) {
        EXPECT_LE(font->measure(cut[i]), 120);
        rejoined += cut[i];
    }
    EXPECT_EQ(rejoined, path);
    // Cutting never splits a character of several bytes, and a line keeps one character however narrow.
    const std::vector<std::string> accents = wrapText(*font, "ééééé", 1);
    // In UTF-8 "é" takes two bytes, so cutting by bytes would give ten broken pieces here instead
    // of five characters.
    EXPECT_EQ(accents, (std::vector<std::string>{"é", "é", "é", "é", "é"}));
}

TEST_F(MessageDialogs, TheBoxIsLaidOutAroundItsIconTextAndButton) {
    MessageDialog dialog("Error", kEngineMessage, MessageIcon::Error);
    HeadlessWindow& window = openDialog(dialog);
    EXPECT_EQ(window.width(), dialog.width());
    EXPECT_EQ(window.height(), dialog.height());
    EXPECT_GE(dialog.lines().size(), 2u);
    const Rect icon = dialog.iconArea(), text = dialog.textArea(), button = dialog.buttonArea();
    EXPECT_FALSE(icon.isEmpty());
    EXPECT_LT(icon.right, text.left);  // the text stands beside the icon
    EXPECT_LE(text.right, dialog.width() - 20);
    EXPECT_LT(text.bottom, button.top);  // the button sits below everything
    // At least one pixel stays free at the right and at the bottom, so the button never covers the
    // box's outermost line, which belongs to the frame.
    EXPECT_LE(button.right, dialog.width() - 1);
    EXPECT_LE(button.bottom, dialog.height() - 1);
    EXPECT_GT(button.left, dialog.width() / 2);  // at the right, as desktops place OK

    MessageDialog plain("Note", "Short.", MessageIcon::None);
    ASSERT_TRUE(plain.open(windows, 0));
    EXPECT_TRUE(plain.iconArea().isEmpty());
    // With no icon the text moves over to the left margin, 20 pixels, the same that the text keeps
    // at the right.
    EXPECT_EQ(plain.textArea().left, 20);
    EXPECT_EQ(plain.lines(), (std::vector<std::string>{"Short."}));
}

TEST_F(MessageDialogs, TheWindowIsAModalDialogOfItsOwnerInItsMiddle) {
    WindowOptions host;
    // The middle of this area is ((100 + 900) / 2, (50 + 650) / 2) = (500, 350), where the box's
    // middle is expected. The pixel of tolerance is for a box of odd width or height, which cannot
    // be halved exactly.
    host.area = {100, 50, 900, 650};
    host.title = "Host";
    auto owner = windows.createWindow(host, nullptr);
    MessageDialog dialog("Error", kEngineMessage, MessageIcon::Error);
    HeadlessWindow& window = openDialog(dialog, owner->handle());
    EXPECT_TRUE(window.options().dialog);
    EXPECT_EQ(window.options().owner, owner->handle());
    // The box is tied to the host as its owner only. It is not embedded in the host's window, as a
    // parent would make it.
    EXPECT_EQ(window.options().parent, 0u);
    EXPECT_EQ(window.options().title, "Error");
    EXPECT_EQ(window.options().className, moduleWindowClassName());
    const Point middle = centreOf({window.screenOrigin().x, window.screenOrigin().y,
                                   window.screenOrigin().x + window.width(), window.screenOrigin().y + window.height()});
    EXPECT_NEAR(middle.x, 500, 1);
    EXPECT_NEAR(middle.y, 350, 1);

    // With no owner to stand over, the box goes to the middle of the screen.
    MessageDialog alone("Error", "No owner.", MessageIcon::Error);
    HeadlessWindow& lonely = openDialog(alone);
    EXPECT_NEAR(lonely.screenOrigin().x + lonely.width() / 2, HeadlessWindowSystem::kScreen.width() / 2, 1);
    EXPECT_NEAR(lonely.screenOrigin().y + lonely.height() / 2, HeadlessWindowSystem::kScreen.height() / 2, 1);
}

TEST_F(MessageDialogs, ItDrawsDarkMetalLightTextAndTheIconOfItsKind) {
    struct Case {
        MessageIcon icon;
        // Each kind is recognised by ranges of its channels, so a shade may change a little
        // without breaking the test. The lambdas capture nothing, which is what lets them be plain
        // function pointers.
        bool (*looksRight)(Pixel);
        const char* what;
    };
    const Case cases[] = {
        {MessageIcon::Error, [](Pixel p) { return red(p) > 150 && green(p) < 90 && blue(p) < 100; }, "red"},
        {MessageIcon::Information, [](Pixel p) { return blue(p) > 150 && red(p) < 120; }, "blue"},
        {MessageIcon::Warning, [](Pixel p) { return red(p) > 180 && green(p) > 110 && blue(p) < 80; }, "amber"},
    };
    for (const Case& c : cases) {
        MessageDialog dialog("Caption", "Message text.", c.icon);
        HeadlessWindow& window = openDialog(dialog);
        const Rect icon = dialog.iconArea();
        // Beside the icon's white sign, on its coloured face.
        const Pixel face = window.shownPixel(icon.left + 8, icon.top + icon.height() / 2 + 4);
        EXPECT_TRUE(c.looksRight(face)) << c.what << " icon shows " << std::hex << face;
        // The background is dark, the whole box is framed, and the text is light.
        EXPECT_LT(brightness(window.shownPixel(dialog.width() / 2, 6)), 80);
        EXPECT_LT(brightness(window.shownPixel(0, dialog.height() / 2)), 30);
        // Where the glyphs fall depends on the font, so the whole text area is searched for its
        // brightest pixel instead of testing one point.
        int brightest = 0;
        const Rect text = dialog.textArea();
        for (int y = text.top; y < text.bottom; ++y)
            for (int x = text.left; x < text.right; ++x) brightest = std::max(brightest, brightness(window.shownPixel(x, y)));
        EXPECT_GT(brightest, 180);
    }
    // The error icon's cross is white at its centre.
    MessageDialog error("Error", "x", MessageIcon::Error);
    HeadlessWindow& window = openDialog(error);
    const Point centre = centreOf(error.iconArea());
    EXPECT_GT(brightness(window.shownPixel(centre.x, centre.y)), 230);
    // The OK button carries a blue ring (it is the default button) and a light label.
    const Rect button = error.buttonArea();
    // The ring lies outside buttonArea(): this point is two pixels above the button's top edge.
    const Pixel ring = window.shownPixel(button.left + button.width() / 2, button.top - 2);
    EXPECT_GT(blue(ring), 150);
    // A light grey such as (200, 200, 200) would pass the check on blue alone; the lead of 60 over
    // red shows that the ring is really blue.
    EXPECT_GT(blue(ring), red(ring) + 60);
}

// Two boxes made separately must agree, so anything left unpainted or carried over from one box to
// the next would show.
TEST_F(MessageDialogs, TheSameMessageDrawsTheSamePixels) {
    MessageDialog first("Error", kEngineMessage, MessageIcon::Error);
    MessageDialog second("Error", kEngineMessage, MessageIcon::Error);
    HeadlessWindow& a = openDialog(first);
    HeadlessWindow& b = openDialog(second);
    // Equal sizes come first, since the loops read both windows at the same points. The fatal
    // assertion then stops at the first pixel that differs instead of reporting thousands.
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) ASSERT_EQ(a.shownPixel(x, y), b.shownPixel(x, y)) << x << "," << y;
}

TEST_F(MessageDialogs, ReturnEscapeSpaceOrTheCloseRequestDismissIt) {
    struct Case {
        const char* what;
        void (*act)(HeadlessWindow&);
    };
    const Case cases[] = {
        {"Return", [](HeadlessWindow& w) { w.postKey({Key::Return, 0, 0}); }},
        {"Escape", [](HeadlessWindow& w) { w.postKey({Key::Escape, 0, 0}); }},
        {"Space", [](HeadlessWindow& w) { w.postKey({Key::Space, U' ', 0}); }},
        {"close request", [](HeadlessWindow& w) { w.postCloseRequest(); }},
    };
    for (const Case& c : cases) {
        // A fresh box for each case, because the first dismissal ends it.
        MessageDialog dialog("Error", "Message.", MessageIcon::Error);
        HeadlessWindow& window = openDialog(dialog);
        window.postKey({Key::Other, U'x', 0});
        window.postKey({Key::Tab, 0, 0});
        EXPECT_TRUE(dialog.handleEvents()) << c.what;  // other keys leave it open
        c.act(window);
        // False from handleEvents() means that the box is finished; dismissed() has to agree with
        // it.
        EXPECT_FALSE(dialog.handleEvents()) << c.what;
        EXPECT_TRUE(dialog.dismissed()) << c.what;
    }
}

TEST_F(MessageDialogs, OkIsAButtonThatClicksOnRelease) {
    MessageDialog dialog("Error", "Message.", MessageIcon::Error);
    HeadlessWindow& window = openDialog(dialog);
    const Rect button = dialog.buttonArea();
    const Point inside = centreOf(button);
    // The button's resting colour near its corner. The same point is read again while it is
    // hovered, pressed and released, so only the button's state can change it.
    const Pixel rest = window.shownPixel(button.left + 6, button.top + 6);

    window.postPointerMotion(inside);
    dialog.handleEvents();
    const Pixel hovering = window.shownPixel(button.left + 6, button.top + 6);
    EXPECT_GT(brightness(hovering), brightness(rest));  // it lights up under the pointer

    window.postButtonPress(MouseButton::Left, inside);
    dialog.handleEvents();
    EXPECT_LT(brightness(window.shownPixel(button.left + 6, button.top + 6)), brightness(rest));  // pressed in
    // The pointer leaves with the button held down. The release outside is no click, and the
    // button must go back to its resting colour, neither pressed nor lit.
    window.postPointerMotion({inside.x, button.bottom + 20});
    window.postButtonRelease(MouseButton::Left, {inside.x, button.bottom + 20});
    EXPECT_TRUE(dialog.handleEvents());  // released outside: nothing happens
    EXPECT_EQ(window.shownPixel(button.left + 6, button.top + 6), rest);

    // A click needs both its press and its release on the button, in any order of tries; here only
    // the release is.
    window.postButtonPress(MouseButton::Left, {4, 4});
    window.postButtonRelease(MouseButton::Left, inside);
    EXPECT_TRUE(dialog.handleEvents());  // a press outside that ends on the button is no click
    // The right button does nothing, even with both halves of the click on OK.
    window.postButtonPress(MouseButton::Right, inside);
    window.postButtonRelease(MouseButton::Right, inside);
    EXPECT_TRUE(dialog.handleEvents());

    // Both events wait in the queue and are handled by one call, so a quick click between two
    // calls is not lost.
    window.postButtonPress(MouseButton::Left, inside);
    window.postButtonRelease(MouseButton::Left, inside);
    EXPECT_FALSE(dialog.handleEvents());
}

TEST_F(MessageDialogs, ClosingTakesItsWindowAway) {
    MessageDialog dialog("Error", "Message.", MessageIcon::Error);
    HeadlessWindow& window = openDialog(dialog);
    window.postCloseRequest();
    EXPECT_FALSE(dialog.handleEvents());
    EXPECT_TRUE(dialog.dismissed());
    // After this the window is gone from the window system, so `window` above must not be used
    // again.
    dialog.close();
    EXPECT_EQ(dialog.window(), nullptr);
    EXPECT_TRUE(windows.windows().empty());
}

TEST_F(MessageDialogs, ThePresenterShowsABoxAtOnceAndIdleCallsMoveItOn) {
    // The application window is shared by the whole process. It is put back at the end, or later
    // tests would find this made-up handle as their owner.
    const NativeWindow before = applicationWindow();
    setApplicationWindow(0x1234);
    DialogPresenter presenter(&windows);
    presenter.present("Error", kEngineMessage, MessageIcon::Error);  // returns with the box up
    ASSERT_EQ(windows.windows().size(), 1u);
    HeadlessWindow& box = *windows.lastWindow();
    EXPECT_EQ(box.options().title, "Error");
    EXPECT_EQ(box.options().owner, NativeWindow(0x1234));  // it belongs to the application window
    EXPECT_TRUE(box.options().dialog);
    EXPECT_EQ(presenter.openCount(), 1u);
    // The same message again while it is up: one box.
    presenter.present("Error", kEngineMessage, MessageIcon::Error);
    // A repeated message is recognised while its box is up, so a fault reported again and again
    // does not pile up boxes.
    EXPECT_EQ(windows.windows().size(), 1u);
    EXPECT_TRUE(presenter.idle());
    EXPECT_TRUE(presenter.idle());
    box.postKey({Key::Return, 0, 0});
    // This one call handles the key, takes the box away and reports that this thread has none
    // left. `box` refers to a closed window from here on.
    EXPECT_FALSE(presenter.idle());
    EXPECT_TRUE(windows.windows().empty());
    EXPECT_EQ(presenter.openCount(), 0u);
    setApplicationWindow(before);
}

TEST_F(MessageDialogs, EachThreadMovesOnItsOwnBoxes) {
    DialogPresenter presenter(&windows);
    presenter.present("One", "Shown here.", MessageIcon::None);
    HeadlessWindow& box = *windows.lastWindow();
    box.postKey({Key::Return, 0, 0});
    // Starts as true, so that the false expected below can only come from the other thread's call.
    bool otherSawOne = true;
    std::thread other([&] { otherSawOne = presenter.idle(); });
    // Joining before the checks means that the flag and the presenter are never used by two
    // threads at once.
    other.join();
    EXPECT_FALSE(otherSawOne);  // another thread has none of its own, and leaves this one alone
    // The Return posted above is still waiting: only an idle call from the thread that showed the
    // box handles it, which the next call here does.
    EXPECT_EQ(presenter.openCount(), 1u);
    EXPECT_FALSE(presenter.idle());
    EXPECT_EQ(presenter.openCount(), 0u);
}

TEST_F(MessageDialogs, WithoutAWindowThePresenterWritesToTheErrorStream) {
    // The X11 back-end without a display makes no window.
    const char* display = std::getenv("DISPLAY");
    // A copy, because the pointer from getenv may no longer be good once the environment has
    // changed.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    DialogPresenter presenter;
    ::testing::internal::CaptureStderr();
    presenter.present("Error", "No display here.", MessageIcon::Error);
    // The form is title, colon, space, message and a line end.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: No display here.\n");
    // Only a variable that was set is put back; otherwise an absent DISPLAY would turn into an
    // empty one.
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
