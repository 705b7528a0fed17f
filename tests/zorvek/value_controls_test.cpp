// The value controls on the headless window back-end, driven by synthetic
// pointer input: knob geometry and drags in each mode, the slider's free
// click, switch states, the push button acting on release, the about panel's
// modality, and the edit brackets and notifications each of them sends.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "controls_rig.h"
#include "zorvek/editor/about_overlay.h"
#include "zorvek/editor/buttons.h"
#include "zorvek/editor/image_slider.h"
#include "zorvek/editor/rotary_knob.h"

namespace {

using namespace controls_rig;
using zorvek::AboutOverlay;
using zorvek::DotKnob;
using zorvek::ImageSlider;
using zorvek::PickupSlider;
using zorvek::PushButton;
using zorvek::StateSwitch;
using zorvek::ToggleButton;
using zorvek::ValueWidget;

constexpr int kWallWidth = 400, kWallHeight = 300;
constexpr platform::Pixel kKey = 0xFF00FF;
constexpr platform::Pixel kDotNormal = 0x00FF00, kDotPressed = 0xFFFF00;
constexpr platform::Pixel kOff = 0x202020, kOn = 0xE0E0E0;
constexpr platform::Pixel kCoil = 0xC0C000, kString = 0xFFFFFF, kPanel = 0x3050A0;
constexpr platform::Pixel kStateColours[] = {0x110000, 0x002200, 0x000033};

// Every pixel of the wall says where it is, so a block cut from it can be recognised.
constexpr platform::Pixel wallPixel(int x, int y) { return 0x800000u | platform::Pixel(y) << 9 | platform::Pixel(x); }

struct Pictures {
    std::vector<platform::Pixel> wall, dot, toggle, states, coil, strings, panel;
    std::vector<platform::EmbeddedPicture> table;
    Pictures() {
        for (int y = 0; y < kWallHeight; ++y)
            for (int x = 0; x < kWallWidth; ++x) wall.push_back(wallPixel(x, y));
        // 5 × 10: a 3 × 3 centre in a key-coloured ring, normal above, pressed below.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool centre = x >= 1 && x <= 3 && y % 5 >= 1 && y % 5 <= 3;
                dot.push_back(centre ? (y < 5 ? kDotNormal : kDotPressed) : kKey);
            }
        for (int i = 0; i < 10 * 20; ++i) toggle.push_back(i < 100 ? kOff : kOn);
        for (int i = 0; i < 6 * 18; ++i) states.push_back(kStateColours[i / 36]);
        // A 23 × 30 pickup: a key-coloured column on each side.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 23; ++x) coil.push_back(x == 0 || x == 22 ? kKey : kCoil);
        // 60 × 20 of key colour with one string along row 5.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) strings.push_back(y == 5 ? kString : kKey);
        panel.assign(40 * 30, kPanel);
        table = {{128, kWallWidth, kWallHeight, wall.data()}, {136, 5, 10, dot.data()},
                 {132, 10, 20, toggle.data()},             {144, 6, 18, states.data()},
                 {138, 23, 30, coil.data()},               {139, 60, 20, strings.data()},
                 {130, 40, 30, panel.data()}};
    }
};
const Pictures& pictures() {
    static const Pictures made;
    return made;
}
const platform::ResourceTable& resources() {
    static const platform::ResourceTable table(pictures().table.data(), int(pictures().table.size()));
    return table;
}

class Controls : public ControlTest {
protected:
    Controls() : ControlTest(kWallWidth, kWallHeight) {}
    void SetUp() override {
        ControlTest::SetUp();
        for (int number : {128, 136, 132, 144, 138, 139, 130}) {
            Picture* p = new Picture(resources(), number);
            p->setTransparentColour(platform::kMagenta);
            loaded[number] = p;
        }
    }
    void TearDown() override {
        ControlTest::TearDown();
        for (auto& entry : loaded) entry.second->release();
    }
    Picture* picture(int number) { return loaded.at(number); }
    platform::Pixel shown(int x, int y) { return window().shownPixel(x, y); }

