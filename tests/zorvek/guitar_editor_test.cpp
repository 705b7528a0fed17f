// The guitar editor linked with the instrument, on the headless window
// back-end: its layout, its pictures, the values it opens with, how it follows
// parameter changes from the user-interface thread and from other threads,
// and its life between open and close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "platform/headless_popup_menu.h"
#include "platform/headless_window.h"
#include "zorvek/editor/about_overlay.h"
#include "zorvek/editor/buttons.h"
#include "zorvek/editor/editor_frame.h"
#include "zorvek/editor/image_slider.h"
#include "zorvek/editor/lcd_text.h"
#include "zorvek/editor/picture.h"
#include "zorvek/editor/popup_selector.h"
#include "zorvek/editor/rotary_knob.h"
#include "zorvek/shell/factory_bank.h"
#include "zorvek/resources/editor_pictures.h"
#include "zorvek/shell/guitar_synth_edit.h"

namespace {

using namespace zorvek;

// What the host was told: "automate 20 0.6", "begin 33", "end 33".
std::vector<std::string> hostCalls;
// Runs inside the host's automation callback.
std::function<void()> onAutomate;

// Plays the VST host for the instrument: it logs automation and the begin and end of edits to
// hostCalls in the order they arrive and answers 1 for them. Any opcode without a case gets 0.
intptr_t recordingHost(vst::AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
    char value[32];
    switch (opcode) {
        case vst::audioMasterVersion: return 2400;
        case vst::audioMasterAutomate:
            // Six significant digits hide float noise: entry 9 of the effects is sent as 9 * (1.0f
            // / 15.0f) and is logged as "0.6".
            std::snprintf(value, sizeof value, "%.6g", double(opt));
            hostCalls.push_back("automate " + std::to_string(index) + " " + value);
            // Runs after the line is logged, so whatever the callback sets off, such as the "end"
            // of a drag when it closes the editor, stands behind the "automate" in the list.
            if (onAutomate) onAutomate();
            return 1;
        case vst::audioMasterBeginEdit: hostCalls.push_back("begin " + std::to_string(index)); return 1;
        case vst::audioMasterEndEdit: hostCalls.push_back("end " + std::to_string(index)); return 1;
        default: return 0;
    }
}

// Fills the text with blanks to the full width of a display: "PwrChords" has 9 characters and gets
// 3 blanks for a length of 12. The text must not be longer than `length`, because the subtraction
// is unsigned and would wrap.
std::string padded(const std::string& text, std::size_t length) { return text + std::string(length - text.size(), ' '); }

// Holds the instrument, its editor and the headless window and menu systems for one test. A test
// opens the editor, posts input to the last window, lets idle() handle it, then compares the
// widgets, the parameters and hostCalls. The order of the data members matters: the environment is
// set before the instrument is made, and the instrument is destroyed before the two headless
// systems.
class GuitarEditorTest : public ::testing::Test {
protected:
    // Marks a widget without a value in allValues(). It lies outside the 0 to 1 range of the
    // parameters, so it can't be mistaken for one.
    static constexpr float kNoValue = -99.0f;
    // Runs after the members are built, so the instrument already exists here. The headless
    // systems need to be in place before a test opens the window, and hostCalls is emptied because
    // it is a global that outlives each fixture.
    void SetUp() override {
        hostCalls.clear();
        platform::useWindowSystem(&windows);
        platform::usePopupMenuSystem(&menus);
        parent = windows.makeParent();
        editor = synth.guitarEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->getScale(), platform::kScale100);
    }
    // The callback goes first, since it may refer to locals of a test that has ended. The editor
    // is then closed while the headless systems are still installed; for a test that has closed it
    // already, this does nothing.
    void TearDown() override {
        onAutomate = nullptr;
        synth.dispatcher(vst::effEditClose, 0, 0, nullptr, 0.0f);
        platform::useWindowSystem(nullptr);
        platform::usePopupMenuSystem(nullptr);
    }
    // Opens the editor in the parent window, asks for a repaint of its whole area and lets one
    // idle pass handle that. A failed ASSERT in here leaves this helper but not the test that
    // called it.
    void open() {
        ASSERT_EQ(synth.dispatcher(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(parent), 0.0f), 1);
        windows.lastWindow()->postExpose({0, 0, 396, 530});
        idle();
    }
    void idle() { synth.dispatcher(vst::effEditIdle, 0, 0, nullptr, 0.0f); }
    // Turns the table's numbering from 1 into the editor's from 0: at(28), the pickup slider, is
    // getWidget(27).
    Widget* at(int number) { return editor->getWidget(number - 1); }  // numbered as the layout table
    // Null where the widget holds no value. valueOf() doesn't check for that, so it may be given
    // only the numbers of widgets that have one; allValues() does check.
    ValueWidget* control(int number) { return dynamic_cast<ValueWidget*>(at(number)); }
    float valueOf(int number) { return control(number)->getValue(); }
    // Every control's value, in layout order (−99 for the widgets without one).
    std::vector<float> allValues() {
        std::vector<float> values;
        // Walks the layout's widgets, so the size menu that the frame holds besides them isn't
        // part of the result. Widgets without a value keep their place in the list, which lets two
        // results be compared position by position.
        for (int i = 1; i <= layout::kWidgetCount; ++i) {
            ValueWidget* c = control(i);
            values.push_back(c ? c->getValue() : kNoValue);
        }
        return values;
    }
    // Whether the controls show the instrument's current values.
    void expectControlsShowTheParameters() {
        for (const layout::WidgetEntry& entry : layout::kWidgets) {
            // The table entry has no number of its own, so its index comes from its address. This
            // works because the loop takes the entries by reference; with copies the difference
            // would mean nothing.
            const auto i = std::size_t(&entry - layout::kWidgets.data());
            Widget* w = editor->getWidget(int(i));
            if (entry.kind == layout::WidgetKind::Knob || entry.kind == layout::WidgetKind::LatchSwitch ||
                entry.kind == layout::WidgetKind::PickupSlider) {
                // Exact comparison on purpose: these controls hold the parameter's value as it is,
                // without rounding it to a step. "Latch" at 0.4 still holds 0.4 although it shows
                // as off.
                EXPECT_EQ(static_cast<ValueWidget*>(w)->getValue(), synth.getParameter(entry.parameter)) << i;
            }
            if (entry.kind == layout::WidgetKind::Led || entry.kind == layout::WidgetKind::Hotspot) {
                // LEDs and hotspots stand for one entry of a list, not for the whole range. The
                // parameter is turned into the index of the chosen entry, and a widget is lit when
                // its own entry has that index.
                const int chosen = choiceIndex(synth.getParameter(entry.parameter),
                                               kParameters[entry.parameter].choiceCount);
                const bool lit = entry.entry == chosen;
                EXPECT_EQ(static_cast<ValueWidget*>(w)->getValue(), lit ? 1.0f : 0.0f) << i;
                if (entry.kind == layout::WidgetKind::Hotspot) {
                    // The hotspot of the chosen entry takes no clicks, while the others of its
                    // list do. A change of the parameter must therefore update the clickable state
                    // along with the light.
                    EXPECT_EQ(w->isClickable(), !lit) << i;
                }
            }
        }
    }

