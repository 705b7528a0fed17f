// What the sound engine reads from the instrument: the 28 parameter values and
// the controller state written by the block driver. The shell owns one of
// these; the engine holds a reference and reads it afresh at each use.
#pragma once

#include <atomic>
#include <cstdint>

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
    kNumParams
};

// Bits of the sustain word: the pedal (controller 64) and the "Latch" parameter.
constexpr int32_t kSustainPedalBit = 1;
constexpr int32_t kLatchBit = 2;

// The entry of an n-way choice that a value selects: trunc(value × (n − 0.01)),
// kept inside the list for values outside 0..1.
inline int choiceIndex(float value, int entries) {
    const float scaled = value * (static_cast<float>(entries) - 0.01f);
    if (!(scaled > 0.0f)) return 0;  // also catches NaN
    if (scaled >= static_cast<float>(entries)) return entries - 1;
    return static_cast<int>(scaled);
}

enum PlayMode : int { kModeNone = 0, kModeAutoChords, kModePowerChords, kModeStrumming, kModeSoloFixed, kModeSoloDynamic };

struct EngineControls {
    std::atomic<float> paramValues[kNumParams]{};
    std::atomic<int32_t> sustainWord{0};
    float bendRatio = 1.0f;
    float modWheel = 0.0f;
    float volume = 1.0f;
    float expression = 1.0f;
    float tempo = 120.0f;
    float sampleRate = 44100.0f;

    float param(int index) const { return paramValues[index].load(std::memory_order_relaxed); }
    int choice(int index, int entries) const { return choiceIndex(param(index), entries); }
    int32_t sustain() const { return sustainWord.load(std::memory_order_relaxed); }
};

}  // namespace zorvek
