// The guitar editor of the built plug-in as a host shows it, on the X server
// that scripts/run-tests starts: the test host loads zorvek.so, opens the
// editor through the plug-in's dispatcher in a top-level window of the size
// the editor asks for, gives it idle time, reads what the screen shows with
// XGetImage and plays the user with XTest. What the screen should show is
// composed from the plug-in's own pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor_host/host_window.h"
#include "tests/testhost/test_host.h"
#include "tests/zorvek/editor_idle.h"
#include "zorvek/editor/geometry.h"
#include "zorvek/editor/guitar_layout.h"
#include "zorvek/resources/editor_pictures.h"

// Last: Xlib defines macros such as None.
#include "tests/platform/x11_test_display.h"

namespace {

using editorhost::HostWindow;
using editorhost::Pixel;
using zorvek::Rect;
namespace layout = zorvek::layout;

constexpr Pixel kMagenta = 0xFF00FF;

const platform::EmbeddedPicture& picture(int number) {
    const platform::EmbeddedPicture* found = zorvek::editorPictures().picture(number);
    EXPECT_NE(found, nullptr) << number;
    static const platform::EmbeddedPicture none{0, 0, 0, nullptr};
    return found ? *found : none;
}
Pixel picturePixel(int number, int x, int y) {
    const platform::EmbeddedPicture& p = picture(number);
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0xDEADBEEF;
    return p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] & 0xFFFFFF;
}
Pixel facePixel(int x, int y) { return picturePixel(layout::kFacePicture, x, y); }

using zorvek::Point;

// What the screen should show in a rectangle: the face, with pictures laid over it.
class Expected {
public:
    explicit Expected(const Rect& area) : at(area), pixels(std::size_t(area.width()) * std::size_t(area.height())) {
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) set(x, y, facePixel(area.left + x, area.top + y));
    }
    // A block of picture `number` from `source`, its top-left at `dest` (window pixels).
    Expected& draw(int number, Point dest, Point source, int w, int h, bool keyed) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int wx = dest.x + x - at.left, wy = dest.y + y - at.top;
                if (wx < 0 || wy < 0 || wx >= at.width() || wy >= at.height()) continue;
                const Pixel p = picturePixel(number, source.x + x, source.y + y);
                if (keyed && p == kMagenta) continue;
                set(wx, wy, p);
            }
        return *this;
    }
    const std::vector<Pixel>& all() const { return pixels; }

private:
    void set(int x, int y, Pixel p) { pixels[std::size_t(y) * std::size_t(at.width()) + std::size_t(x)] = p; }
    Rect at;
    std::vector<Pixel> pixels;
};

