// The guitar's 28 parameters: their order, display names, how each value is
// shown and the entries of the choice parameters. The one table that the
// engine's choice counts, the shell's names and displays and the editor's
// menus and buttons all come from. Plain constants: any thread.
#pragma once

#include <iterator>

namespace zorvek {

enum Param : int {
    kPlugType = 0,
    kPickupType,
    kPickupPos,
    kFormant,
    kSlapLevel,
    kFretLevel,
    kHarmonic,
    kDamp,
    kVelVScale,
    kVelDScale,
    kUnused10,
    kUnused11,
    kAmpType,
    kDrive,
    kPresence,
    kFeedback,
    kEqLow,
    kEqMid,
    kEqHigh,
    kCabType,
    kFx,
    kFxPar1,
    kFxPar2,
    kUnused23,
    kAid,
    kTiming,
    kLatch,
    kUnused27,
    kParameterCount
};

// The entries of each choice parameter, in list order.
enum PlugType : int { kPlugNoise = 0, kPlugSixString1, kPlugSixString2, kPlugSixString3, kPlugSlap, kPlugEbass, kPlugFretless };
enum PickupType : int { kPickupNone = 0, kPickupSingle, kPickupDouble };
enum AmpType : int { kAmpDry = 0, kAmpValvue, kAmpEq, kAmpBandpass };
enum CabType : int { kCabDry = 0, kCabBritish, kCabCombo, kCabStax };
enum EffectChoice : int {
    kFxDry = 0,
    kFxAmpPhaser,
    kFxAmpTremolo,
    kFxAmpWahWah,
    kFxAmpWahLfo,
    kFxAmpRingmod,
    kFxAmpFuzz,
    kFxAmpHarmonizer,
    kFxAmpTalkbox,
    kFxMstChorus,
    kFxMstFlanger,
    kFxMstPhaser,
    kFxMstLeslie,
    kFxMstTremolo,
    kFxMstDubDelay,
    kFxMstMultitap,
};
enum PlayMode : int { kModeNone = 0, kModeAutoChords, kModePowerChords, kModeStrumming, kModeSoloFixed, kModeSoloDynamic };

constexpr const char* kPlugTypeNames[] = {"Noise", "6String1", "6String2", "6String3", "Slap", "Ebass", "Fretless"};
constexpr const char* kPickupTypeNames[] = {"None", "Single", "Double"};
constexpr const char* kAmpTypeNames[] = {"Dry", "Valvue", "EQ", "Bandpass"};
constexpr const char* kCabTypeNames[] = {"Dry", "British", "Combo", "StaX"};
constexpr const char* kEffectNames[] = {"Dry",          "AMP:Phaser",     "AMP:Tremolo",   "AMP:WahWah",
                                        "AMP:WahWah LFO", "AMP:Ringmod",  "AMP:Fuzz Box",  "AMP:Harmonizer",
                                        "AMP:Talkbox",  "MST:Chorus",     "MST:Flanger",   "MST:Phaser",
                                        "MST:Leslie",   "MST:Tremolo",    "MST:Dub Delay", "MST:Multitap"};
constexpr const char* kPlayModeNames[] = {"None", "AutoChords", "PwrChords", "Strumming", "Solo fixed", "Solo dynamic"};

constexpr int kPlugTypeCount = static_cast<int>(std::size(kPlugTypeNames));
constexpr int kPickupTypeCount = static_cast<int>(std::size(kPickupTypeNames));
constexpr int kAmpTypeCount = static_cast<int>(std::size(kAmpTypeNames));
constexpr int kCabTypeCount = static_cast<int>(std::size(kCabTypeNames));
constexpr int kFxCount = static_cast<int>(std::size(kEffectNames));
constexpr int kPlayModeCount = static_cast<int>(std::size(kPlayModeNames));
static_assert(kPlugTypeCount == kPlugFretless + 1 && kPickupTypeCount == kPickupDouble + 1 &&
                  kAmpTypeCount == kAmpBandpass + 1 && kCabTypeCount == kCabStax + 1 &&
                  kFxCount == kFxMstMultitap + 1 && kPlayModeCount == kModeSoloDynamic + 1,
              "every choice list names each entry of its enumeration");

enum class Display { None, Percent, Choice };

struct ParameterInfo {
    const char* name;
    Display display;
    const char* const* choices;  // the entries of a choice parameter, else none
    int choiceCount;
};

namespace detail {
template <int N>
constexpr ParameterInfo choice(const char* name, const char* const (&list)[N]) {
    return {name, Display::Choice, list, N};
}
constexpr ParameterInfo percent(const char* name) { return {name, Display::Percent, nullptr, 0}; }
constexpr ParameterInfo unused() { return {"", Display::None, nullptr, 0}; }
}  // namespace detail

constexpr ParameterInfo kParameters[kParameterCount] = {
    detail::choice("Plug type", kPlugTypeNames),
    detail::choice("Pickup type", kPickupTypeNames),
    detail::percent("Pickup pos"),
    detail::percent("Formant"),
    detail::percent("Slap level"),
    detail::percent("Fret level"),
    detail::percent("Harmonic"),
    detail::percent("Damp"),
    detail::percent("Vel VScale"),
    detail::percent("Vel DScale"),
    detail::unused(),
    detail::unused(),
    detail::choice("Amp type", kAmpTypeNames),
    detail::percent("Drive"),
    detail::percent("Presence"),
    detail::percent("Feedback"),
    detail::percent("EQ low"),
    detail::percent("EQ mid"),
    detail::percent("EQ high"),
    detail::choice("Cab type", kCabTypeNames),
    detail::choice("FX", kEffectNames),
    detail::percent("FX par1"),
    detail::percent("FX par2"),
    detail::unused(),
    detail::choice("Aid", kPlayModeNames),
    detail::percent("Timing"),
    detail::percent("Latch"),
    detail::unused(),
};

// Percent parameters that the engine also reads in steps: "FX par1" picks a
// beat length for the tremolos and the multitap, "Timing" the strum spacing in
// control slices or the glide time, "Latch" is on or off.
constexpr int kBeatChoiceCount = 4;
constexpr int kStrumStepCount = 11;
constexpr int kGlideChoiceCount = 7;
constexpr int kLatchChoiceCount = 2;

// The entry of an n-way choice that a value selects: trunc(value × (n − 0.01)),
// kept inside the list for values outside 0..1.
inline int choiceIndex(float value, int entries) {
    const float scaled = value * (static_cast<float>(entries) - 0.01f);
    if (!(scaled > 0.0f)) return 0;  // also catches NaN
    if (scaled >= static_cast<float>(entries)) return entries - 1;
    return static_cast<int>(scaled);
}

// The value that selects an entry of a choice parameter, as the editor's
// menus and buttons set it: entry × 1 / (count − 1) in single precision
// (1/15 as 0.06666667), so that the last entry is exactly 1.
constexpr float choiceStep(int entries) { return entries > 1 ? 1.0f / static_cast<float>(entries - 1) : 0.0f; }
constexpr float choiceValue(int entry, int entries) { return static_cast<float>(entry) * choiceStep(entries); }

}  // namespace zorvek