    // A click of the user, handled at the next idle.
    void click(Point where, platform::MouseButton button = platform::MouseButton::Left) {
        // The headless window keeps the pointer and button state apart from its events. Both are
        // set before the press is posted, so that code which asks the window during the event
        // finds the button down at the right place.
        platform::HeadlessWindow& window = *windows.lastWindow();
        window.setPointer(where);
        window.setButtons(button == platform::MouseButton::Left ? platform::kLeftButton : platform::kRightButton);
        window.postButtonPress(button, where);
        idle();
        // The button goes up after the idle pass, as a change of state without a release event. A
        // test that needs a drag to last sets the window up itself instead of calling this.
        window.setButtons(0);
    }
    LcdText* display(int number) { return dynamic_cast<LcdText*>(at(number)); }
    HiddenSelector* menu(int number) { return dynamic_cast<HiddenSelector*>(at(number)); }

    // Declared ahead of the instrument, so the window system is still alive while the instrument
    // and its editor are destroyed.
    platform::HeadlessWindowSystem windows;
    platform::HeadlessPopupMenus menus;
    platform::NativeWindow parent = 0;
    // These tests see the editor at 100 %, the size of its layout table, whatever the desktop
    // or the user's settings say: set before the instrument makes its editor.
    struct AtOneHundredPercent {
        // Runs for each test, but the statics make one settings folder per process, which the
        // tests in that process share. The array must be writable, as mkdtemp puts the final name
        // into it. If no folder can be made, XDG_CONFIG_HOME stays as it was.
        AtOneHundredPercent() {
            static char folder[] = "/tmp/zorvek-editor-test-XXXXXX";
            static const bool made = mkdtemp(folder) != nullptr;
            if (made) setenv("XDG_CONFIG_HOME", folder, 1);
            setenv("VOSK_UI_SCALE", "1", 1);
        }
    } environment;
    // Must stay below `environment`: members are initialised in the order of their declaration,
    // and the editor made here takes its scale from those variables.
    GuitarSynthEdit synth{recordingHost};
    GuitarEditor* editor = nullptr;
};