    // Opens the editor with these controls, in this order.
    EditorFrame& openWith(std::vector<zorvek::Widget*> widgets) {
        return open(picture(128), [widgets](EditorFrame& frame) {
            for (zorvek::Widget* w : widgets) ASSERT_TRUE(frame.addWidget(w));
        });
    }
    DotKnob* knobAt(const Rect& area, int tag = 6) {
        return new DotKnob(area, &listener, tag, picture(128), picture(136), area.topLeft());
    }

    std::map<int, Picture*> loaded;
};

// ---- ValueWidget ----------------------------------------------------------

TEST_F(Controls, ValueWidgetRepaintsWhenItsValueDiffersFromThePaintedOne) {
    ToggleButton button({0, 0, 10, 10}, &listener, 1, nullptr);
    EXPECT_TRUE(button.needsRepaint());  // 0 against the 1 it starts from
    button.markRepaint(false);
    EXPECT_FALSE(button.needsRepaint());
    button.setValue(0.25f);
    EXPECT_TRUE(button.needsRepaint());
    button.markRepaint(false);
    EXPECT_FLOAT_EQ(button.getOldValue(), 0.25f);
    button.markRepaint(true);
    EXPECT_FLOAT_EQ(button.getOldValue(), -1.0f);
    EXPECT_TRUE(button.needsRepaint());
    button.setValue(-1.0f);
    button.markRepaint(true);
    EXPECT_FLOAT_EQ(button.getOldValue(), 0.0f);  // still different from the value
    button.setValue(std::nanf(""));
    button.markRepaint(false);
    EXPECT_TRUE(button.needsRepaint());  // a NaN never counts as painted
}

