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
        onHostIdle() = nullptr;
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
            onHostIdle() = nullptr;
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
    int step = 0;
    // The menu gives the host its idle time while it is open: the user's hand moves there.
    onHostIdle() = [&] {
        ++step;
        if (step == 2) moveTo({(strumming.left + strumming.right) / 2, (strumming.top + strumming.bottom) / 2});
        if (step == 4) {
            XTestFakeButtonEvent(host, 1, False, CurrentTime);
            XSync(host, False);
        }
        if (step == 200) {  // never reached when the menu works: give up
            XTestFakeButtonEvent(host, 1, True, CurrentTime);
            XTestFakeButtonEvent(host, 1, False, CurrentTime);
            moveTo({0, 0});
            XSync(host, False);
        }
    };
    moveTo({base.x + 200, base.y + 20});
    XTestFakeButtonEvent(host, 1, True, CurrentTime);
    XSync(host, False);
    for (int i = 0; i < kPatience && listener.count == 0 && step < 200; ++i) {
        hostIdle();
        pause();
    }
    onHostIdle() = nullptr;
    EXPECT_EQ(menu->getCurrent(), 3);
    EXPECT_EQ(listener.count, 1);
    EXPECT_LT(step, 200);
    XTestFakeButtonEvent(host, 1, False, CurrentTime);
    XSync(host, False);
}

}  // namespace
