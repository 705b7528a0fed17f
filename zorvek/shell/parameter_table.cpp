#include "parameter_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "zorvek/engine/engine_controls.h"

namespace zorvek {

namespace {

enum class Display { None, Percent, Choice };

struct ParameterInfo {
    const char* name;
    Display display;
    const char* const* choices;
    int choiceCount;
};

constexpr const char* kPlugTypes[] = {"Noise", "6String1", "6String2", "6String3", "Slap", "Ebass", "Fretless"};
constexpr const char* kPickupTypes[] = {"None", "Single", "Double"};
constexpr const char* kAmpTypes[] = {"Dry", "Valvue", "EQ", "Bandpass"};
constexpr const char* kCabTypes[] = {"Dry", "British", "Combo", "StaX"};
constexpr const char* kEffects[] = {"Dry",          "AMP:Phaser",     "AMP:Tremolo",  "AMP:WahWah",
                                    "AMP:WahWah LFO", "AMP:Ringmod",  "AMP:Fuzz Box", "AMP:Harmonizer",
                                    "AMP:Talkbox",  "MST:Chorus",     "MST:Flanger",  "MST:Phaser",
                                    "MST:Leslie",   "MST:Tremolo",    "MST:Dub Delay", "MST:Multitap"};
constexpr const char* kPlayModes[] = {"None", "AutoChords", "PwrChords", "Strumming", "Solo fixed", "Solo dynamic"};

template <int N>
constexpr ParameterInfo choice(const char* name, const char* const (&list)[N]) {
    return {name, Display::Choice, list, N};
}
constexpr ParameterInfo percent(const char* name) { return {name, Display::Percent, nullptr, 0}; }
constexpr ParameterInfo unused() { return {"", Display::None, nullptr, 0}; }

constexpr ParameterInfo kParameters[kParameterCount] = {
    choice("Plug type", kPlugTypes),
    choice("Pickup type", kPickupTypes),
    percent("Pickup pos"),
    percent("Formant"),
    percent("Slap level"),
    percent("Fret level"),
    percent("Harmonic"),
    percent("Damp"),
    percent("Vel VScale"),
    percent("Vel DScale"),
    unused(),
    unused(),
    choice("Amp type", kAmpTypes),
    percent("Drive"),
    percent("Presence"),
    percent("Feedback"),
    percent("EQ low"),
    percent("EQ mid"),
    percent("EQ high"),
    choice("Cab type", kCabTypes),
    choice("FX", kEffects),
    percent("FX par1"),
    percent("FX par2"),
    unused(),
    choice("Aid", kPlayModes),
    percent("Timing"),
    percent("Latch"),
    unused(),
};


}  // namespace

const char* parameterName(int index) {
    if (index < 0 || index >= kParameterCount) return "";
    return kParameters[index].name;
}

void formatParameterDisplay(int index, float value, char* text) {
    text[0] = 0;
    if (index < 0 || index >= kParameterCount) return;
    const ParameterInfo& info = kParameters[index];
    switch (info.display) {
        case Display::Percent: {
            // Values outside the host's 0..1 still show a bounded number.
            const float percent = std::isfinite(value) ? std::fmax(std::fmin(value * 100.0f, 1e6f), -1e6f) : 0.0f;
            std::snprintf(text, 16, "%d%%", static_cast<int>(percent));
            break;
        }
        case Display::Choice:
            std::snprintf(text, 16, "%s", info.choices[choiceIndex(value, info.choiceCount)]);
            break;
        case Display::None:
            break;
    }
}

}  // namespace zorvek
