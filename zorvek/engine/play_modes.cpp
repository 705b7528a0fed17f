#include "play_modes.h"

#include <cmath>

namespace zorvek {

namespace {

// Renders per second at 60 bpm: a glide table entry of T takes T × 200 / tempo renders.
constexpr float kRendersPerBeatUnit = 200.0f;
constexpr float kLegatoFretNoise = 0.3f;

}  // namespace

PlayModes::PlayModes(const EngineControls& engineControls, EngineShared& engineShared, StringBank& bank)
    : controls(engineControls), shared(engineShared), strings(bank) {}

int PlayModes::strumSteps() const { return choiceIndex(controls.param(kTiming), 11); }
int PlayModes::glideIndex() const { return choiceIndex(controls.param(kTiming), 7); }

void PlayModes::glideFixed(float interval) {
    shared.glideStep = std::fabs(interval / (kFixedGlide[glideIndex()] * kRendersPerBeatUnit / controls.tempo));
}

void PlayModes::glideDynamic(float interval) {
    shared.glideStep = (kDynamicGlide[glideIndex()] * kRendersPerBeatUnit / controls.tempo) / std::fabs(interval);
}

void PlayModes::noteOn(int note, float velocity, int detune) {
    strings.followPlayMode();
    const int steps = strumSteps();
    switch (controls.choice(kAid, 6)) {
        case kModeNone:
            strings.start(note, velocity, detune, 0);
            break;
        case kModeAutoChords: {
            strings.releaseAllSounding();
            const int8_t* row = kChordTable[((note % 12) + 12) % 12];
            for (int j = 0; j < 6 && row[j] >= 0; ++j) strings.start(row[j] + kChordBaseNote, velocity, 0, j * steps);
            break;
        }
        case kModePowerChords:
            strings.releaseAllSounding();
            if (note >= 60) {
                strings.start(note - 12, velocity, detune, 0);
                strings.start(note - 5, velocity, detune - 4, steps);
                strings.start(note, velocity, detune - 2, 2 * steps);
            } else {
                strings.start(note + 12, velocity, detune, 0);
                strings.start(note + 17, velocity, detune + 5, steps);
                strings.start(note + 24, velocity, detune + 2, 2 * steps);
            }
            break;
        case kModeStrumming:
            if (shared.strumCount == 0) shared.strumClock = 0;
            strings.start(note, velocity, detune, steps * shared.strumCount - shared.strumClock);
            shared.strumCount += 1;
            break;
        default: {  // the solo modes
            const bool fixed = controls.choice(kAid, 6) == kModeSoloFixed;
            shared.glideTarget = note;
            if (shared.heldNotes.push(note) == 0) {
                strings.start(note, velocity, detune, 0);
                shared.glidePitch = static_cast<float>(note);
                break;
            }
            shared.fretNoiseLevel = velocity * kLegatoFretNoise;
            const float interval = static_cast<float>(note) - shared.glidePitch;
            if (fixed)
                glideFixed(interval);
            else
                glideDynamic(interval);
            break;
        }
    }
}

void PlayModes::noteOff(int note, float velocity) {
    strings.followPlayMode();
    switch (controls.choice(kAid, 6)) {
        case kModeNone:
            strings.release(note, true);
            break;
        case kModeAutoChords: {
            const int8_t* row = kChordTable[((note % 12) + 12) % 12];
            for (int j = 0; j < 6 && row[j] >= 0; ++j) strings.release(row[j] + kChordBaseNote, true);
            break;
        }
        case kModePowerChords: {
            // the chord's three pitches and the same shape an octave higher
            constexpr int upperShape[5] = {-12, -5, 0, 7, 12};
            constexpr int lowerShape[5] = {12, 17, 24, 29, 36};
            for (int offset : note >= 60 ? upperShape : lowerShape) strings.release(note + offset, true);
            break;
        }
        case kModeStrumming:
            strings.release(note, true);
            shared.strumCount -= 1;
            break;
        default: {
            const bool fixed = controls.choice(kAid, 6) == kModeSoloFixed;
            if (shared.heldNotes.remove(note) == 0) {
                for (int i = 0; i < kStringCount; ++i) strings.release(strings.voice(i).noteNumber(), false);
                break;
            }
            shared.glideTarget = shared.heldNotes.front();
            const float interval = static_cast<float>(shared.glideTarget) - shared.glidePitch;
            if (fixed) {
                shared.fretNoiseLevel = velocity * kLegatoFretNoise;
                glideFixed(interval);
            } else {
                glideDynamic(interval);
            }
            break;
        }
    }
}

}  // namespace zorvek
