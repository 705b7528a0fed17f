// Where the editor puts its widgets (window pixels, left, top, right, bottom), taken from
// the editor's own layout table, and how its controls cut their frames out of the
// pictures. The artwork is drawn around these places:
// knob faces, labels, display surrounds and the strings must line up with the widgets.
#pragma once

#include <array>
#include <cstdint>

#include "platform/geometry.h"
#include "platform/ui_scale.h"
#include "zorvek/editor/guitar_layout.h"
#include "zorvek/engine/parameters.h"

namespace art {

// The editor's own table: its size, picture numbers, list pitch and LED size.
using namespace zorvek::layout;

using Box = platform::Rect;

constexpr std::uint32_t kColourKey = platform::kMagenta.pixel();  // transparent in keyed pictures

// The bounds of the editor's widget of this kind that shows this parameter, or has this tag.
constexpr Box boundsOf(WidgetKind kind, int parameter) {
    for (const WidgetEntry& w : kWidgets)
        if (w.kind == kind && w.parameter == parameter) return w.bounds;
    return {};
}
constexpr Box boundsOfTag(WidgetKind kind, int tag) {
    for (const WidgetEntry& w : kWidgets)
        if (w.kind == kind && w.tag == tag) return w.bounds;
    return {};
}

constexpr Box kLogo = boundsOf(WidgetKind::About, kNoParameter);
constexpr Box kAboutOpen = kAboutOpenBounds;
static_assert(!kLogo.isEmpty(), "the editor's table has the about panel");

struct Display {
    Box box;
    int characters;
};
constexpr Display displayOf(int parameter) {
    for (const ChoiceDisplay& d : kDisplays)
        if (d.parameter == parameter) return {boundsOf(WidgetKind::Display, parameter), d.characters};
    return {};
}
constexpr Display kAidDisplay = displayOf(zorvek::kAid);
constexpr Display kFxDisplay = displayOf(zorvek::kFx);
constexpr int kCharacterAdvance = 8 + kDisplayCharacterSpacing;  // 8-pixel cells

constexpr Box kAidPrevious = boundsOfTag(WidgetKind::StepButton, kPreviousModeTag);
constexpr Box kAidNext = boundsOfTag(WidgetKind::StepButton, kNextModeTag);
constexpr Box kFxPrevious = boundsOfTag(WidgetKind::StepButton, kPreviousEffectTag);
constexpr Box kFxNext = boundsOfTag(WidgetKind::StepButton, kNextEffectTag);
constexpr Box kLatch = boundsOf(WidgetKind::LatchSwitch, zorvek::kLatch);

// A list of lit entries, titled with its parameter's name.
struct List {
    const char* title;
    int parameter;
    int ledLeft;
    int top;
    int count;
    const char* const* entries;
};
constexpr List listOf(const ChoiceList& l) {
    const zorvek::ParameterInfo& p = zorvek::kParameters[l.parameter];
    return {p.name, l.parameter, l.ledLeft, l.top, l.count, p.choices};
}
constexpr List kPlugList = listOf(kPlugTypeList);
constexpr List kPickupList = listOf(kPickupTypeList);
constexpr List kAmpList = listOf(kAmpTypeList);
constexpr List kCabList = listOf(kCabTypeList);
// LED k of a list.
constexpr Box ledBox(const List& list, int k) {
    for (const WidgetEntry& w : kWidgets)
        if (w.kind == WidgetKind::Led && w.parameter == list.parameter && w.entry == k) return w.bounds;
    return {};
}
static_assert(!kAidDisplay.box.isEmpty() && !kFxDisplay.box.isEmpty() && !kAidPrevious.isEmpty() &&
                  !kAidNext.isEmpty() && !kFxPrevious.isEmpty() && !kFxNext.isEmpty() && !kLatch.isEmpty(),
              "the editor's table has both displays, the four step buttons and the latch");
static_assert(!ledBox(kPlugList, kPlugList.count - 1).isEmpty() && !ledBox(kPickupList, kPickupList.count - 1).isEmpty() &&
                  !ledBox(kAmpList, kAmpList.count - 1).isEmpty() && !ledBox(kCabList, kCabList.count - 1).isEmpty(),
              "the editor's table has every LED of the four lists");

// The pickup slides along the strings; the strings picture lies over it.
constexpr Box kPickupSlider = boundsOf(WidgetKind::PickupSlider, zorvek::kPickupPos);
constexpr int kPickupWidth = 23;
constexpr int kPickupHeight = 112;
static_assert(!kPickupSlider.isEmpty(), "the editor's table has the pickup slider");
constexpr int kPickupTravel = kPickupSlider.right - kPickupWidth - kPickupSlider.left;  // 180
constexpr int kStringsLeft = kPickupSlider.left;
constexpr int kStringsTop = kPickupSlider.top + 17;
constexpr int kStringsWidth = 213;
constexpr int kStringsHeight = 74;

// The six strings, low E on top: the row of each string's centre line and its thickness.
constexpr std::array<int, 6> kStringRow{100, 113, 126, 139, 152, 165};
constexpr std::array<int, 6> kStringThickness{3, 3, 2, 2, 1, 1};
constexpr int kWoundStrings = 4;

enum class KnobKind { guitar, amp };
struct Knob {
    const char* label;
    Box box;
    KnobKind kind;
    int parameter;
};
constexpr int knobCount() {
    int n = 0;
    for (const WidgetEntry& w : kWidgets) n += w.kind == WidgetKind::Knob;
    return n;
}
// The editor's knobs in the order it adds them, labelled with their parameters' names.
constexpr std::array<Knob, knobCount()> knobsOfLayout() {
    std::array<Knob, knobCount()> knobs{};
    std::size_t n = 0;
    for (const WidgetEntry& w : kWidgets)
        if (w.kind == WidgetKind::Knob)
            knobs[n++] = {zorvek::kParameters[w.parameter].name, w.bounds,
                          w.picture == kGuitarDotPicture ? KnobKind::guitar : KnobKind::amp, w.parameter};
    return knobs;
}
constexpr auto kKnobs = knobsOfLayout();

// The knob's geometry as its control computes it: the dot's centre orbits the knob centre.
constexpr double knobRadius(const Knob& k) { return k.box.width() * 0.5; }
constexpr double knobInset() { return 5.0; }  // trunc(dot width 5 x 0.5 + 2.5)
constexpr double knobCentreX(const Knob& k) { return k.box.left + knobRadius(k) + 0.5; }
constexpr double knobCentreY(const Knob& k) { return k.box.top + knobRadius(k) + 0.5; }
constexpr double knobOrbit(const Knob& k) { return knobRadius(k) - knobInset(); }

// The same at a scale, where the control works from its scaled bounds and a dot of
// dotSize pixels: the dot's centre orbits this point (drawing coordinates at 100 %).
constexpr int kDotSize = 5;
constexpr int dotSize(platform::UiScale s) { return s(kDotSize); }
struct KnobGeometry {
    double centreX, centreY, orbit;
};
constexpr KnobGeometry knobGeometry(const Knob& k, platform::UiScale s) {
    const Box b = s(k.box);
    const int dot = dotSize(s);
    const double odd = dot % 2 == 1 ? 0.5 : 0.0;  // the dot's centre pixel, or the edge between two
    const int inset = static_cast<int>(dot * 0.5 + 2.5 * s.factor());
    const double f = s.factor();
    const double radius = b.width() * 0.5;  // the control's radius, from its width alone
    return {(b.left + radius + odd) / f, (b.top + radius + odd) / f, (radius - inset) / f};
}

}  // namespace art
