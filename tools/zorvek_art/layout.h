// Where the editor puts its widgets (window pixels, left, top, right, bottom) and how its
// controls cut their frames out of the pictures. The artwork is drawn around these places:
// knob faces, labels, display surrounds and the strings must line up with the widgets.
#pragma once

#include <array>
#include <cstdint>

namespace art {

struct Box {
    int left, top, right, bottom;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
};

constexpr int kEditorWidth = 396;
constexpr int kEditorHeight = 530;

constexpr std::uint32_t kColourKey = 0x00FF00FFu;  // magenta: transparent in keyed pictures

// Picture numbers.
enum PictureNumber : int {
    kFacePicture = 128,
    kFontPicture = 129,
    kAboutPicture = 130,
    kBodyPatchPicture = 131,
    kGreenLedPicture = 132,
    kOrangeLedPicture = 133,
    kRedLedPicture = 134,
    kVioletLedPicture = 135,
    kGuitarDotPicture = 136,
    kAmpDotPicture = 137,
    kPickupPicture = 138,
    kStringsPicture = 139,
    kGreyStepUpPicture = 140,
    kGreyStepDownPicture = 141,
    kBodyStepUpPicture = 142,
    kBodyStepDownPicture = 143,
    kLatchPicture = 144,
};

constexpr Box kLogo{0, 0, 144, 38};
constexpr Box kAboutOpen{16, 52, 380, 278};

struct Display {
    Box box;
    int characters;
};
constexpr Display kAidDisplay{{160, 17, 260, 25}, 12};
constexpr Display kFxDisplay{{113, 499, 256, 507}, 20};
constexpr int kCharacterAdvance = 7;  // 8-pixel cells drawn with a spacing of -1

constexpr Box kAidPrevious{280, 7, 295, 21};
constexpr Box kAidNext{280, 21, 295, 35};
constexpr Box kFxPrevious{279, 490, 294, 504};
constexpr Box kFxNext{279, 504, 294, 518};
constexpr Box kLatch{361, 14, 379, 32};

// A list of lit entries: LED k at (ledLeft, top + 12k), 10 x 10; its hotspot reaches to hotspotRight.
struct List {
    const char* title;
    int ledLeft;
    int top;
    int hotspotRight;
    int count;
    std::array<const char*, 7> entries;
};
constexpr int kListPitch = 12;
constexpr int kLedSize = 10;
constexpr List kPlugList{"Plug type", 3, 87, 53, 7,
                         {"Noise", "6String1", "6String2", "6String3", "Slap", "Ebass", "Fretless"}};
constexpr List kPickupList{"Pickup type", 61, 87, 111, 3, {"None", "Single", "Double"}};
constexpr List kAmpList{"Amp type", 20, 348, 70, 4, {"Dry", "Valvue", "EQ", "Bandpass"}};
constexpr List kCabList{"Cab type", 75, 348, 125, 4, {"Dry", "British", "Combo", "StaX"}};
constexpr Box ledBox(const List& list, int k) {
    return {list.ledLeft, list.top + kListPitch * k, list.ledLeft + kLedSize, list.top + kListPitch * k + kLedSize};
}

// The pickup slides along the strings; the strings picture lies over it.
constexpr Box kPickupSlider{167, 77, 370, 189};
constexpr int kPickupWidth = 23;
constexpr int kPickupHeight = 112;
constexpr int kPickupTravel = kPickupSlider.right - kPickupWidth - kPickupSlider.left;  // 180
constexpr int kStringsLeft = 167;
constexpr int kStringsTop = 94;  // the slider's top + 17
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
constexpr std::array<Knob, 16> kKnobs{{
    {"Timing", {311, 5, 342, 36}, KnobKind::guitar, 25},
    {"Formant", {126, 244, 164, 282}, KnobKind::guitar, 3},
    {"Slap level", {164, 216, 202, 254}, KnobKind::guitar, 4},
    {"Fret level", {205, 195, 243, 233}, KnobKind::guitar, 5},
    {"Harmonic", {250, 192, 288, 230}, KnobKind::guitar, 6},
    {"Damp", {310, 205, 348, 243}, KnobKind::guitar, 7},
    {"Vel VScale", {284, 182, 309, 207}, KnobKind::guitar, 8},
    {"Vel DScale", {343, 195, 368, 220}, KnobKind::guitar, 9},
    {"Drive", {123, 338, 160, 374}, KnobKind::amp, 13},
    {"Presence", {165, 338, 202, 374}, KnobKind::amp, 14},
    {"Feedback", {207, 338, 244, 374}, KnobKind::amp, 15},
    {"EQ low", {249, 338, 286, 374}, KnobKind::amp, 16},
    {"EQ mid", {291, 338, 328, 374}, KnobKind::amp, 17},
    {"EQ high", {333, 338, 370, 374}, KnobKind::amp, 18},
    {"FX par1", {305, 491, 329, 515}, KnobKind::amp, 21},
    {"FX par2", {342, 491, 366, 515}, KnobKind::amp, 22},
}};

// The knob's geometry as its control computes it: the dot's centre orbits the knob centre.
constexpr double knobRadius(const Knob& k) { return k.box.width() * 0.5; }
constexpr double knobInset() { return 5.0; }  // trunc(dot width 5 x 0.5 + 2.5)
constexpr double knobCentreX(const Knob& k) { return k.box.left + knobRadius(k) + 0.5; }
constexpr double knobCentreY(const Knob& k) { return k.box.top + knobRadius(k) + 0.5; }
constexpr double knobOrbit(const Knob& k) { return knobRadius(k) - knobInset(); }

}  // namespace art