// Covers the time between creating the instrument and opening its window: the editor and its size
// are there already, the frame and the pictures aren't.
TEST_F(GuitarEditorTest, IsTheInstrumentsEditorFromTheStart) {
    EXPECT_FALSE(synth.editorFailed);
    EXPECT_NE(synth.getEditor(), nullptr);  // the editor's VST face
    EXPECT_EQ(synth.getAeffect()->flags, 0x111);
    vst::ERect* rect = nullptr;
    // The size has to be known before the open, since a host makes its window to fit it first.
    ASSERT_EQ(synth.dispatcher(vst::effEditGetRect, 0, 0, &rect, 0.0f), 1);
    EXPECT_EQ(rect->right - rect->left, 396);
    EXPECT_EQ(rect->bottom - rect->top, 530);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->getPicture(128), nullptr);  // pictures are loaded when the editor opens
    // Requests before the first open do nothing harmful.
    idle();
    editor->setParameter(3, 0.5f);
    synth.setIndicator(-1, 1.0f);
    synth.dispatcher(vst::effEditClose, 0, 0, nullptr, 0.0f);
}

TEST_F(GuitarEditorTest, WidgetsFollowTheLayoutTable) {
    open();
    ASSERT_NE(editor->getFrame(), nullptr);
    // Counts the frame's children, not the table's entries; a widget added to the frame alone
    // changes this number and not kWidgetCount.
    EXPECT_EQ(editor->getFrame()->widgetCount(), 64);  // the layout's 63 and the size menu over the logo
    struct Row {
        int number;
        const std::type_info& type;
        Rect bounds;
        int tag;
    };
    // A selection from the table, mostly the first and last of each group. In a list, an LED and
    // its hotspot are neighbours with the same left edge: 8 is the 10 pixels wide lamp, 9 the 50
    // pixels wide area that takes the click.
    const Row rows[] = {
        {1, typeid(AboutOverlay), {0, 0, 144, 38}, 28},
        {3, typeid(HiddenSelector), {160, 17, 260, 25}, 24},
        {4, typeid(PushButton), {280, 7, 295, 21}, 34},
        {5, typeid(PushButton), {280, 21, 295, 35}, 35},
        {6, typeid(DotKnob), {311, 5, 342, 36}, 25},
        {7, typeid(StateSwitch), {361, 14, 379, 32}, 26},
        {8, typeid(ToggleButton), {3, 87, 13, 97}, 36},
        {9, typeid(ToggleButton), {3, 87, 53, 97}, 36},
        {21, typeid(ToggleButton), {3, 159, 53, 169}, 42},
        {22, typeid(ToggleButton), {61, 87, 71, 97}, 51},
        {27, typeid(ToggleButton), {61, 111, 111, 121}, 53},
        {28, typeid(PickupSlider), {167, 77, 370, 189}, 2},
        {29, typeid(DotKnob), {126, 244, 164, 282}, 3},
        {34, typeid(DotKnob), {284, 182, 309, 207}, 8},
        {35, typeid(DotKnob), {343, 195, 368, 220}, 9},
        {36, typeid(ToggleButton), {20, 348, 30, 358}, 43},
        {43, typeid(ToggleButton), {20, 384, 70, 394}, 46},
        {44, typeid(ToggleButton), {75, 348, 85, 358}, 47},
        {51, typeid(ToggleButton), {75, 384, 125, 394}, 50},
        {52, typeid(DotKnob), {123, 338, 160, 374}, 13},
        {57, typeid(DotKnob), {333, 338, 370, 374}, 18},
        {59, typeid(HiddenSelector), {113, 499, 256, 507}, 20},
        {60, typeid(PushButton), {279, 490, 294, 504}, 32},
        {61, typeid(PushButton), {279, 504, 294, 518}, 33},
        {62, typeid(DotKnob), {305, 491, 329, 515}, 21},
        {63, typeid(DotKnob), {342, 491, 366, 515}, 22},
    };
    for (const Row& row : rows) {
        Widget* w = at(row.number);
        ASSERT_NE(w, nullptr) << row.number;
        EXPECT_EQ(editor->getFrame()->widgetAt(row.number - 1), w) << row.number;
        // Compares the exact dynamic type, so a class derived from the expected one fails here,
        // where a dynamic_cast would accept it.
        EXPECT_EQ(typeid(*w), row.type) << row.number;
        EXPECT_EQ(w->getBounds(), row.bounds) << row.number;
        EXPECT_EQ(static_cast<ValueWidget*>(w)->getTag(), row.tag) << row.number;
    }
    // LEDs show their picture and take no click; the hotspots over them have no picture and do.
    for (int number = 8; number <= 21; number += 2) {
        // Steps by two through the seven pairs of the first list: 8, 10 and so on to 20 are the
        // LEDs, and `number + 1` is the hotspot of each.
        EXPECT_FALSE(at(number)->isClickable()) << number;
        EXPECT_EQ(control(number)->getBackground(), editor->getPicture(132)) << number;
        EXPECT_EQ(control(number + 1)->getBackground(), nullptr) << number;
    }
    // Knob faces are cut from the face picture at the knob's own place.
    auto* formant = static_cast<DotKnob*>(at(29));
    EXPECT_EQ(formant->getBackground(), editor->getPicture(128));
    EXPECT_EQ(formant->getHandlePicture(), editor->getPicture(136));
    // The offset equals the left and top of the knob's bounds in the table. A knob that is moved
    // needs both changed, or it would draw a piece of the face from elsewhere.
    EXPECT_EQ(formant->getBackgroundOffset(), (Point{126, 244}));
    EXPECT_EQ(static_cast<DotKnob*>(at(52))->getHandlePicture(), editor->getPicture(137));
    EXPECT_EQ(static_cast<PushButton*>(at(4))->getBackground(), editor->getPicture(142));
    EXPECT_TRUE(static_cast<PushButton*>(at(60))->isMomentary());
    EXPECT_EQ(static_cast<StateSwitch*>(at(7))->getStateCount(), 2);
    // Open, it covers 364 × 226 pixels, the size of picture 130, and not the 144 × 38 of the logo
    // that it lies on.
    EXPECT_EQ(static_cast<AboutOverlay*>(at(1))->getOpenBounds(), (Rect{16, 52, 380, 278}));
    // The displays lie under their menus, which draw nothing and take the clicks.
    for (int number : {2, 58}) {
        // Stops the test if the widget is no LcdText, since the lines below use the pointer.
        // `number + 1` is the menu that belongs to the display and shares its bounds.
        ASSERT_NE(display(number), nullptr) << number;
        EXPECT_EQ(display(number)->getBounds(), at(number + 1)->getBounds());
        EXPECT_EQ(display(number)->getCellWidth(), 8);
        EXPECT_EQ(display(number)->getCellHeight(), 8);
        EXPECT_EQ(menu(number + 1)->getStyle(), PopupSelector::kCheckCurrent);
    }
    // These counts are the lengths to which the other tests pad the texts they expect.
    EXPECT_EQ(display(2)->getCharacterCount(), 12);
    EXPECT_EQ(display(58)->getCharacterCount(), 20);
}

