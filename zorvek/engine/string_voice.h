// One of the six plucked-string voices: an excitation feeding a recirculating
// delay line, with a second line of the output history for the pickup taps.
// The record holds the voice's note, envelope and age; its two lines and the
// running state of its loop (StringLoop) live with the string bank, where the
// render works on them in place.
#pragma once

#include <cstdint>
#include <cstring>

namespace zorvek {

constexpr int kStringLineSize = 32768;
constexpr int kStringLineMask = kStringLineSize - 1;

enum RampState : uint8_t { kRampOff = 0, kRampRelease, kRampSilent, kRampDecay, kRampAttack };

struct StringVoice {
    uint8_t sampleSlot;
    float sampleRateFactor;
    float sampleGain;
    float note;
    float velocity;
    float velocityLatch;
    int8_t detuneCents;
    bool keyHeld;
    float rampLevel;
    float rampPhase;
    float rampStartLevel;
    float gate;
    uint8_t rampState;
    float noiseTarget;
    float releaseAge;
    int renderCount;
    int startDelay;

    void clear() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
    bool sounding() const { return gate != 0.0f; }
    int noteNumber() const { return static_cast<int>(note); }
};

}  // namespace zorvek