int differing(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
    if (a.size() != b.size()) return int(std::max(a.size(), b.size()));
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// The layout's widgets, by kind and tag or parameter.
const layout::WidgetEntry& widget(layout::WidgetKind kind, int tag) {
    for (const auto& w : layout::kWidgets)
        if (w.kind == kind && w.tag == tag) return w;
    ADD_FAILURE() << "no such widget";
    return layout::kWidgets[0];
}
Point centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
Rect ledBounds(const layout::ChoiceList& list, int k) {
    return widget(layout::WidgetKind::Led, list.firstTag + k).bounds;
}

class GuitarEditorOnX : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = x11_test::displayName();
        if (!display) GTEST_SKIP() << x11_test::kNoDisplay;
        editor_idle::openEditorsAt("1");
        ASSERT_TRUE(host.loaded()) << host.error();
        ASSERT_NE(host.instantiate(), nullptr);
        host.start(44100.0f, 512);
        vst::ERect* rect = nullptr;
        ASSERT_EQ(host.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
        window = HostWindow::open(width, height, "Zorvek test host");
        ASSERT_NE(window, nullptr) << "no X server with the XTest extension at " << display;
        openEditor();
    }
    void TearDown() override {
        if (!window) return;
        host.whileIdle = nullptr;
        host.dispatch(vst::effEditClose);
        host.close();
        window.reset();
    }

    void openEditor() {
        ASSERT_EQ(host.dispatch(vst::effEditOpen, 0, 0, window->editorParent()), 1);
        ASSERT_TRUE(idleUntil([&] { return shows(Expected(kQuietPatch)); })) << "the editor never painted";
        host.clearCalls();
    }
    void idle() {
        host.dispatch(vst::effEditIdle);
        window->sync();
    }
    bool idleUntil(const std::function<bool()>& done) { return editor_idle::idleUntil([&] { idle(); }, done); }
    void idleFor(int passes) { editor_idle::idleFor([&] { idle(); }, passes); }
    std::vector<Pixel> screen(const Rect& r) { return window->grab(r.left, r.top, r.width(), r.height()); }
    bool shows(const Expected& expected, const Rect& r) { return differing(screen(r), expected.all()) == 0; }
    bool shows(const Expected& expected) { return shows(expected, lastArea); }

    // The LED of entry k, lit or not, as the screen should show it.
    Expected led(const layout::ChoiceList& list, int k, bool lit) {
        const Rect r = ledBounds(list, k);
        lastArea = r;
        Expected e(r);
        e.draw(list.ledPicture, r.topLeft(), {0, lit ? layout::kLedSize : 0}, layout::kLedSize, layout::kLedSize,
               false);
        return e;
    }
    bool ledShows(const layout::ChoiceList& list, int k, bool lit) { return shows(led(list, k, lit)); }
    // Exactly entry n of the list is lit.
    bool listShows(const layout::ChoiceList& list, int n) {
        for (int k = 0; k < list.count; ++k)
            if (!ledShows(list, k, k == n)) return false;
        return true;
    }
    // A knob's dot, unpressed, at `where` relative to the knob's top-left (the dot's centre).
    Expected knobDot(int parameter, Point where) {
        const layout::WidgetEntry& knob = widget(layout::WidgetKind::Knob, parameter);
        lastArea = knob.bounds;
        Expected e(knob.bounds);
        const int w = picture(knob.picture).width, frame = picture(knob.picture).height / 2;
        e.draw(knob.picture, {knob.bounds.left + where.x - w / 2, knob.bounds.top + where.y - frame / 2}, {0, 0}, w,
               frame, true);
        return e;
    }

    // A display's text as the screen should show it: 8 × 8 cells of the font
    // from its left edge, 7 pixels apart, padded with spaces to its length.
    Expected displayText(int parameter, std::string text) {
        const layout::WidgetEntry& display = widget(layout::WidgetKind::Menu, parameter);
        int length = 0;
        for (const auto& d : layout::kDisplays)
            if (d.parameter == parameter) length = d.characters;
        text.resize(std::size_t(length), ' ');
        lastArea = display.bounds;
        Expected e(display.bounds);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int cell = static_cast<unsigned char>(text[i]) - 32;
            e.draw(layout::kFontPicture, {display.bounds.left + 7 * int(i), display.bounds.top},
                   {(cell % 16) * 8, (cell / 16) * 8}, 8, 8, false);
        }
        return e;
    }
    bool displayShows(int parameter, const std::string& text) { return shows(displayText(parameter, text)); }

    int automations(int index) const {
        return int(std::count_if(host.calls.begin(), host.calls.end(), [&](const testhost::HostCall& c) {
            return c.opcode == vst::audioMasterAutomate && c.index == index;
        }));
    }
    // The host calls about editing, in order: "begin 35", "automate 24 0.6", "end 35".
    std::vector<std::string> editCalls() const { return editor_idle::editCalls(host.calls); }
    void clickAndIdle(Point where, int button = 1) {
        window->click(where, button);
        idleFor(10);
    }
    float parameter(int index) { return host.plugin()->getParameter(host.plugin(), index); }

    // A patch of the face that no widget covers: the editor has painted once it shows.
    static constexpr Rect kQuietPatch{20, 300, 60, 320};
    Rect lastArea = kQuietPatch;
    testhost::TestHost host{testhost::zorvekPath()};
    std::unique_ptr<HostWindow> window;
    int width = 0;
    int height = 0;
};