TEST_F(Controls, ValueWidgetStoresWithoutClampingOrNotifyingAndClampsOnRequest) {
    ToggleButton button({0, 0, 10, 10}, &listener, 1, nullptr);
    EXPECT_FLOAT_EQ(button.getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ(button.getWheelStep(), 0.1f);
    button.setValue(1.5f);
    EXPECT_FLOAT_EQ(button.getValue(), 1.5f);
    EXPECT_EQ(listener.count, 0);
    button.clampValue();
    EXPECT_FLOAT_EQ(button.getValue(), 1.0f);
    button.setValue(-0.5f);
    button.clampValue();
    EXPECT_FLOAT_EQ(button.getValue(), 0.0f);
}

TEST_F(Controls, ControlsRetainTheirPicturesAndReleaseThemWhenDestroyed) {
    Picture* face = picture(128);
    Picture* dot = picture(136);
    const int faceUses = face->useCount(), dotUses = dot->useCount();
    auto* knob = knobAt({0, 0, 38, 38});
    EXPECT_EQ(face->useCount(), faceUses + 1);
    EXPECT_EQ(dot->useCount(), dotUses + 1);
    knob->setBackground(picture(130));
    EXPECT_EQ(face->useCount(), faceUses);
    knob->release();
    EXPECT_EQ(dot->useCount(), dotUses);
    // The pickup's strings stay the editor's.
    const int stringUses = picture(139)->useCount();
    auto* slider = new PickupSlider({0, 0, 100, 40}, &listener, 2, face, picture(138), picture(139), {0, 0});
    EXPECT_EQ(picture(139)->useCount(), stringUses);
    slider->release();
}

TEST(TruncateToInt, TruncatesTowardZeroAndKeepsAbsurdValuesHarmless) {
    EXPECT_EQ(zorvek::truncateToInt(1.99f), 1);
    EXPECT_EQ(zorvek::truncateToInt(-1.99f), -1);
    EXPECT_EQ(zorvek::truncateToInt(std::nanf("")), 0);
    EXPECT_EQ(zorvek::truncateToInt(1e30f), 1000000000);
    EXPECT_EQ(zorvek::truncateToInt(-1e30f), -1000000000);
}

// ---- knobs ----------------------------------------------------------------

TEST_F(Controls, KnobGeometryPutsTheValuesAroundThreeQuartersOfATurn) {
    DotKnob knob({0, 0, 38, 38}, &listener, 6, nullptr, picture(136), {0, 0});
    EXPECT_EQ(knob.getInset(), 5);
    EXPECT_FLOAT_EQ(knob.getRadius(), 19.0f);
    EXPECT_FLOAT_EQ(knob.getZoom(), 2.5f);
    const struct {
        float value;
        Point point;
    } table[] = {{0.0f, {9, 29}}, {0.5f, {19, 5}}, {1.0f, {29, 29}}, {0.25f, {6, 14}}};
    for (const auto& row : table) {
        knob.setValue(row.value);
        EXPECT_EQ(knob.valueToPoint(), row.point) << row.value;
    }
    // Without a handle picture the inset is 3.
    DotKnob bare({0, 0, 38, 38}, &listener, 6, nullptr, nullptr, {0, 0});
    EXPECT_EQ(bare.getInset(), 3);
}

TEST_F(Controls, KnobValueFromPointSplitsTheGapAtItsMiddle) {
    DotKnob knob({0, 0, 38, 38}, &listener, 6, nullptr, picture(136), {0, 0});
    const struct {
        Point point;
        float value;
    } table[] = {
        {{19, 0}, 0.5f},    // straight up
        {{0, 38}, 0.0f},    // the lower left: the minimum's own position
        {{38, 38}, 1.0f},   // the lower right: the maximum's
        {{38, 19}, 5.0f / 6.0f},  // to the right: 45° short of the maximum
        {{0, 19}, 1.0f / 6.0f},   // to the left
        {{15, 38}, 0.0f},   // in the gap, left of its middle
        {{23, 38}, 1.0f},   // in the gap, right of it
    };
    for (const auto& row : table)
        EXPECT_NEAR(knob.valueFromPoint(row.point), row.value, 1e-5f) << row.point.x << "," << row.point.y;
    // Every value's own point gives the value back (to the pixel).
    for (float v = 0.0f; v <= 1.0f; v += 0.125f) {
        knob.setValue(v);
        EXPECT_NEAR(knob.valueFromPoint(knob.valueToPoint()), v, 0.03f) << v;
    }
}

TEST_F(Controls, KnobSweepingCounterClockwiseMirrorsTheRules) {
    DotKnob knob({0, 0, 38, 38}, &listener, 6, nullptr, picture(136), {0, 0});
    knob.setStartAngle(-0.785398f);  // the lower right
    knob.setRangeAngle(4.712389f);   // three quarters counter-clockwise
    EXPECT_NEAR(knob.valueFromPoint({19, 0}), 0.5f, 1e-5f);
    EXPECT_NEAR(knob.valueFromPoint({38, 19}), 1.0f / 6.0f, 1e-5f);
    EXPECT_FLOAT_EQ(knob.valueFromPoint({23, 38}), 0.0f);
    EXPECT_FLOAT_EQ(knob.valueFromPoint({15, 38}), 1.0f);
    knob.setValue(0.0f);
    EXPECT_EQ(knob.valueToPoint(), (Point{29, 29}));
}

TEST_F(Controls, KnobPaintsItsFaceFromTheWallAndTheDotAtItsValue) {
    DotKnob* knob = knobAt({100, 50, 138, 88});
    openWith({knob});
    // The dot's 5 × 5 frame is drawn from (7, 27) of the knob at value 0; its ring is key colour.
    EXPECT_EQ(shown(100 + 7 + 2, 50 + 27 + 2), kDotNormal);
    EXPECT_EQ(shown(100 + 7, 50 + 27), wallPixel(107, 77));
    EXPECT_EQ(shown(100 + 30, 50 + 5), wallPixel(130, 55));
    knob->setValue(0.5f);
    hostIdle();
    EXPECT_EQ(shown(100 + 19, 50 + 5), kDotNormal);
    EXPECT_EQ(shown(100 + 9, 50 + 29), wallPixel(109, 79));  // the old dot is gone
}

TEST_F(Controls, AKnobWithoutAHandlePictureDrawsALineHandleInItsColours) {
    auto* knob = new zorvek::RotaryKnob({100, 50, 138, 88}, &listener, 6, picture(128), nullptr, {100, 50});
    openWith({knob});
    knob->setValue(0.5f);
    hostIdle();
    // Straight up from the centre (19, 19) to (19, 3): white, its grey shadow one pixel lower right.
    EXPECT_EQ(shown(100 + 19, 50 + 3), 0xFFFFFFu);
    EXPECT_EQ(shown(100 + 19, 50 + 12), 0xFFFFFFu);
    EXPECT_EQ(shown(100 + 20, 50 + 12), 0x7F7F7Fu);
    EXPECT_EQ(shown(100 + 25, 50 + 12), wallPixel(125, 62));
    knob->setHandleColour({255, 0, 0, 0});
    EXPECT_TRUE(knob->needsRepaint());
    hostIdle();
    EXPECT_EQ(shown(100 + 19, 50 + 12), 0xFF0000u);
}

TEST_F(Controls, KnobDraggedRightAndUpCoversTheWholeRangeAndShiftMakesItFiner) {
    const struct {
        int modifiers;
        float expected;
    } table[] = {{0, 1.0f}, {kShift, 0.4f}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.modifiers);
        DotKnob* knob = knobAt({100, 150, 138, 188});
        openWith({knob});
        hostCalls().clear();
        const Point from{119, 169};
        click(from, kLeft | row.modifiers,
              {{{169, 169}, kLeft | row.modifiers}, {{219, 69}, kLeft | row.modifiers}, {{219, 69}, kLeft | row.modifiers}});
        EXPECT_NEAR(knob->getValue(), row.expected, 1e-5f);
        const std::vector<std::string> seen = edits();
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen.front(), "begin 6");
        EXPECT_EQ(seen.back(), "end 6");
        EXPECT_EQ(seen[seen.size() - 2], "changed 6 " + valueText(row.expected));
        editor->close();
    }
}

