// The built plug-in's guitar editor at 150 and 200 % on the X server that
// scripts/run-tests starts, as a host shows it: it asks for the scaled size and
// paints the face of that size; clicks played with XTest at the scaled places of
// the list entries, step buttons and "Latch" tell the host what the same clicks
// tell it at 100 %; a knob dragged the scaled distance ends at the same value;
// and the size menu on the logo resizes the open editor, the menu itself drawn
// at the editor's size.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor_host/host_window.h"
#include "platform/packed_picture.h"
#include "platform/ui_scale.h"
#include "tests/testhost/test_host.h"
#include "tests/zorvek/editor_idle.h"
#include "zorvek/editor/guitar_layout.h"
#include "zorvek/resources/editor_pictures.h"

// Last: Xlib defines macros such as None.
#include "tests/platform/x11_test_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using editorhost::HostWindow;
using platform::Point;
using platform::Rect;
using platform::UiScale;
namespace layout = zorvek::layout;

Point centreOf(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The plug-in with its editor open in a host window, at the scale the environment asks for.
class ShownEditor {
public:
    explicit ShownEditor(UiScale s) : scale(s) {
        setenv("VOSK_UI_SCALE", s == platform::kScale200 ? "2" : (s == platform::kScale150 ? "1.5" : "1"), 1);
        ok = host.loaded() && host.instantiate() != nullptr;
        if (!ok) return;
        host.start(44100.0f, 512);
        vst::ERect* rect = nullptr;
        host.dispatch(vst::effEditGetRect, 0, 0, &rect);
        if (!rect) return;
        size = {rect->left, rect->top, rect->right, rect->bottom};
        window = HostWindow::open(size.width(), size.height(), "Zorvek scale test host");
        if (!window) return;
        host.dispatch(vst::effEditOpen, 0, 0, window->editorParent());
        face = platform::loadEmbeddedPicture(*zorvek::editorPictures(s).picture(layout::kFacePicture));
        // Painted once a patch of the face that no widget covers shows.
        ready = idleUntil([&] { return shows(s(Rect{20, 300, 60, 320})); });
        host.clearCalls();
    }
    ~ShownEditor() {
        if (!ok) return;
        host.whileIdle = nullptr;
        host.dispatch(vst::effEditClose);
        host.close();
        window.reset();
    }
    void idle() {
        host.dispatch(vst::effEditIdle);
        window->sync();
    }
    bool idleUntil(const std::function<bool()>& done) { return editor_idle::idleUntil([&] { idle(); }, done); }
    void idleFor(int passes) { editor_idle::idleFor([&] { idle(); }, passes); }
    // The screen shows the face in `area`.
    bool shows(const Rect& area) {
        const std::vector<editorhost::Pixel> seen = window->grab(area.left, area.top, area.width(), area.height());
        if (seen.size() != std::size_t(area.width()) * std::size_t(area.height())) return false;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                if (seen[std::size_t(y) * std::size_t(area.width()) + std::size_t(x)] !=
                    (face.pixel(area.left + x, area.top + y) & 0xFFFFFF))
                    return false;
        return true;
    }
    // The host calls about editing, in order: "begin 35", "automate 24 0.6", "end 35".
    std::vector<std::string> editCalls() const { return editor_idle::editCalls(host.calls); }
    float parameter(int index) { return host.plugin()->getParameter(host.plugin(), index); }

    UiScale scale;
    bool ok = false;
    bool ready = false;
    testhost::TestHost host{testhost::zorvekPath()};
    Rect size;
    std::unique_ptr<HostWindow> window;
    platform::PixelSurface face;
};

class GuitarEditorScaledOnX : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!x11_test::displayName()) GTEST_SKIP() << x11_test::kNoDisplay;
        char made[] = "/tmp/zorvek-scale-x11-XXXXXX";
        ASSERT_NE(mkdtemp(made), nullptr);
        folder = made;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);  // no kept size of the user's
    }
    void TearDown() override {
        std::remove((folder + "/Vosk/editor.conf").c_str());
        std::remove((folder + "/Vosk").c_str());
        std::remove(folder.c_str());
    }
    UiScale scale() const { return UiScale::fromPercent(GetParam()); }
    std::string folder;
};

TEST_P(GuitarEditorScaledOnX, AsksForTheScaledSizeAndPaintsTheFaceOfThatSize) {
    const UiScale s = scale();
    ShownEditor shown(s);
    ASSERT_TRUE(shown.ok && shown.window) << "no plug-in or no X server with XTest";
    EXPECT_EQ(shown.size, (Rect{0, 0, s(396), s(530)}));
    ASSERT_TRUE(shown.ready) << "the editor never painted";
    ASSERT_EQ(shown.window->children().size(), 1u);
    // Where no widget lies the screen shows the face drawn at this scale, pixel for pixel.
    for (const Rect& r : {Rect{150, 40, 300, 70}, Rect{0, 290, 396, 336}, Rect{130, 400, 396, 480}})
        EXPECT_TRUE(shown.shows(s(r))) << r.left << "," << r.top;
}