TEST_F(GuitarEditorOnX, OpensAsAChildOfTheHostWindowAtTheSizeItAsksFor) {
    EXPECT_EQ(width, 396);
    EXPECT_EQ(height, 530);
    EXPECT_EQ(host.plugin()->flags, 0x111);
    ASSERT_EQ(window->children().size(), 1u);
    // Nothing of the face is missing where no widget lies: the logo's surround, the body, the amplifier.
    for (const Rect& r : {Rect{150, 40, 300, 70}, Rect{0, 290, 396, 336}, Rect{130, 400, 396, 480}})
        EXPECT_TRUE(shows(Expected(r), r)) << r.left << "," << r.top;
    host.dispatch(vst::effEditClose);
    window->sync();
    EXPECT_TRUE(window->children().empty());
    openEditor();  // and again, built anew
    EXPECT_EQ(window->children().size(), 1u);
}

TEST_F(GuitarEditorOnX, ShowsTheFirstFactoryProgram) {
    EXPECT_TRUE(displayShows(zorvek::kAid, "PwrChords"));
    EXPECT_TRUE(displayShows(zorvek::kFx, "Dry"));
    EXPECT_FALSE(displayShows(zorvek::kFx, "Dry!"));  // the comparison sees a single letter
    EXPECT_TRUE(listShows(layout::kPlugTypeList, zorvek::kPlugNoise));
    EXPECT_TRUE(listShows(layout::kPickupTypeList, zorvek::kPickupSingle));
    EXPECT_TRUE(listShows(layout::kAmpTypeList, zorvek::kAmpValvue));
    EXPECT_TRUE(listShows(layout::kCabTypeList, zorvek::kCabBritish));
    // "Fret level" is at 1.0: a 38-pixel knob shows its dot's centre at (29, 29).
    EXPECT_TRUE(shows(knobDot(zorvek::kFretLevel, {29, 29})));
    // "Latch" at 1.0: the button's lower frame.
    const layout::WidgetEntry& latch = widget(layout::WidgetKind::LatchSwitch, zorvek::kLatch);
    Expected on(latch.bounds);
    on.draw(layout::kLatchPicture, latch.bounds.topLeft(), {0, latch.bounds.height()}, latch.bounds.width(),
            latch.bounds.height(), false);
    EXPECT_TRUE(shows(on, latch.bounds));
    // The pickup at 0.1222, about an eighth of the way: its top, above the strings,
    // starts 21 pixels (180 × 0.1222) right of the slider's left edge.
    const Rect pickupTop{167, 77, 370, 94};
    Expected pickup(pickupTop);
    const platform::EmbeddedPicture& handle = picture(layout::kPickupPicture);
    pickup.draw(layout::kPickupPicture, {167 + 21, 77}, {0, 0}, handle.width, pickupTop.height(), true);
    EXPECT_TRUE(shows(pickup, pickupTop));
}

TEST_F(GuitarEditorOnX, AListEntryClickedChangesItsParameterWithoutAnEditBracket) {
    const Rect hotspot = widget(layout::WidgetKind::Hotspot, layout::kPlugTypeList.firstTag + 2).bounds;
    clickAndIdle({hotspot.right - 5, centre(hotspot).y});  // on the label "6String2"
    EXPECT_EQ(editCalls(), std::vector<std::string>{"automate 0 0.333333"});
    EXPECT_EQ(parameter(zorvek::kPlugType), 2 * (1.0f / 6.0f));
    EXPECT_TRUE(idleUntil([&] { return listShows(layout::kPlugTypeList, 2); }));
    host.clearCalls();
    clickAndIdle(centre(hotspot));  // the lit entry takes no click
    EXPECT_TRUE(editCalls().empty());
    // The cabinet list the same way.
    clickAndIdle(centre(widget(layout::WidgetKind::Hotspot, layout::kCabTypeList.firstTag + 3).bounds));
    EXPECT_EQ(editCalls(), std::vector<std::string>{"automate 19 1"});
    EXPECT_TRUE(idleUntil([&] { return listShows(layout::kCabTypeList, zorvek::kCabStax); }));
}