TEST_F(Controls, KnobDoesNotJumpWhenShiftChangesDuringTheDrag) {
    DotKnob* knob = knobAt({100, 50, 138, 88});
    openWith({knob});
    const Point from{119, 69};
    // 50 to the right (0.25), Shift pressed where it is (no change), 50 more with Shift (0.1).
    click(from, kLeft, {{{169, 69}, kLeft}, {{169, 69}, kLeft | kShift}, {{219, 69}, kLeft | kShift}});
    EXPECT_NEAR(knob->getValue(), 0.35f, 1e-5f);
    // And back: Shift let go after 50 fine pixels continues coarse from there.
    knob->setValue(0.0f);
    click(from, kLeft | kShift, {{{169, 69}, kLeft | kShift}, {{169, 69}, kLeft}, {{189, 69}, kLeft}});
    EXPECT_NEAR(knob->getValue(), 0.1f + 0.1f, 1e-5f);
}

TEST_F(Controls, KnobShowsItsPressedDotOnlyWhileDragged) {
    DotKnob* knob = knobAt({100, 50, 138, 88});
    openWith({knob});
    window().setPointer({119, 69});
    window().setButtons(kLeft);
    window().postButtonPress(MouseButton::Left, {119, 69});
    hostIdle();  // the drag goes on across idle calls
    const platform::Pixel during = shown(100 + 9, 50 + 29);
    const bool pressedDuring = knob->isPressed();
    window().setButtons(0);
    window().postButtonRelease(MouseButton::Left, {119, 69});
    hostIdle();
    EXPECT_TRUE(pressedDuring);
    EXPECT_EQ(during, kDotPressed);
    EXPECT_FALSE(knob->isPressed());
    EXPECT_EQ(shown(100 + 9, 50 + 29), kDotNormal);
}

TEST_F(Controls, CtrlClickResetsAKnobToItsDefaultAndNotifiesOnlyAChange) {
    DotKnob* knob = knobAt({100, 50, 138, 88});
    openWith({knob});
    knob->setValue(0.3f);
    hostIdle();
    hostCalls().clear();
    click({119, 69}, kLeft | kCtrl);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(edits(), (std::vector<std::string>{"changed 6 0.5"}));  // no bracket
    hostIdle();                                                       // painted at 0.5
    click({119, 69}, kLeft | kCtrl);
    EXPECT_TRUE(edits().empty());
    // Ctrl with Shift resets a knob too.
    knob->setValue(0.9f);
    hostIdle();
    click({119, 69}, kLeft | kCtrl | kShift);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(edits(), (std::vector<std::string>{"changed 6 0.5"}));
}

