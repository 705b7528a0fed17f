// The guitar editor's fixed layout: its 17 pictures and its 63 widgets in
// the order they are made and added to the frame (later ones lie on top),
// with their bounds in window pixels, tags, the parameters they show and the
// pictures they draw from. Plain constants: any thread.
#pragma once

#include <array>

#include "platform/geometry.h"
#include "zorvek/engine/parameters.h"

// Only plain geometry and the parameter table: the picture generator builds its
// artwork around this table without the plug-in's VST layer.
namespace zorvek::layout {

using platform::Point;
using platform::Rect;

constexpr int kEditorWidth = 396;
constexpr int kEditorHeight = 530;

// The pictures, loaded in this order when the editor opens.
enum PictureNumber : int {
    kFacePicture = 128,    // the whole editor face: background, knob faces, slider background
    kFontPicture,          // the displays' font: 16 × 6 cells of 8 × 8, codes 32 to 127
    kAboutPicture,         // the about panel
    kBodyPatchPicture,     // a plain patch of the body colour (no widget uses it)
    kGreenLedPicture,      // plug-type list
    kOrangeLedPicture,     // pickup-type list
    kRedLedPicture,        // amplifier-type list
    kVioletLedPicture,     // cabinet list
    kGuitarDotPicture,     // "Timing" and the guitar knobs
    kAmpDotPicture,        // the amplifier and effect knobs
    kPickupPicture,        // the slider's handle
    kStringsPicture,       // the strings over the pickup
    kGreyStepUpPicture,    // previous effect
    kGreyStepDownPicture,  // next effect
    kBodyStepUpPicture,    // previous play mode
    kBodyStepDownPicture,  // next play mode
    kLatchPicture,         // "Latch"
};
constexpr int kFirstPicture = kFacePicture;
constexpr int kPictureCount = kLatchPicture - kFacePicture + 1;
constexpr int kNoPicture = 0;

enum class WidgetKind {
    About,         // AboutOverlay
    Display,       // LcdText showing a choice parameter
    Menu,          // HiddenSelector over the display, listing the choice's entries
    StepButton,    // momentary PushButton stepping a choice parameter
    Knob,          // DotKnob; its face is picture 128 at the knob's top-left
    LatchSwitch,   // StateSwitch of two states
    Led,           // ToggleButton with an LED picture, not clickable
    Hotspot,       // ToggleButton without a picture over an LED and its label; takes the click
    PickupSlider,  // PickupSlider with the strings over it
};

constexpr int kNoTag = -1;
constexpr int kNoParameter = -1;
constexpr int kAboutTag = 28;
constexpr int kPreviousEffectTag = 32;
constexpr int kNextEffectTag = 33;
constexpr int kPreviousModeTag = 34;
constexpr int kNextModeTag = 35;

struct WidgetEntry {
    WidgetKind kind;
    Rect bounds;
    int tag;        // what the value-change handler acts on; kNoTag for the displays
    int parameter;  // the parameter the widget shows; kNoParameter for the about panel and the step buttons
    int entry;      // LEDs and hotspots: the list entry; otherwise 0
    int picture;    // LED, button, dot, handle, font or panel; kNoPicture for the hotspots
};

// The about panel opens over the guitar; its picture is shown from its top-left.
constexpr Rect kAboutOpenBounds{16, 52, 380, 278};
constexpr Point kAboutPictureOffset{0, 0};

// The displays of the two choices, each with its menu over it: the characters
// shown (texts are padded to this), pixels between cells (the 8-pixel cells
// overlap by one) and between lines.
struct ChoiceDisplay {
    int parameter;
    int characters;
};
constexpr std::array<ChoiceDisplay, 2> kDisplays{{{kAid, 12}, {kFx, 20}}};
constexpr int kDisplayCharacterSpacing = -1;
constexpr int kDisplayLineSpacing = 1;
// The menus check their current entry.
constexpr int kMenuStyle = 0x400;

// The pickup: its background is cut from the face at the slider's own place.
constexpr Point kPickupBackgroundOffset{167, 77};

// A list of lit entries: pairs of LED and hotspot, entry k 12 pixels below entry k − 1.
struct ChoiceList {
    int parameter;
    int firstTag;
    int count;
    int ledLeft;
    int top;
    int hotspotRight;
    int ledPicture;
};
constexpr int kListPitch = 12;
constexpr int kLedSize = 10;
constexpr ChoiceList kPlugTypeList{kPlugType, 36, kPlugTypeCount, 3, 87, 53, kGreenLedPicture};
constexpr ChoiceList kPickupTypeList{kPickupType, 51, kPickupTypeCount, 61, 87, 111, kOrangeLedPicture};
constexpr ChoiceList kAmpTypeList{kAmpType, 43, kAmpTypeCount, 20, 348, 70, kRedLedPicture};
constexpr ChoiceList kCabTypeList{kCabType, 47, kCabTypeCount, 75, 348, 125, kVioletLedPicture};
constexpr std::array<ChoiceList, 4> kLists{kPlugTypeList, kPickupTypeList, kAmpTypeList, kCabTypeList};

constexpr int kWidgetCount = 63;

namespace detail {

struct Builder {
    std::array<WidgetEntry, kWidgetCount> entries{};
    int count = 0;