TEST_F(GuitarEditorOnX, StepButtonsBracketTheirChangeWithTheirOwnTags) {
    // "Aid" is "PwrChords" (0.5): the next play mode is "Strumming".
    clickAndIdle(centre(widget(layout::WidgetKind::StepButton, layout::kNextModeTag).bounds));
    EXPECT_EQ(editCalls(), (std::vector<std::string>{"begin 35", "automate 24 0.6", "end 35"}));
    host.clearCalls();
    clickAndIdle(centre(widget(layout::WidgetKind::StepButton, layout::kPreviousModeTag).bounds));
    EXPECT_EQ(editCalls(), (std::vector<std::string>{"begin 34", "automate 24 0.4", "end 34"}));
    host.clearCalls();
    // "FX" is "Dry": there is no previous effect; the bracket comes, no change.
    clickAndIdle(centre(widget(layout::WidgetKind::StepButton, layout::kPreviousEffectTag).bounds));
    EXPECT_EQ(editCalls(), (std::vector<std::string>{"begin 32", "end 32"}));
    EXPECT_EQ(parameter(zorvek::kFx), 0.0f);
    host.clearCalls();
    clickAndIdle(centre(widget(layout::WidgetKind::StepButton, layout::kNextEffectTag).bounds));
    EXPECT_EQ(editCalls(), (std::vector<std::string>{"begin 33", "automate 20 0.0666667", "end 33"}));
}

TEST_F(GuitarEditorOnX, LatchTogglesWithABracketOfItsParameter) {
    const layout::WidgetEntry& latch = widget(layout::WidgetKind::LatchSwitch, zorvek::kLatch);
    clickAndIdle(centre(latch.bounds));
    EXPECT_EQ(editCalls(), (std::vector<std::string>{"begin 26", "automate 26 0", "end 26"}));
    Expected off(latch.bounds);
    off.draw(layout::kLatchPicture, latch.bounds.topLeft(), {0, 0}, latch.bounds.width(), latch.bounds.height(),
             false);
    EXPECT_TRUE(idleUntil([&] { return shows(off, latch.bounds); }));
    host.clearCalls();
    clickAndIdle(centre(latch.bounds));
    EXPECT_EQ(editCalls(), (std::vector<std::string>{"begin 26", "automate 26 1", "end 26"}));
}

TEST_F(GuitarEditorOnX, AKnobFollowsADragWithinOneBracket) {
    const layout::WidgetEntry& drive = widget(layout::WidgetKind::Knob, zorvek::kDrive);
    const Point grip = centre(drive.bounds);
    const float before = parameter(zorvek::kDrive);
    // The drag goes on from idle call to idle call, each of which returns at
    // once: between them the user moves 30 pixels right, 20 up, and lets go.
    window->movePointer(grip);
    window->press();
    ASSERT_TRUE(idleUntil([&] { return !editCalls().empty(); }));  // the press began the bracket
    window->movePointer({grip.x + 15, grip.y});
    idleFor(3);
    window->movePointer({grip.x + 30, grip.y - 20});
    idleFor(3);
    EXPECT_TRUE(editCalls().back() != "end 13") << "the drag goes on while the button is held";
    window->release();
    ASSERT_TRUE(idleUntil([&] { return editCalls().back() == "end 13"; }));
    const std::vector<std::string> calls = editCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "begin 13");
    EXPECT_EQ(calls.back(), "end 13");
    for (std::size_t i = 1; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i].rfind("automate 13 ", 0), 0u) << calls[i];
    // Right and up both increase: 50 pixels of the 200 that make the whole range.
    EXPECT_NEAR(parameter(zorvek::kDrive), before + 0.25f, 1e-5f);
}

TEST_F(GuitarEditorOnX, AClickOnThePickupSlidesItUnderThePointer) {
    // The pickup's centre follows the pointer: (x − 167 − 10) ÷ 180.
    clickAndIdle({167 + 10 + 90, 180});
    const std::vector<std::string> calls = editCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "begin 2");
    EXPECT_EQ(calls.back(), "end 2");
    EXPECT_FLOAT_EQ(parameter(zorvek::kPickupPos), 0.5f);
}