TEST_F(Controls, KnobIgnoresTheRightAndMiddleButtonsAndClicksWhenNotClickable) {
    DotKnob* knob = knobAt({100, 50, 138, 88});
    openWith({knob});
    knob->setValue(0.3f);
    click({119, 69}, kRight, {{{219, 19}, kRight}});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.3f);
    EXPECT_TRUE(edits().empty());
    Canvas canvas(editor->getFrame(), &window());
    window().setButtons(kLeft);
    knob->setClickable(false);
    knob->onMouseDown(canvas, {119, 69});
    EXPECT_TRUE(edits().empty());
}

TEST_F(Controls, AltDragFollowsThePointerAroundAndSticksAtTheEndAcrossTheGap) {
    DotKnob* knob = knobAt({100, 50, 138, 88});
    openWith({knob});
    knob->setValue(0.2f);
    const Point centre{119, 69};
    auto at = [&](int dx, int dy) { return Point{centre.x + dx, centre.y + dy}; };
    // Press at the top (0.5: the value jumps there), go round to the right (5/6),
    // to the lower right (1.0), across the gap to the lower left: stays at 1.0.
    click(at(0, -19), kLeft | kAlt,
          {{at(19, 0), kLeft | kAlt},
           {at(19, 19), kLeft | kAlt},
           {at(-19, 19), kLeft | kAlt},
           {at(-19, 18), kLeft | kAlt}});
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
    const std::vector<std::string> seen = edits();
    EXPECT_EQ(seen.front(), "begin 6");
    EXPECT_EQ(seen.back(), "end 6");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "changed 6 " + valueText(5.0f / 6.0f)), seen.end());
    // From the minimum the other way: sticks at 0.0; coming back resumes.
    knob->setValue(0.0f);
    click(at(-19, 19), kLeft | kAlt,
          {{at(19, 19), kLeft | kAlt}, {at(19, 18), kLeft | kAlt}, {at(-19, 0), kLeft | kAlt}});
    EXPECT_NEAR(knob->getValue(), 1.0f / 6.0f, 1e-5f);
}

// ---- sliders --------------------------------------------------------------

class PickupSliderTest : public Controls {
protected:
    // The editor's pickup: bounds 167, 77, 370, 189 over the wall at the same place.
    PickupSlider* make() {
        return new PickupSlider({167, 77, 370, 189}, &listener, 2, picture(128), picture(138), picture(139),
                                {167, 77});
    }
};

TEST_F(PickupSliderTest, GeometryOfThePickupRunsOver180Pixels) {
    PickupSlider* slider = make();
    EXPECT_EQ(slider->getTravel(), 180);
    EXPECT_EQ(slider->getStyle(), ImageSlider::kHorizontal | ImageSlider::kFromLeft);
    EXPECT_EQ(slider->getMinimumLimit(), 0);
    EXPECT_EQ(slider->getMaximumLimit(), 203);
    EXPECT_FLOAT_EQ(slider->getZoom(), 10.0f);
    EXPECT_TRUE(slider->getFreeClick());
    EXPECT_FALSE(slider->hasOffscreen());
    slider->setValue(0.5f);
    EXPECT_EQ(slider->handleRect(), (Rect{90, 0, 113, 30}));
    openWith({slider});
    EXPECT_TRUE(slider->hasOffscreen());
}

TEST_F(PickupSliderTest, AFreeClickPutsThePickupsCentreUnderThePointer) {
    PickupSlider* slider = make();
    openWith({slider});
    for (int x : {267, 200, 177, 360}) {
        SCOPED_TRACE(x);
        click({x, 100});
        const float expected = std::min(1.0f, std::max(0.0f, float(x - 167 - 10) / 180.0f));
        EXPECT_NEAR(slider->getValue(), expected, 1e-6f);
        // Told on every pass until the new value is painted, each time with that value.
        const std::vector<std::string> seen = edits();
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen.front(), "begin 2");
        for (std::size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i], "changed 2 " + valueText(expected));
        EXPECT_EQ(seen.back(), "end 2");
    }
}