// Clicks at the centres of the scaled boxes of every list entry, step button and
// "Latch"; what the host heard after each.
std::vector<std::string> clickEverything(UiScale s) {
    ShownEditor shown(s);
    std::vector<std::string> heard;
    if (!shown.ok || !shown.window || !shown.ready) return {"no editor"};
    for (const layout::WidgetEntry& entry : layout::kWidgets) {
        if (entry.kind != layout::WidgetKind::Hotspot && entry.kind != layout::WidgetKind::StepButton &&
            entry.kind != layout::WidgetKind::LatchSwitch)
            continue;
        shown.window->click(centreOf(s(entry.bounds)));
        shown.idleFor(6);
        std::string line = std::to_string(&entry - layout::kWidgets.data()) + ":";
        for (const std::string& call : shown.editCalls()) line += " " + call;
        heard.push_back(line);
        shown.host.clearCalls();
    }
    return heard;
}

TEST_P(GuitarEditorScaledOnX, AClickAtTheScaledPlaceReachesWhatItReachesAtOneHundredPercent) {
    const std::vector<std::string> atOne = clickEverything(platform::kScale100);
    int reached = 0;
    for (const std::string& line : atOne) reached += line.find("automate") != std::string::npos;
    EXPECT_GE(reached, int(atOne.size()) - 4) << "all but the lit list entries";
    EXPECT_EQ(clickEverything(scale()), atOne);
}

// "Drive" dragged down and "Timing" up: the scaled distance gives the same value.
float dragged(UiScale s, int parameter, int distance) {
    ShownEditor shown(s);
    if (!shown.ok || !shown.window || !shown.ready) return -1.0f;
    for (const layout::WidgetEntry& entry : layout::kWidgets)
        if (entry.kind == layout::WidgetKind::Knob && entry.parameter == parameter) {
            const Point from = centreOf(s(entry.bounds));
            // The user's steps, taken between idle calls and from inside the host's idle
            // callback alike (where a control that follows the mouse asks for idle time).
            int step = 0, calls = 0;
            auto next = [&] {
                if (++calls % 3 != 0) return;  // the editor sees each position for a while
                if (step == 1) shown.window->movePointer({from.x, from.y + s(distance)});
                if (step == 2) shown.window->release();
                if (step < 3) ++step;
            };
            shown.host.whileIdle = next;
            shown.window->movePointer(from);
            shown.window->press();
            step = 1;
            shown.idleUntil([&] {
                next();
                return step == 3;
            });
            shown.host.whileIdle = nullptr;
            shown.idleFor(6);
        }
    return shown.parameter(parameter);
}

TEST_P(GuitarEditorScaledOnX, AKnobDraggedTheScaledDistanceEndsAtTheSameValue) {
    for (const auto& [parameter, distance] : {std::pair{zorvek::kDrive, 40}, std::pair{zorvek::kTiming, -26}}) {
        SCOPED_TRACE(parameter);
        const float atOne = dragged(platform::kScale100, parameter, distance);
        ASSERT_GE(atOne, 0.0f);
        ShownEditor untouched(platform::kScale100);
        EXPECT_NE(atOne, untouched.parameter(parameter)) << "the drag moved the knob";
        EXPECT_NEAR(dragged(scale(), parameter, distance), atOne, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, GuitarEditorScaledOnX, ::testing::Values(150, 200),
                         [](const ::testing::TestParamInfo<int>& scale) { return std::to_string(scale.param); });

// The desktop's Xft.dpi, where neither the user nor the environment chose: 144
// dots per inch open the editor at 150 %. (Each test runs in a process of its
// own, which asks the server once.)
TEST(GuitarEditorDesktopDpiOnX, XftDpiOf144OpensTheEditorAt150Percent) {
    const char* name = x11_test::displayName();
    if (!name) GTEST_SKIP() << x11_test::kNoDisplay;
    char made[] = "/tmp/zorvek-dpi-x11-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    setenv("XDG_CONFIG_HOME", made, 1);
    unsetenv("VOSK_UI_SCALE");
    Display* display = XOpenDisplay(name);
    ASSERT_NE(display, nullptr);
    const Atom resources = XInternAtom(display, "RESOURCE_MANAGER", False);
    const std::string database = "Xft.antialias:\t1\nXft.dpi:\t144\n";
    XChangeProperty(display, DefaultRootWindow(display), resources, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(database.c_str()), int(database.size()));
    XSync(display, False);
    testhost::TestHost host{testhost::zorvekPath()};
    const bool instantiated = host.instantiate() != nullptr;
    vst::ERect* rect = nullptr;
    if (instantiated) host.dispatch(vst::effEditGetRect, 0, 0, &rect);
    XDeleteProperty(display, DefaultRootWindow(display), resources);  // before anything can stop the test
    XCloseDisplay(display);
    ASSERT_TRUE(instantiated);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 594);
    EXPECT_EQ(rect->bottom - rect->top, 795);
    host.close();
    std::remove(made);
}

// The size menu, as a user meets it: a right click on the logo, "200 %" chosen
// with the keys while the menu is open; the editor is built again at that size
// and the host asked for it.
TEST(GuitarEditorSizeMenuOnX, ARightClickOnTheLogoChangesTheSizeOfTheOpenEditor) {
    if (!x11_test::displayName()) GTEST_SKIP() << x11_test::kNoDisplay;
    char made[] = "/tmp/zorvek-size-menu-x11-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string folder = made;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    {
        ShownEditor shown(platform::kScale100);
        ASSERT_TRUE(shown.ok && shown.window && shown.ready);
        // The keys, once the menu shows: between idle calls, or from inside the host's
        // idle callback where a menu asks for idle time while it is open.
        bool typed = false;
        auto type = [&] {
            if (typed || shown.window->popupAreas().empty()) return;
            typed = true;
            for (const char* key : {"Home", "Down", "Down", "Return"}) {
                shown.window->key(key, true);
                shown.window->key(key, false);
            }
        };
        shown.host.whileIdle = type;
        shown.window->click({70, 20}, 3);
        const bool resized = shown.idleUntil([&] {
            type();
            return shown.host.count(vst::audioMasterSizeWindow) > 0;
        });
        shown.host.whileIdle = nullptr;
        EXPECT_TRUE(typed);
        ASSERT_TRUE(resized);
        for (const auto& c : shown.host.calls)
            if (c.opcode == vst::audioMasterSizeWindow) {
                EXPECT_EQ(c.index, 792);
                EXPECT_EQ(c.value, 1060);
            }
        vst::ERect* rect = nullptr;
        shown.host.dispatch(vst::effEditGetRect, 0, 0, &rect);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, 792);
        EXPECT_EQ(rect->bottom - rect->top, 1060);
        EXPECT_TRUE(shown.editCalls().empty()) << "no parameter changed";
        EXPECT_EQ(shown.window->children().size(), 1u);
    }
    // Kept for the next instance, over the environment's 100 %.
    ShownEditor next(platform::kScale100);
    EXPECT_EQ(next.size, (Rect{0, 0, 792, 1060}));
    std::remove((folder + "/Vosk/editor.conf").c_str());
    std::remove((folder + "/Vosk").c_str());
    std::remove(folder.c_str());
}