TEST_F(GuitarEditorOnX, TheAboutPanelIsModal) {
    const Rect panel = layout::kAboutOpenBounds;
    Expected shown(panel);
    shown.draw(layout::kAboutPicture, panel.topLeft(), {0, 0}, panel.width(), panel.height(), false);
    clickAndIdle({70, 20});
    EXPECT_TRUE(idleUntil([&] { return shows(shown, panel); }));
    EXPECT_TRUE(editCalls().empty());
    // A knob outside the panel, a list entry under it: nothing changes.
    clickAndIdle(centre(widget(layout::WidgetKind::Knob, zorvek::kDrive).bounds));
    clickAndIdle(centre(widget(layout::WidgetKind::StepButton, layout::kNextEffectTag).bounds));
    EXPECT_TRUE(editCalls().empty());
    EXPECT_TRUE(shows(shown, panel));
    // A click inside it hides it and the whole editor is drawn again.
    clickAndIdle({200, 150});
    EXPECT_TRUE(editCalls().empty());
    EXPECT_TRUE(idleUntil([&] { return listShows(layout::kPlugTypeList, 0); }));
    const Rect body{150, 40, 300, 70};
    EXPECT_TRUE(shows(Expected(body), body));
    // The controls take clicks again.
    clickAndIdle(centre(widget(layout::WidgetKind::StepButton, layout::kNextEffectTag).bounds));
    EXPECT_EQ(automations(zorvek::kFx), 1);
}

TEST_F(GuitarEditorOnX, AChoiceFromTheEffectMenuChangesTheEffect) {
    // A right click on the display opens the menu; it stays open across the
    // host's idle calls, and between them the user picks the tenth entry
    // with the keyboard.
    const Rect display = widget(layout::WidgetKind::Menu, zorvek::kFx).bounds;
    clickAndIdle(centre(display), 3);
    std::vector<Rect> menuAreas;
    ASSERT_TRUE(idleUntil([&] { return !(menuAreas = window->popupAreas()).empty(); }));
    idleFor(3);
    EXPECT_TRUE(editCalls().empty());
    for (const char* key : {"Home", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}) {
        window->key(key, true);
        window->key(key, false);
    }
    ASSERT_TRUE(idleUntil([&] { return automations(zorvek::kFx) > 0; }));
    // It opened just below the display, at its left edge.
    ASSERT_EQ(menuAreas.size(), 1u);
    EXPECT_EQ(menuAreas[0].left, window->origin().x + display.left);
    EXPECT_EQ(menuAreas[0].top, window->origin().y + display.bottom);
    EXPECT_EQ(editCalls(), std::vector<std::string>{"automate 20 0.6"});
    // At once: the display lies just above where the menu was.
    idle();
    EXPECT_TRUE(displayShows(zorvek::kFx, "MST:Chorus"));
    // The menu is gone again.
    EXPECT_TRUE(window->popupAreas().empty());
}

TEST_F(GuitarEditorOnX, AMenuLeftWithEscapeChangesNothing) {
    clickAndIdle(centre(widget(layout::WidgetKind::Menu, zorvek::kAid).bounds));
    ASSERT_TRUE(idleUntil([&] { return !window->popupAreas().empty(); }));
    window->key("Escape", true);
    window->key("Escape", false);
    ASSERT_TRUE(idleUntil([&] { return window->popupAreas().empty(); }));
    idleFor(5);
    EXPECT_TRUE(editCalls().empty());
    EXPECT_TRUE(displayShows(zorvek::kAid, "PwrChords"));
    EXPECT_TRUE(window->popupAreas().empty());
}

TEST_F(GuitarEditorOnX, KeysPressedOverTheEditorReachTheHostsWindow) {
    // The host's shortcuts (space for play) and the keys it would hand on
    // through effEditKeyDown: the editor takes none of them from X.
    window->keysReceived();
    for (const Point over : {centre(widget(layout::WidgetKind::Knob, zorvek::kDrive).bounds), Point{40, 310}}) {
        window->movePointer(over);
        for (const char* key : {"space", "Left"}) {
            window->key(key, true);
            window->key(key, false);
        }
        idleFor(3);
        EXPECT_EQ(window->keysReceived(), (std::vector<std::string>{"space", "Left"}));
    }
}

