// The play-mode menu of the editor on a real X server (the test script starts
// Xvfb): a press on the display opens the menu below it, the pointer goes down
// to an entry with the button held and the release there chooses it; the
// listener hears of it once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "controls_rig.h"
#include "platform/menu_tracker.h"
#include "platform/text_renderer.h"
#include "tests/platform/x11_test_display.h"
#include "zorvek/editor/popup_selector.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace controls_rig;
using zorvek::HiddenSelector;
using zorvek::PopupSelector;

constexpr int kWidth = 300, kHeight = 80;
constexpr int kPatience = 500;  // passes of 5 ms

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

class SelectorOnXServer : public x11_test::DisplayTest {
protected:
    void SetUp() override {
        x11_test::DisplayTest::SetUp();
        if (!host) return;
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        hostCalls().clear();
        screen = DefaultScreen(host);
        hostWindow = x11_test::mappedWindow(host, 100, 100, kWidth, kHeight, StructureNotifyMask);
        editor = new TestEditor(&instrument, kWidth, kHeight);
        editor->onOpen = [this](EditorFrame& frame) {
            menu = new HiddenSelector({160, 17, 260, 25}, &listener, 24, nullptr, nullptr, PopupSelector::kCheckCurrent);
            for (const char* mode : {"None", "AutoChords", "PwrChords", "Strumming", "Solo fixed", "Solo dynamic"})
                menu->addEntry(mode);
            frame.addWidget(menu);
        };
    }
    void TearDown() override {
        if (host) {
            editor->close();
            XDestroyWindow(host, hostWindow);
        }
        x11_test::DisplayTest::TearDown();
    }
    Point origin() {
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(host, hostWindow, RootWindow(host, screen), 0, 0, &x, &y, &child);
        return {x, y};
    }
    void moveTo(Point onScreen) {
        XTestFakeMotionEvent(host, screen, onScreen.x, onScreen.y, CurrentTime);
        XSync(host, False);
    }
    void hostIdle() { editor->idle(); }

    int screen = 0;
    ::Window hostWindow = 0;
    TestInstrument instrument;
    TestEditor* editor = nullptr;
    HiddenSelector* menu = nullptr;
    LoggingListener listener;
};

TEST_F(SelectorOnXServer, PressOnTheDisplayDragToAnEntryAndReleaseChoosesIt) {
    editor->open(reinterpret_cast<void*>(hostWindow));
    for (int i = 0; i < kPatience && editor->getFrame()->isFirstPaintPending(); ++i) {
        hostIdle();
        pause();
    }
    ASSERT_FALSE(editor->getFrame()->isFirstPaintPending());
    const Point base = origin();
    // Where "Strumming" will be: the menu opens at the display's bottom-left corner.
    const std::unique_ptr<platform::Font> font = platform::Font::open("Sans", 13);
    platform::Menu shown;
    std::vector<PopupSelector::Owner> owners;
    menu->buildMenu(shown, owners);
    platform::PopupRequest request;
    request.position = {base.x + 160, base.y + 25};
    platform::MenuTracker layout(shown, request, {0, 0, DisplayWidth(host, screen), DisplayHeight(host, screen)},
                                 font.get());
    const Rect strumming = layout.itemArea(0, 3);
    // The menu is moved on by the host's idle calls, which return at once:
    // between them the user's hand moves there and lets go.
    int step = 0;
    moveTo({base.x + 200, base.y + 20});
    XTestFakeButtonEvent(host, 1, True, CurrentTime);
    XSync(host, False);
    for (; step < kPatience && listener.count == 0; ++step) {
        hostIdle();
        if (step == 20) moveTo({(strumming.left + strumming.right) / 2, (strumming.top + strumming.bottom) / 2});
        if (step == 40) {
            XTestFakeButtonEvent(host, 1, False, CurrentTime);
            XSync(host, False);
        }
        pause();
    }
    EXPECT_EQ(menu->getCurrent(), 3);
    EXPECT_EQ(listener.count, 1);
    EXPECT_LT(step, kPatience);
    EXPECT_GT(step, 40) << "chosen only once the user let go";
    XTestFakeButtonEvent(host, 1, False, CurrentTime);
    XSync(host, False);
}

}  // namespace