    constexpr void add(WidgetKind kind, Rect bounds, int tag, int parameter, int picture, int entry = 0) {
        entries[count++] = {kind, bounds, tag, parameter, entry, picture};
    }
    constexpr void knob(Rect bounds, int parameter, int dot) {
        add(WidgetKind::Knob, bounds, parameter, parameter, dot);
    }
    constexpr void list(const ChoiceList& l) {
        for (int k = 0; k < l.count; ++k) {
            const int top = l.top + kListPitch * k, bottom = top + kLedSize;
            add(WidgetKind::Led, {l.ledLeft, top, l.ledLeft + kLedSize, bottom}, l.firstTag + k, l.parameter,
                l.ledPicture, k);
            add(WidgetKind::Hotspot, {l.ledLeft, top, l.hotspotRight, bottom}, l.firstTag + k, l.parameter,
                kNoPicture, k);
        }
    }
};

constexpr std::array<WidgetEntry, kWidgetCount> makeLayout() {
    Builder b;
    b.add(WidgetKind::About, {0, 0, 144, 38}, kAboutTag, kNoParameter, kAboutPicture);
    b.add(WidgetKind::Display, {160, 17, 260, 25}, kNoTag, kAid, kFontPicture);
    b.add(WidgetKind::Menu, {160, 17, 260, 25}, kAid, kAid, kNoPicture);
    b.add(WidgetKind::StepButton, {280, 7, 295, 21}, kPreviousModeTag, kNoParameter, kBodyStepUpPicture);
    b.add(WidgetKind::StepButton, {280, 21, 295, 35}, kNextModeTag, kNoParameter, kBodyStepDownPicture);
    b.knob({311, 5, 342, 36}, kTiming, kGuitarDotPicture);
    b.add(WidgetKind::LatchSwitch, {361, 14, 379, 32}, kLatch, kLatch, kLatchPicture);
    b.list(kPlugTypeList);
    b.list(kPickupTypeList);
    b.add(WidgetKind::PickupSlider, {167, 77, 370, 189}, kPickupPos, kPickupPos, kPickupPicture);
    b.knob({126, 244, 164, 282}, kFormant, kGuitarDotPicture);
    b.knob({164, 216, 202, 254}, kSlapLevel, kGuitarDotPicture);
    b.knob({205, 195, 243, 233}, kFretLevel, kGuitarDotPicture);
    b.knob({250, 192, 288, 230}, kHarmonic, kGuitarDotPicture);
    b.knob({310, 205, 348, 243}, kDamp, kGuitarDotPicture);
    b.knob({284, 182, 309, 207}, kVelVScale, kGuitarDotPicture);
    b.knob({343, 195, 368, 220}, kVelDScale, kGuitarDotPicture);
    b.list(kAmpTypeList);
    b.list(kCabTypeList);
    constexpr int kAmpKnobPitch = 42;
    for (int k = 0; k < 6; ++k)
        b.knob({123 + kAmpKnobPitch * k, 338, 160 + kAmpKnobPitch * k, 374}, kDrive + k, kAmpDotPicture);
    b.add(WidgetKind::Display, {113, 499, 256, 507}, kNoTag, kFx, kFontPicture);
    b.add(WidgetKind::Menu, {113, 499, 256, 507}, kFx, kFx, kNoPicture);
    b.add(WidgetKind::StepButton, {279, 490, 294, 504}, kPreviousEffectTag, kNoParameter, kGreyStepUpPicture);
    b.add(WidgetKind::StepButton, {279, 504, 294, 518}, kNextEffectTag, kNoParameter, kGreyStepDownPicture);
    b.knob({305, 491, 329, 515}, kFxPar1, kAmpDotPicture);
    b.knob({342, 491, 366, 515}, kFxPar2, kAmpDotPicture);
    return b.count == kWidgetCount ? b.entries : std::array<WidgetEntry, kWidgetCount>{};
}

}  // namespace detail

constexpr std::array<WidgetEntry, kWidgetCount> kWidgets = detail::makeLayout();
static_assert(kWidgets[kWidgetCount - 1].tag == kFxPar2, "the layout has exactly its 63 widgets");

}  // namespace zorvek::layout