TEST_F(GuitarEditorOnX, DraggingThePickupLeavesTheKnobOverItWhole) {
    // "Vel VScale" lies over the pickup's bottom edge in the layout; at 0.5
    // its dot is at the top, inside the pickup's bounds.
    const Rect knob = widget(layout::WidgetKind::Knob, zorvek::kVelVScale).bounds;
    host.plugin()->setParameter(host.plugin(), zorvek::kVelVScale, 0.5f);
    idleFor(3);
    const std::vector<Pixel> before = screen(knob);
    ASSERT_EQ(differing(before, Expected(knob).all()) > 0, true) << "the dot shows";
    window->movePointer({200, 180});
    window->press();
    for (const int x : {230, 260, 300, 340, 260}) {
        window->movePointer({x, 180});
        idleFor(2);
        EXPECT_EQ(differing(screen(knob), before), 0) << "with the pickup at " << x;
    }
    window->release();
    idleFor(3);
    EXPECT_EQ(differing(screen(knob), before), 0);
}

TEST_F(GuitarEditorOnX, AClickComparesWithTheValueOnTheScreenNotOneThatArrivedMeanwhile) {
    const layout::WidgetEntry& latch = widget(layout::WidgetKind::LatchSwitch, zorvek::kLatch);
    const float shown = parameter(zorvek::kLatch);
    const float other = shown != 0.0f ? 0.0f : 1.0f;
    // The host changes "Latch" on another thread; the user clicks it before the editor's next idle.
    std::thread([&] { host.plugin()->setParameter(host.plugin(), zorvek::kLatch, other); }).join();
    host.clearCalls();
    window->click(centre(latch.bounds));
    idleFor(5);
    char value[32];
    std::snprintf(value, sizeof value, "%.6g", double(other));
    EXPECT_EQ(editCalls(), (std::vector<std::string>{"begin 26", std::string("automate 26 ") + value, "end 26"}));
    EXPECT_EQ(parameter(zorvek::kLatch), other);
}

TEST_F(GuitarEditorOnX, ModifiersCountAsTheyWereWhenTheButtonWentDown) {
    // Ctrl-click returns a knob to its default, even when Ctrl is let go
    // before the host's next idle call brings the click.
    const Rect drive = widget(layout::WidgetKind::Knob, zorvek::kDrive).bounds;
    host.plugin()->setParameter(host.plugin(), zorvek::kDrive, 0.9f);
    idleFor(2);
    host.clearCalls();
    window->movePointer(centre(drive));
    window->key("Control_L", true);
    window->press();
    window->release();
    window->key("Control_L", false);
    idleFor(5);
    EXPECT_EQ(editCalls(), std::vector<std::string>{"automate 13 0.5"});
    EXPECT_FLOAT_EQ(parameter(zorvek::kDrive), 0.5f);
}

TEST_F(GuitarEditorOnX, AnInstrumentDeletedDuringADragTakesItsEditorWithItUnharmed) {
    window->movePointer(centre(widget(layout::WidgetKind::Knob, zorvek::kDrive).bounds));
    window->press();
    idleFor(3);
    window->movePointer({200, 300});
    idleFor(1);
    host.close();  // effClose with the editor open and the knob following the mouse
    window->release();
    window->sync();
    window.reset();  // nothing of the editor is left in the host's window
}