// The size menu opened at scale `s` by a right click on the logo; once it shows,
// a left click at the scaled place of where "150 %" lies in the menu at 100 %.
// The menu's panel on the screen, and the size the host was asked for (none: 0 × 0).
struct SizeMenuClick {
    Rect panel;
    Point asked;
};
SizeMenuClick clickInTheSizeMenu(UiScale s, Point inPanelAtOne) {
    ShownEditor shown(s);
    SizeMenuClick seen;
    if (!shown.ok || !shown.window || !shown.ready) return seen;
    bool clicked = false;
    auto choose = [&] {
        if (clicked) return;
        const std::vector<Rect> panels = shown.window->popupAreas();
        if (panels.empty()) return;
        clicked = true;
        seen.panel = panels.back();
        const Point origin = shown.window->origin();
        const Point row = s(inPanelAtOne);
        shown.window->click({seen.panel.left + row.x - origin.x, seen.panel.top + row.y - origin.y});
    };
    shown.host.whileIdle = choose;
    shown.window->click(s(Point{70, 20}), 3);
    shown.idleUntil([&] {
        choose();
        return shown.host.count(vst::audioMasterSizeWindow) > 0;
    });
    shown.host.whileIdle = nullptr;
    for (const auto& c : shown.host.calls)
        if (c.opcode == vst::audioMasterSizeWindow) seen.asked = {c.index, int(c.value)};
    return seen;
}

// At 200 % the size menu is twice as large as at 100 % (its text, rows and
// margins drawn at that size), and a click at twice the place of an entry chooses that entry.
TEST(GuitarEditorSizeMenuOnX, TheMenuIsDrawnAtTheEditorsSizeAndItsRowsScale) {
    if (!x11_test::displayName()) GTEST_SKIP() << x11_test::kNoDisplay;
    char made[] = "/tmp/zorvek-size-menu-scale-x11-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string folder = made;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // "150 %", the second of three rows: a little below the middle of the panel at 100 %,
    // and a little left of its middle.
    const SizeMenuClick atOne = clickInTheSizeMenu(platform::kScale100, {60, 44});
    ASSERT_FALSE(atOne.panel.isEmpty()) << "no menu at 100 %";
    EXPECT_EQ(atOne.asked, (Point{594, 795}));
    std::remove((folder + "/Vosk/editor.conf").c_str());  // each opens at the environment's size
    const SizeMenuClick atTwo = clickInTheSizeMenu(platform::kScale200, {60, 44});
    ASSERT_FALSE(atTwo.panel.isEmpty()) << "no menu at 200 %";
    EXPECT_EQ(atTwo.asked, (Point{594, 795})) << "the same entry, \"150 %\"";
    // Twice the size, give or take what the text's hinting rounds.
    EXPECT_NEAR(atTwo.panel.width(), 2 * atOne.panel.width(), 4);
    EXPECT_NEAR(atTwo.panel.height(), 2 * atOne.panel.height(), 4);
    std::remove((folder + "/Vosk/editor.conf").c_str());
    std::remove((folder + "/Vosk").c_str());
    std::remove(folder.c_str());
}

}  // namespace