TEST_F(PickupSliderTest, AQuickClickReleasedBeforeItIsHandledStillMovesThePickup) {
    PickupSlider* slider = make();
    openWith({slider});
    window().setPointer({267, 100});
    window().setButtons(0);  // up again before the host's idle time came
    window().postButtonPress(MouseButton::Left, {267, 100});
    hostIdle();
    EXPECT_NEAR(slider->getValue(), 0.5f, 1e-6f);
}

TEST_F(PickupSliderTest, PaintsTheHandleAtItsPlaceWithTheStringsOverIt) {
    PickupSlider* slider = make();
    openWith({slider});
    slider->setValue(0.5f);
    hostIdle();
    // The handle's leading edge at 90 (its key-coloured column shows the wall), its body after it.
    EXPECT_EQ(shown(167 + 90, 77 + 10), wallPixel(167 + 90, 87));
    EXPECT_EQ(shown(167 + 91, 77 + 10), kCoil);
    EXPECT_EQ(shown(167 + 20, 77 + 10), wallPixel(187, 87));
    // The strings 17 pixels below the top, over the handle too.
    slider->setValue(0.2f);
    hostIdle();
    EXPECT_EQ(shown(167 + 45, 77 + 17 + 5), kString);
    EXPECT_EQ(shown(167 + 45, 77 + 17 + 6), kCoil);
    EXPECT_EQ(shown(167 + 20, 77 + 17 + 6), wallPixel(187, 100));
    EXPECT_EQ(shown(167 + 20, 77 + 17 + 5), kString);
}

TEST_F(PickupSliderTest, ShiftMakesTheDragTenTimesFinerFromWhereItWasPressed) {
    PickupSlider* slider = make();
    openWith({slider});
    // Grab at 0.5 (x 267), press Shift there, move 100 pixels right: 0.5 + (100 / 180) / 10.
    // The button is let go before Shift.
    click({267, 100}, kLeft, {{{267, 100}, kLeft | kShift}, {{367, 100}, kLeft | kShift}, {{367, 100}, kShift}});
    EXPECT_NEAR(slider->getValue(), 0.5f + 100.0f / 180.0f / 10.0f, 1e-5f);
}

TEST_F(PickupSliderTest, CtrlClickResetsOnlyWhenCtrlAndTheLeftButtonAreAlone) {
    PickupSlider* slider = make();
    openWith({slider});
    slider->setValue(0.1f);
    hostIdle();
    click({300, 100}, kLeft | kCtrl);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    EXPECT_EQ(edits(), (std::vector<std::string>{"changed 2 0.5"}));
    // With Shift as well it is a (fine) click where the pointer is, not a reset.
    slider->setValue(0.1f);
    hostIdle();
    click({357, 100}, kLeft | kCtrl | kShift, {{{357, 100}, kCtrl | kShift}});
    EXPECT_NEAR(slider->getValue(), 0.1f + (1.0f - 0.1f) / 10.0f, 1e-5f);
}

TEST_F(Controls, WithoutFreeClickOnlyTheHandleCanBeGrabbedAndKeepsItsOffset) {
    // A vertical slider growing from the bottom: handle 23 × 30 over 100 pixels of travel.
    auto* slider = new ImageSlider({10, 10, 40, 140}, &listener, 9, 10, 110, picture(138), picture(128), {10, 10},
                                   ImageSlider::kFromBottom);
    slider->setFreeClick(false);
    openWith({slider});
    slider->setValue(0.5f);
    hostIdle();
    EXPECT_EQ(slider->handleRect(), (Rect{0, 50, 23, 80}));
    click({20, 20});  // above the handle
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    EXPECT_TRUE(edits().empty());
    // Grabbed 5 pixels into the handle and moved 20 up: 0.2 more.
    click({20, 65}, kLeft, {{{20, 45}, kLeft}});
    EXPECT_NEAR(slider->getValue(), 0.7f, 1e-5f);
    EXPECT_EQ(edits().front(), "begin 9");
}