TEST_F(GuitarEditorOnX, ArrowKeysStepThroughTheProgramsAndTheEditorFollows) {
    EXPECT_EQ(host.dispatch(vst::effEditKeyDown, 0, vst::VKEY_RIGHT), 1);
    EXPECT_EQ(host.dispatch(vst::effGetProgram), 1);
    EXPECT_EQ(host.count(vst::audioMasterUpdateDisplay), 1);
    // Program 1 has the "StaX" cabinet and the chorus.
    EXPECT_TRUE(idleUntil([&] { return listShows(layout::kCabTypeList, zorvek::kCabStax); }));
    EXPECT_TRUE(displayShows(zorvek::kFx, "MST:Chorus"));
    EXPECT_EQ(host.dispatch(vst::effEditKeyDown, 0, vst::VKEY_UP), 1);
    EXPECT_EQ(host.dispatch(vst::effEditKeyDown, 0, vst::VKEY_LEFT), 1);
    EXPECT_EQ(host.dispatch(vst::effGetProgram), 63);
    EXPECT_EQ(host.dispatch(vst::effEditKeyDown, 0, vst::VKEY_DOWN), 1);
    EXPECT_EQ(host.dispatch(vst::effGetProgram), 0);
    EXPECT_TRUE(idleUntil([&] { return listShows(layout::kCabTypeList, zorvek::kCabBritish); }));
    EXPECT_EQ(host.dispatch(vst::effEditKeyDown, 'a', 0), -1);
    EXPECT_EQ(host.dispatch(vst::effEditKeyDown, 0, vst::VKEY_ESCAPE), -1);
    EXPECT_EQ(host.dispatch(vst::effGetProgram), 0);
    EXPECT_EQ(host.count(vst::audioMasterUpdateDisplay), 4);
}

TEST_F(GuitarEditorOnX, AMidiProgramChangeWhileOpenShowsAtTheNextIdle) {
    // The block that carries the change runs on an audio thread of its own.
    std::thread audio([&] {
        host.sendMidi({{0, 0xC0, 1, 0}});
        host.processReplacing(512);
    });
    audio.join();
    ASSERT_EQ(host.dispatch(vst::effGetProgram), 1);
    // Nothing is drawn on the audio thread: the screen still shows program 0.
    EXPECT_TRUE(listShows(layout::kCabTypeList, zorvek::kCabBritish));
    EXPECT_TRUE(displayShows(zorvek::kFx, "Dry"));
    EXPECT_TRUE(shows(knobDot(zorvek::kFretLevel, {29, 29})));
    idle();
    // Program 1: "StaX", the chorus, "Fret level" 0 (a 38-pixel knob's dot at (9, 29)).
    EXPECT_TRUE(listShows(layout::kCabTypeList, zorvek::kCabStax));
    EXPECT_TRUE(displayShows(zorvek::kFx, "MST:Chorus"));
    EXPECT_TRUE(shows(knobDot(zorvek::kFretLevel, {9, 29})));
}

TEST_F(GuitarEditorOnX, AHostThatDestroysItsWindowBeforeClosingTheEditorCausesNoHarm) {
    window->destroy();
    idleFor(5);
    host.plugin()->setParameter(host.plugin(), zorvek::kDrive, 0.9f);
    idleFor(5);
    host.dispatch(vst::effEditClose);
    host.dispatch(vst::effEditClose);  // and once more
    idleFor(2);
    // A new window works as the first did.
    window = HostWindow::open(width, height, "Zorvek test host");
    ASSERT_NE(window, nullptr);
    openEditor();
    EXPECT_TRUE(listShows(layout::kPlugTypeList, 0));
}

TEST_F(GuitarEditorOnX, OpensAndClosesTwoHundredTimesLeavingNothingBehind) {
    host.dispatch(vst::effEditClose);
    // Each editor window lives on an X connection of its own: a window left
    // behind would keep its connection, and so a file descriptor, open.
    const int filesBefore = x11_test::openFileCount();
    for (int cycle = 0; cycle < 200; ++cycle) {
        ASSERT_EQ(host.dispatch(vst::effEditOpen, 0, 0, window->editorParent()), 1) << cycle;
        idle();
        if (cycle % 20 == 0) {
            ASSERT_TRUE(idleUntil([&] { return shows(Expected(kQuietPatch)); })) << cycle;
        }
        host.dispatch(vst::effEditClose);
    }
    window->sync();
    EXPECT_TRUE(window->children().empty());
    EXPECT_EQ(x11_test::openFileCount(), filesBefore);
    EXPECT_EQ(x11_test::sharedSegmentsOfThisProcess(), 0);
    openEditor();
    EXPECT_TRUE(listShows(layout::kAmpTypeList, zorvek::kAmpValvue));
}

}  // namespace