// Each choice is checked in both places that show it: the text of the display and the current
// entry of the menu over it. One parameter change has to move the two together.
TEST_F(GuitarEditorTest, DisplaysShowTheChoicesAndTheirMenusListThem) {
    open();
    EXPECT_EQ(display(2)->getText(), padded("PwrChords", 12));
    EXPECT_EQ(display(58)->getText(), padded("Dry", 20));
    const std::vector<std::string> modes = {"None", "AutoChords", "PwrChords", "Strumming", "Solo fixed",
                                            "Solo dynamic"};
    const std::vector<std::string> effects = {
        "Dry",        "AMP:Phaser",  "AMP:Tremolo", "AMP:WahWah", "AMP:WahWah LFO", "AMP:Ringmod",
        "AMP:Fuzz Box", "AMP:Harmonizer", "AMP:Talkbox", "MST:Chorus", "MST:Flanger", "MST:Phaser",
        "MST:Leslie", "MST:Tremolo", "MST:Dub Delay", "MST:Multitap"};
    for (const auto& [number, list] : {std::pair{3, modes}, std::pair{59, effects}}) {
        // An ASSERT, because the loop below relies on both lists having the same length.
        ASSERT_EQ(menu(number)->getEntryCount(), int(list.size())) << number;
        for (int k = 0; k < int(list.size()); ++k) {
            std::string text;
            EXPECT_TRUE(menu(number)->getEntry(k, text));
            EXPECT_EQ(text, list[std::size_t(k)]) << number;
        }
    }
    EXPECT_EQ(menu(3)->getCurrent(), 2);
    EXPECT_EQ(menu(59)->getCurrent(), 0);
    // The effects have 16 entries, so the value is the index divided by 15: 0.6 * 15 = 9,
    // "MST:Chorus". For the six play modes 1.0 is the last index, 5.
    synth.setParameter(kFx, 0.6f);
    synth.setParameter(kAid, 1.0f);
    EXPECT_EQ(display(58)->getText(), padded("MST:Chorus", 20));
    EXPECT_EQ(menu(59)->getCurrent(), 9);
    EXPECT_EQ(display(2)->getText(), padded("Solo dynamic", 12));
    EXPECT_EQ(menu(3)->getCurrent(), 5);
    // A shorter text leaves nothing of the longer one.
    synth.setParameter(kAid, 0.0f);
    EXPECT_EQ(display(2)->getText(), padded("None", 12));
}

