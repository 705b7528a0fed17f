// Popup menus on a real X server (the test script starts Xvfb): a menu is
// opened, its panel checked on the screen, navigated with the keyboard or the
// pointer (through XTest, from the hook the menu calls while it is open) and
// chosen or cancelled.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "platform/menu_tracker.h"
#include "platform/text_renderer.h"
#include "platform/x11_popup_menu.h"
#include "tests/platform/x11_test_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using platform::Menu;
using platform::MenuItem;
using platform::Point;
using platform::Rect;

constexpr int kIdlePaceMs = 50;  // a slow host's idle calls

Menu effects() {
    Menu menu;
    for (const char* name : {"Dry", "AMP:Tremolo", "AMP:Vibrato", "AMP:Wah"}) {
        MenuItem item;
        item.text = name;
        item.identifier = int(menu.items.size());
        menu.items.push_back(item);
    }
    menu.items[0].checked = true;
    return menu;
}

class X11Menus : public x11_test::DisplayTest {
protected:
    void SetUp() override {
        x11_test::DisplayTest::SetUp();
        if (!host) return;
        // Windows listed a moment ago may be gone when they are asked about.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        screen = DefaultScreen(host);
    }
    void key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(host, symbol);
        XTestFakeKeyEvent(host, code, True, CurrentTime);
        XTestFakeKeyEvent(host, code, False, CurrentTime);
        XSync(host, False);
    }
    void moveTo(Point p) {
        XTestFakeMotionEvent(host, screen, p.x, p.y, CurrentTime);
        XSync(host, False);
    }
    void button(unsigned int number, bool down) {
        XTestFakeButtonEvent(host, number, down ? True : False, CurrentTime);
        XSync(host, False);
    }
    // The mapped override-redirect windows on the screen, topmost last.
    std::vector<::Window> menuPanels() {
        ::Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        std::vector<::Window> found;
        if (!XQueryTree(host, DefaultRootWindow(host), &root, &parent, &list, &count)) return found;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(host, list[i], &attributes) && attributes.override_redirect &&
                attributes.map_state == IsViewable)
                found.push_back(list[i]);
        }
        if (list) XFree(list);
        return found;
    }
    platform::Pixel screenPixel(Point p) {
        XImage* image = XGetImage(host, DefaultRootWindow(host), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xDEADBEEF;
        const platform::Pixel value = platform::Pixel(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return value;
    }
    // Opens the menu and moves it on as a host's idle calls do, 50 ms apart;
    // `step` runs after each call with the call's number until it returns
    // false. The menu is closed with Escape when the steps do not close it
    // within a few seconds.
    int track(const Menu& menu, Point at, const std::function<bool(int)>& step) {
        platform::PopupRequest request;
        request.position = at;
        std::unique_ptr<platform::OpenMenu> open = platform::x11PopupMenuSystem().open(menu, request);
        if (!open) return -1;
        int calls = 0;
        bool stepping = true;
        while (open->idle()) {
            if (stepping) stepping = step(calls);
            if (++calls == 100) key(XK_Escape);
            if (calls > 200) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdlePaceMs));
        }
        hookCalls = calls;
        return open->chosen();
    }
    // Where an item sits, laid out as the back-end lays it out.
    Rect itemOnScreen(const Menu& menu, Point at, int index) {
        static const std::unique_ptr<platform::Font> font = platform::Font::open("Sans", 13);
        platform::PopupRequest request;
        request.position = at;
        const Rect whole{0, 0, DisplayWidth(host, screen), DisplayHeight(host, screen)};
        platform::MenuTracker layout(menu, request, whole, font.get());
        return layout.itemArea(0, index);
    }
    static Point centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    int screen = 0;
    int hookCalls = 0;
};

TEST_F(X11Menus, AMenuOpensAtItsPlaceIsNavigatedWithTheKeyboardAndChosen) {
    const Menu menu = effects();
    moveTo({20, 20});
    std::size_t panels = 0;
    Point corner{-1, -1};
    platform::Pixel background = 0;
    int amberCheck = 0;
    const int chosen = track(menu, {200, 150}, [&](int) {
        const std::vector<::Window> open = menuPanels();
        panels = open.size();
        if (!open.empty()) {
            ::Window child = 0;
            XTranslateCoordinates(host, open.back(), DefaultRootWindow(host), 0, 0, &corner.x, &corner.y, &child);
        }
        background = screenPixel({200 + 3, 150 + 60});
        const Rect dry = itemOnScreen(menu, {200, 150}, 0);
        for (int y = dry.top; y < dry.bottom; ++y)
            for (int x = dry.left; x < dry.left + 26; ++x) {
                const platform::Pixel p = screenPixel({x, y});
                amberCheck += (p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) > 100 && (p & 0xFF) < 110;
            }
        key(XK_Down);
        key(XK_Down);
        key(XK_Down);
        key(XK_Up);
        key(XK_Return);
        return false;
    });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(panels, 1u);
    EXPECT_EQ(corner, (Point{200, 150}));
    EXPECT_GT(amberCheck, 0);  // the checked entry's mark, in its own colour
    // A dark panel.
    EXPECT_LT(int(background >> 16 & 0xFF) + int(background >> 8 & 0xFF) + int(background & 0xFF), 3 * 80);
    // Gone once closed.
    XSync(host, False);
    EXPECT_TRUE(menuPanels().empty());
}

TEST_F(X11Menus, AClickOnAnEntryChoosesItAndAClickOutsideCancels) {
    const Menu menu = effects();
    moveTo({20, 20});
    const Point at{300, 200};
    const Point wah = centre(itemOnScreen(menu, at, 3));
    EXPECT_EQ(track(menu, at, [&](int call) {
                  if (call == 0) moveTo(wah);
                  if (call == 1) {
                      button(1, true);
                      button(1, false);
                  }
                  return call < 1;
              }),
              3);
    moveTo({20, 20});
    EXPECT_EQ(track(menu, at, [&](int) {
                  moveTo({20, 20});
                  button(1, true);
                  button(1, false);
                  return false;
              }),
              -1);
    EXPECT_LT(hookCalls, 100);  // closed by the click, not by the test's Escape
    EXPECT_EQ(track(menu, at, [&](int) {
                  key(XK_Escape);
                  return false;
              }),
              -1);
    EXPECT_LT(hookCalls, 100);
}

TEST_F(X11Menus, AMenuOpenedWhileTheButtonIsHeldChoosesWhereTheButtonIsReleased) {
    // The button is held in a window of another client: its implicit grab keeps
    // the pointer until the release.
    XSetWindowAttributes attributes{};
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask;
    const ::Window other = XCreateWindow(host, DefaultRootWindow(host), 0, 0, 100, 100, 0, CopyFromParent,
                                         InputOutput, CopyFromParent, CWEventMask, &attributes);
    XMapRaised(host, other);
    XSync(host, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    moveTo({50, 50});
    button(1, true);
    const Menu menu = effects();
    const Point at{50, 60};
    const Point vibrato = centre(itemOnScreen(menu, at, 2));
    const int chosen = track(menu, at, [&](int call) {
        if (call == 0) moveTo(vibrato);
        if (call == 2) button(1, false);
        return call < 2;
    });
    EXPECT_EQ(chosen, 2);
    XDestroyWindow(host, other);
    XSync(host, False);
}

}  // namespace