// ---- buttons and switches ---------------------------------------------------

TEST_F(Controls, ToggleButtonFlipsOnEveryClickAndTellsTheListenerEachTime) {
    auto* button = new ToggleButton({20, 20, 30, 30}, &listener, 36, picture(132));
    openWith({button});
    EXPECT_EQ(shown(25, 25), kOff);
    const struct {
        float before, after;
    } table[] = {{0.5f, 1.0f}, {0.7f, 1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.5f, 0.0f}};
    for (const auto& row : table) {
        button->setValue(row.before);
        click({25, 25});
        EXPECT_FLOAT_EQ(button->getValue(), row.after) << row.before;
        EXPECT_EQ(edits(), (std::vector<std::string>{"changed 36 " + valueText(row.after)}));  // no bracket
    }
    hostIdle();
    EXPECT_EQ(shown(25, 25), kOff);
    button->setValue(1.0f);
    hostIdle();
    EXPECT_EQ(shown(25, 25), kOn);
    click({25, 25}, kRight);
    EXPECT_FLOAT_EQ(button->getValue(), 1.0f);
    EXPECT_TRUE(edits().empty());
}

TEST_F(Controls, APictureLessToggleTakesClicksAndDrawsNothing) {
    auto* hotspot = new ToggleButton({20, 20, 70, 30}, &listener, 37, nullptr);
    openWith({hotspot});
    EXPECT_EQ(shown(25, 25), wallPixel(25, 25));
    click({69, 30});  // the edges count
    EXPECT_FLOAT_EQ(hotspot->getValue(), 1.0f);
    hostIdle();
    EXPECT_EQ(shown(25, 25), wallPixel(25, 25));
}

TEST_F(Controls, MomentaryPushButtonShowsPressedWhileHeldAndNotifiesOnceAfterRelease) {
    auto* button = new PushButton({280, 7, 290, 17}, &listener, 34, picture(132), true);
    openWith({button});
    window().setPointer({285, 12});
    window().setButtons(kLeft);
    window().postButtonPress(MouseButton::Left, {285, 12});
    hostIdle();
    hostIdle();  // held across idle calls, shown pressed
    const platform::Pixel during = shown(285, 12);
    const float valueDuring = button->getValue();
    EXPECT_TRUE(edits() == std::vector<std::string>{"begin 34"});
    hostCalls().insert(hostCalls().begin(), "begin 34");
    window().setButtons(0);
    window().postButtonRelease(MouseButton::Left, {285, 12});
    hostIdle();
    EXPECT_EQ(during, kOn);
    EXPECT_FLOAT_EQ(valueDuring, 1.0f);
    EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(edits(), (std::vector<std::string>{"begin 34", "changed 34 0", "end 34"}));
    hostIdle();
    EXPECT_EQ(shown(285, 12), kOff);
}

TEST_F(Controls, PushButtonThatIsNotMomentaryOnlyNotifiesInsideTheBracket) {
    auto* button = new PushButton({280, 7, 290, 17}, &listener, 35, picture(132), false);
    openWith({button});
    click({285, 12});
    EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(edits(), (std::vector<std::string>{"begin 35", "changed 35 0", "end 35"}));
}

TEST_F(Controls, StateSwitchStepsThroughItsStatesAndWrapsAfterTheLast) {
    const struct {
        int states;
        float before, after;
    } table[] = {{2, 0.0f, 1.0f}, {2, 1.0f, 0.0f}, {2, 0.5f, 1.0f}, {2, 0.6f, 0.0f}, {2, 0.4f, 1.0f},
                 {3, 0.0f, 0.5f}, {3, 0.5f, 1.0f}, {3, 1.0f, 0.0f}, {1, 1.0f, 0.0f}};
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.states) + " states from " + valueText(row.before));
        auto* latch = new StateSwitch({361, 14, 367, 20}, &listener, 26, picture(144), row.states);
        openWith({latch});
        latch->setValue(row.before);
        hostIdle();
        click({363, 16});
        EXPECT_FLOAT_EQ(latch->getValue(), row.after);
        EXPECT_EQ(edits(), (std::vector<std::string>{"begin 26", "changed 26 " + valueText(row.after), "end 26"}));
        editor->close();
    }
}

