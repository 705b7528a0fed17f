// What the sound engine reads from the instrument: the 28 parameter values and
// the controller state written by the block driver. The shell owns one of
// these; the engine holds a reference and reads it afresh at each use.
#pragma once

#include <atomic>
#include <cstdint>

#include "parameters.h"

namespace zorvek {

// Bits of the sustain word: the pedal (controller 64) and the "Latch" parameter.
constexpr int32_t kSustainPedalBit = 1;
constexpr int32_t kLatchBit = 2;

struct EngineControls {
    std::atomic<float> paramValues[kParameterCount]{};
    std::atomic<int32_t> sustainWord{0};
    float bendRatio = 1.0f;
    float modWheel = 0.0f;
    float volume = 1.0f;
    float expression = 1.0f;
    float tempo = 120.0f;
    float sampleRate = 44100.0f;

    float param(int index) const { return paramValues[index].load(std::memory_order_relaxed); }
    // The entry that a choice parameter's value selects, from the parameter table.
    int choice(Param index) const { return choiceIndex(param(index), kParameters[index].choiceCount); }

    PlugType plugType() const { return static_cast<PlugType>(choice(kPlugType)); }
    PickupType pickupType() const { return static_cast<PickupType>(choice(kPickupType)); }
    AmpType ampType() const { return static_cast<AmpType>(choice(kAmpType)); }
    CabType cabType() const { return static_cast<CabType>(choice(kCabType)); }
    EffectChoice effect() const { return static_cast<EffectChoice>(choice(kFx)); }
    PlayMode playMode() const { return static_cast<PlayMode>(choice(kAid)); }
    // "FX par1" as the beat length of the tremolos and the multitap (an index into the tempo multipliers).
    int beatChoice() const { return choiceIndex(param(kFxPar1), kBeatChoiceCount); }
    // "Timing" as control slices between the strings of a strum, or as the glide table entry.
    int strumSteps() const { return choiceIndex(param(kTiming), kStrumStepCount); }
    int glideChoice() const { return choiceIndex(param(kTiming), kGlideChoiceCount); }
    int32_t sustain() const { return sustainWord.load(std::memory_order_relaxed); }
    // The pedal is set on the audio thread and "Latch" on the user-interface thread: each
    // changes its own bit in one atomic step, so neither can undo the other's change.
    void setSustainBit(int32_t bit, bool on) {
        if (on)
            sustainWord.fetch_or(bit, std::memory_order_relaxed);
        else
            sustainWord.fetch_and(~bit, std::memory_order_relaxed);
    }
};

}  // namespace zorvek