// A menu choice reaches the host as a single "automate", without the "begin" and "end" that a drag
// or a click on a switch sends around its change.
TEST_F(GuitarEditorTest, AChoiceFromAMenuChangesItsParameterWithoutABracket) {
    open();
    const Point onEffect{150, 503};
    // The answer is laid down before the click, because the menu opens and is answered within the
    // idle pass that click() runs.
    menus.script({platform::HeadlessPopupMenus::choose(9)});
    click(onEffect, platform::MouseButton::Right);
    ASSERT_NE(menus.last(), nullptr);
    // The menu is asked for in screen coordinates. Less the window's origin, its top is at 507,
    // the bottom edge of widget 59.
    EXPECT_EQ(menus.last()->request.position.y - windows.lastWindow()->screenOrigin().y, 507);  // below the display
    EXPECT_TRUE(menus.last()->menu.items[0].checked);  // "Dry", the current entry
    EXPECT_EQ(hostCalls, std::vector<std::string>{"automate 20 0.6"});
    // Written as index times step, the way the value is formed, because the comparison is exact; a
    // literal 0.6f might differ in its last bit.
    EXPECT_EQ(synth.getParameter(kFx), 9 * (1.0f / 15.0f));
    EXPECT_EQ(display(58)->getText(), padded("MST:Chorus", 20));
    EXPECT_EQ(menu(59)->getCurrent(), 9);
    // Cancelled: nothing changes.
    hostCalls.clear();
    menus.script({platform::HeadlessPopupMenus::key(platform::MenuKey::Escape)});
    click({200, 20});
    // Two menus so far, counting the first choice. This shows that the click did open a menu, so
    // the empty hostCalls below comes from the cancel and not from a missed click.
    EXPECT_EQ(menus.shown().size(), 2u);
    EXPECT_TRUE(hostCalls.empty());
    EXPECT_EQ(display(2)->getText(), padded("PwrChords", 12));
    // The play modes the same way, with the left button.
    menus.script({platform::HeadlessPopupMenus::choose(4)});
    click({200, 20});
    // Entry 4 of six is 4 / 5 = 0.8. The list holds just this line because it was cleared before
    // the cancelled menu, which added nothing.
    EXPECT_EQ(hostCalls, std::vector<std::string>{"automate 24 0.8"});
    EXPECT_EQ(display(2)->getText(), padded("Solo fixed", 12));
}

TEST_F(GuitarEditorTest, LoadsItsSeventeenPicturesWithTheMagentaKey) {
    open();
    struct Size {
        int number, width, height;
    };
    // Some pictures are twice as high as the widget they belong to, with room for two states: 132
    // is 10 × 20 for an LED of 10 × 10, and 142 is 15 × 28 for a button of 15 × 14.
    const Size sizes[] = {{128, 396, 530}, {129, 128, 48}, {130, 364, 226}, {131, 72, 10}, {132, 10, 20},
                          {133, 10, 20},   {134, 10, 20},  {135, 10, 20},   {136, 5, 10},  {137, 5, 10},
                          {138, 23, 112},  {139, 213, 74}, {140, 15, 28},   {141, 15, 28}, {142, 15, 28},
                          {143, 15, 28},   {144, 18, 36}};
    for (const Size& s : sizes) {
        Picture* p = editor->getPicture(s.number);
        ASSERT_NE(p, nullptr) << s.number;
        EXPECT_EQ(p->getWidth(), s.width) << s.number;
        EXPECT_EQ(p->getHeight(), s.height) << s.number;
        EXPECT_EQ(p->getTransparentColour(), platform::kMagenta) << s.number;
    }
    EXPECT_EQ(editor->getFaceWidth(), 396);
    EXPECT_EQ(editor->getFaceHeight(), 530);
    EXPECT_EQ(editor->getFrame()->getBackgroundPicture(), editor->getPicture(128));
}