TEST_F(Controls, StateSwitchShowsTheFrameOfItsState) {
    auto* three = new StateSwitch({361, 14, 367, 20}, &listener, 26, picture(144), 3);
    openWith({three});
    EXPECT_EQ(three->getFrameHeight(), 6);
    const struct {
        float value;
        platform::Pixel colour;
    } table[] = {{0.0f, kStateColours[0]}, {0.5f, kStateColours[1]}, {0.66f, kStateColours[1]},
                 {0.68f, kStateColours[2]}, {1.0f, kStateColours[2]}};
    for (const auto& row : table) {
        three->setValue(row.value);
        hostIdle();
        EXPECT_EQ(shown(363, 16), row.colour) << row.value;
    }
    // A value past the last frame draws nothing over what was there.
    three->setValue(7.0f);
    hostIdle();
    EXPECT_EQ(shown(363, 16), kStateColours[2]);
}

// ---- about panel ----------------------------------------------------------

TEST_F(Controls, AboutPanelIsModalWhileShownAndAClickInsideClosesIt) {
    auto* about = new AboutOverlay({0, 0, 144, 38}, &listener, 28, picture(130), {16, 52, 56, 82}, {0, 0});
    DotKnob* knob = knobAt({30, 60, 68, 98}, 3);
    EditorFrame& frame = openWith({about, knob});
    click({10, 10});
    EXPECT_FLOAT_EQ(about->getValue(), 1.0f);
    EXPECT_EQ(frame.getModalWidget(), about);
    EXPECT_EQ(about->getBounds(), (Rect{16, 52, 56, 82}));
    EXPECT_EQ(shown(20, 60), kPanel);
    EXPECT_EQ(edits(), (std::vector<std::string>{"changed 28 1"}));  // no bracket
    // The knob lies partly outside the panel: clicks there do nothing now.
    click({65, 95}, kLeft, {{{165, 0}, kLeft}});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.0f);
    click({10, 10});  // the logo, outside the panel
    EXPECT_FLOAT_EQ(about->getValue(), 1.0f);
    EXPECT_TRUE(edits().empty());
    // Only the panel refreshes while it is shown.
    knob->setValue(1.0f);
    hostIdle();
    EXPECT_EQ(shown(30 + 27 + 2, 60 + 27 + 2), wallPixel(59, 89));
    click({56, 82});  // its corner counts as inside
    EXPECT_FLOAT_EQ(about->getValue(), 0.0f);
    EXPECT_EQ(frame.getModalWidget(), nullptr);
    EXPECT_EQ(about->getBounds(), (Rect{0, 0, 144, 38}));
    EXPECT_EQ(edits(), (std::vector<std::string>{"changed 28 0"}));
    // The whole editor is painted again: wall where the panel was, the knob at its new value.
    EXPECT_EQ(shown(20, 55), wallPixel(20, 55));
    EXPECT_EQ(shown(30 + 27 + 2, 60 + 27 + 2), kDotNormal);
}

TEST_F(Controls, AboutPanelThatCannotBeModalStaysHidden) {
    auto* about = new AboutOverlay({0, 0, 144, 38}, &listener, 28, picture(130), {16, 52, 56, 82}, {0, 0});
    auto* other = new ToggleButton({200, 200, 210, 210}, nullptr, 1, nullptr);
    EditorFrame& frame = openWith({about, other});
    ASSERT_TRUE(frame.setModalWidget(other));
    Canvas canvas(&frame, &window());
    window().setButtons(kLeft);
    about->onMouseDown(canvas, {10, 10});
    window().setButtons(0);
    EXPECT_FLOAT_EQ(about->getValue(), 0.0f);
    EXPECT_EQ(about->getBounds(), (Rect{0, 0, 144, 38}));
    EXPECT_TRUE(edits().empty());
    frame.setModalWidget(nullptr);
}

}  // namespace