TEST_F(GuitarEditorTest, OpensWithTheCurrentProgramsValues) {
    open();
    expectControlsShowTheParameters();
    // Exact values of the first program. A change to that program in the factory bank has to be
    // followed here and in the four lamps below.
    EXPECT_EQ(valueOf(28), 0.1222f);                           // the pickup
    EXPECT_EQ(valueOf(8), 1.0f);                               // "Noise"
    EXPECT_EQ(valueOf(24), 1.0f);                              // "Single"
    EXPECT_EQ(valueOf(38), 1.0f);                              // "Valvue"
    EXPECT_EQ(valueOf(46), 1.0f);                              // "British"
    EXPECT_FALSE(static_cast<AboutOverlay*>(at(1))->isShown());
    // Another program, closed and opened again: built anew from it.
    synth.dispatcher(vst::effEditClose, 0, 0, nullptr, 0.0f);
    // Closing drops the pictures too, so the program change below meets an editor with nothing to
    // update, and the second open has to read it all from the instrument.
    EXPECT_EQ(editor->getPicture(128), nullptr);
    synth.setProgram(1);
    open();
    expectControlsShowTheParameters();
    EXPECT_EQ(valueOf(50), 1.0f);  // "StaX"
}

// The changes are made on the thread that opened the editor, so they show at once and no idle pass
// is needed before the checks.
TEST_F(GuitarEditorTest, ParameterChangesMoveTheBoundControls) {
    open();
    synth.setParameter(kPlugType, 2 * (1.0f / 6.0f));
    synth.setParameter(kDrive, 0.75f);
    synth.setParameter(kPickupPos, 0.5f);
    synth.setParameter(kLatch, 0.4f);
    expectControlsShowTheParameters();
    // The switch keeps the value 0.4, as the check above has just shown, and turns it into one of
    // two states for drawing alone. 0.6 lies on the other side of the threshold.
    EXPECT_EQ(static_cast<StateSwitch*>(at(7))->shownState(), 0);  // "Latch" at 0.4 is off
    synth.setParameter(kLatch, 0.6f);
    EXPECT_EQ(static_cast<StateSwitch*>(at(7))->shownState(), 1);
    // The parameters without a control, and indices beyond the table, change nothing.
    const std::vector<float> before = allValues();
    for (int index : {10, 11, 23, 27, 28, 40, -1}) synth.setParameter(index, 0.9f);
    EXPECT_EQ(allValues(), before);
    // A value beyond the end is kept at the end: the last entry ("Bandpass") lights.
    synth.setParameter(kAmpType, 1.5f);
    // Numbers 36 to 43 are the four pairs of LED and hotspot of this list. The lit pair is 42 and
    // 43, so 1.5 counts as the last entry and doesn't leave the list dark.
    for (int number = 36; number <= 43; ++number) EXPECT_EQ(valueOf(number), number >= 42 ? 1.0f : 0.0f) << number;
}

TEST_F(GuitarEditorTest, ChangesFromAnotherThreadTouchNoWidgetUntilTheNextIdle) {
    open();
    const std::vector<float> before = allValues();
    std::thread audio([&] { synth.setProgram(1); });  // as a MIDI program change does
    // Joined before anything is read, so the test has no race of its own. What counts is that the
    // call came from a thread other than the one that runs the editor.
    audio.join();
    EXPECT_EQ(allValues(), before);
    // The idle call carries the waiting changes over to the widgets, on the thread that owns them.
    idle();
    expectControlsShowTheParameters();
    EXPECT_EQ(valueOf(50), 1.0f);  // "StaX"
    EXPECT_EQ(display(58)->getText(), padded("MST:Chorus", 20));
    EXPECT_EQ(menu(59)->getCurrent(), 9);
    // Changes while closed are not kept for the next open; that open reads the values afresh.
    synth.dispatcher(vst::effEditClose, 0, 0, nullptr, 0.0f);
    std::thread late([&] { synth.setProgram(0); });
    late.join();
    open();
    expectControlsShowTheParameters();
}

TEST_F(GuitarEditorTest, ClosingReleasesTheWindowWidgetsAndPictures) {
    open();
    Picture* face = editor->getPicture(128);
    // Adds a reference of the test's own, without which the pointer would dangle after the close.
    // It is also why the count below has to come down to exactly 1.
    face->retain();  // kept alive to see the editor let go of it
    const int usesWhileOpen = face->useCount();
    synth.dispatcher(vst::effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_FALSE(editor->isOpened());
    EXPECT_EQ(editor->getWidget(0), nullptr);
    EXPECT_TRUE(windows.windows().empty());
    EXPECT_EQ(face->useCount(), 1);
    EXPECT_GT(usesWhileOpen, 2);  // the editor's, the frame's, the knobs' and the slider's
    face->release();
    synth.dispatcher(vst::effEditClose, 0, 0, nullptr, 0.0f);  // closing twice does nothing
    // Calls a host may still make after the close. They come while there is no frame and no
    // widget, and the instrument has to take them without reaching for either.
    synth.setParameter(kDrive, 0.1f);
    synth.setIndicator(-1, 0.0f);
    idle();
}

// Closes the editor in the middle of a drag in two ways: between two events, and from inside the
// host callback that the drag itself has caused. In both, the host must get the "end" for the
// "begin" it was sent.
TEST_F(GuitarEditorTest, AHostThatClosesTheEditorDuringADragEndsTheBracketAndClosesIt) {
    for (const bool fromItsCallback : {false, true}) {
        SCOPED_TRACE(fromItsCallback);
        open();
        hostCalls.clear();
        // Inside the "Timing" knob, whose bounds are 311 to 342 across and 5 to 36 down.
        const Point onTiming{326, 20};
        platform::HeadlessWindow& window = *windows.lastWindow();
        window.setPointer(onTiming);
        // The button stays down after the idle pass, unlike in click(), so the knob goes on
        // following the mouse.
        window.setButtons(platform::kLeftButton);
        window.postButtonPress(platform::MouseButton::Left, onTiming);
        idle();
        ASSERT_NE(editor->getFrame(), nullptr);
        EXPECT_NE(editor->getFrame()->getMouseFollower(), nullptr);
        int closes = 0;
        if (fromItsCallback) {
            // The host closes the editor while it hears of the drag's change.
            onAutomate = [&] {
                ++closes;
                synth.dispatcher(vst::effEditClose, 0, 0, nullptr, 0.0f);
                // The close was asked for from within the frame's own handling of the motion
                // event, with its calls still on the stack. Destroying the frame here would pull
                // it from under them, so it goes later, before idle() returns.
                EXPECT_NE(editor->getFrame(), nullptr) << "the frame stays while its event is handled";
                EXPECT_FALSE(editor->isOpened());
                synth.setParameter(kTiming, 0.9f);  // shows on no widget now
            };
            // Thirty pixels to the right change the knob's value. That makes the editor automate
            // the parameter, and with it runs the callback above.
            window.postPointerMotion({onTiming.x + 30, onTiming.y});
            idle();
        } else {
            ++closes;
            synth.dispatcher(vst::effEditClose, 0, 0, nullptr, 0.0f);
        }
        // The callback holds a reference to `closes`, which ends with this round of the loop.
        onAutomate = nullptr;
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(editor->getFrame(), nullptr);
        EXPECT_EQ(editor->getWidget(0), nullptr);
        EXPECT_EQ(editor->getPicture(128), nullptr);
        EXPECT_TRUE(windows.windows().empty());
        ASSERT_FALSE(hostCalls.empty());
        EXPECT_EQ(hostCalls.front(), "begin " + std::to_string(kTiming));
        // "end" is the last line in both rounds; with the close in the callback, the "automate"
        // lies between it and "begin".
        EXPECT_EQ(hostCalls.back(), "end " + std::to_string(kTiming));  // the gesture is closed
    }
    // A third open after both ways of closing: no leftover of a broken drag may keep the editor
    // from coming up again.
    open();
    EXPECT_TRUE(editor->isOpened());
    expectControlsShowTheParameters();
}

// open() itself expects the answer 1 both times, so a second request from the host counts as a
// success although it adds no window.
TEST_F(GuitarEditorTest, OpeningTwiceKeepsOneWindow) {
    open();
    open();
    EXPECT_EQ(windows.windows().size(), 1u);
    expectControlsShowTheParameters();
}

}  // namespace

// The editor as another plug-in format hosts it: through its handler alone, no VST object.
class RecordingHandler : public GuitarEditorHandler {
public:
    // Not checked for range: the index has to be that of a parameter, from 0 up to kParameterCount
    // - 1.
    float parameterValue(int index) override { return values[std::size_t(index)]; }
    void parameterDisplay(int index, char* text, int size) override {
        // A text that no real parameter would give, so a display showing it must have got it from
        // this handler. snprintf cuts it to `size`, the end mark included.
        std::snprintf(text, std::size_t(size), "shown %d", index);
    }
    void valueChanged(int tag, float controlValue) override {
        char value[32];
        std::snprintf(value, sizeof value, "%.6g", double(controlValue));
        calls.push_back("value " + std::to_string(tag) + " " + value);
    }
    void beginEdit(int tag) override { calls.push_back("begin " + std::to_string(tag)); }
    void endEdit(int tag) override { calls.push_back("end " + std::to_string(tag)); }
    int32_t programKey(int virtualKey) override {
        // Logged like the other calls; the 1 returned below is what onKeyDown hands back to its
        // caller for this key.
        calls.push_back("key " + std::to_string(virtualKey));
        return 1;
    }

    std::array<float, kParameterCount> values{};
    std::vector<std::string> calls;
};

TEST(GuitarEditorAlone, ShowsItsHandlersValuesAndSendsItTheUsersChanges) {
    platform::HeadlessWindowSystem windows;
    platform::useWindowSystem(&windows);
    RecordingHandler handler;
    for (int i = 0; i < kParameterCount; ++i) handler.values[std::size_t(i)] = 0.25f;
    {
        // Lives in a block of its own, so the editor is destroyed before the window system is
        // taken away at the end of the test. The handler is declared outside the block and
        // outlives it.
        GuitarEditor editor(handler, editorPictures());
        EXPECT_EQ(editor.getRect(), (Rect{0, 0, 396, 530}));
        ASSERT_TRUE(editor.open(reinterpret_cast<void*>(windows.makeParent())));
        windows.lastWindow()->postExpose({0, 0, 396, 530});
        editor.idle();
        int knob = -1, display = -1;
        for (int i = 0; i < layout::kWidgetCount; ++i) {
            const layout::WidgetEntry& entry = layout::kWidgets[std::size_t(i)];
            // Takes the first knob and the first display in the table instead of fixed numbers, so
            // the test doesn't depend on where they stand. -1 means none was found, which the
            // ASSERTs below catch.
            if (knob < 0 && entry.kind == layout::WidgetKind::Knob) knob = i;
            if (display < 0 && entry.kind == layout::WidgetKind::Display) display = i;
        }
        ASSERT_GE(knob, 0);
        ASSERT_GE(display, 0);
        EXPECT_EQ(static_cast<ValueWidget*>(editor.getWidget(knob))->getValue(), 0.25f);
        const int shownParameter = layout::kWidgets[std::size_t(display)].parameter;
        // rfind with position 0 looks at the start of the text alone, and a result of 0 means it
        // begins with the expected words. The blanks that fill up the display may follow.
        EXPECT_EQ(dynamic_cast<LcdText*>(editor.getWidget(display))->getText().rfind(
                      "shown " + std::to_string(shownParameter), 0),
                  0u);

        // A click on the "Latch" switch: one change in its bracket.
        for (int i = 0; i < layout::kWidgetCount; ++i) {
            const layout::WidgetEntry& entry = layout::kWidgets[std::size_t(i)];
            if (entry.kind != layout::WidgetKind::LatchSwitch) continue;
            const Point centre{(entry.bounds.left + entry.bounds.right) / 2,
                               (entry.bounds.top + entry.bounds.bottom) / 2};
            windows.lastWindow()->setPointer(centre);
            windows.lastWindow()->setButtons(platform::kLeftButton);
            windows.lastWindow()->postButtonPress(platform::MouseButton::Left, centre);
            editor.idle();
            windows.lastWindow()->setButtons(0);
            // A second pass with the button up, so the editor sees the release before the calls
            // are compared.
            editor.idle();
            const std::string tag = std::to_string(entry.tag);
            // Compares the whole list, so it also shows that opening and painting the editor sent
            // the handler nothing. The switch starts at 0.25, which is off, and one click takes it
            // to 1.
            EXPECT_EQ(handler.calls, (std::vector<std::string>{"begin " + tag, "value " + tag + " 1", "end " + tag}));
        }
        // A key goes to the handler as its virtual code, here 13 for the right arrow, and doesn't
        // change a parameter through the editor.
        KeyCode right{0, kKeyRight, 0};
        EXPECT_EQ(editor.onKeyDown(right), 1);
        EXPECT_EQ(handler.calls.back(), "key 13");
        editor.close();
    }
    platform::useWindowSystem(nullptr);
}
