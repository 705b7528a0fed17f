/*
 * Turns key presses and releases into calls on the string bank, in the way the play mode sets.
 * Both entries check for a mode change first, then switch on the mode: a key starts one string,
 * starts a chord with staggered delays, or only moves the target of a glide. A release works out a
 * chord's pitches again from the key number, since no record of them is kept.
 */
#include "play_modes.h"

#include <cmath>

namespace zorvek {

namespace {

// Renders per second at 60 bpm: a glide table entry of T takes T × 200 / tempo renders.
constexpr float kRendersPerBeatUnit = 200.0f;
constexpr float kLegatoFretNoise = 0.3f;

}  // namespace

PlayModes::PlayModes(const EngineControls& engineControls, StringBank& bank) : controls(engineControls), strings(bank) {}

void PlayModes::followPlayMode() {
    const int mode = controls.playMode();
    if (mode == lastSeenMode) return;
    const bool first = lastSeenMode < 0;
    lastSeenMode = mode;
    if (first) return;
    strings.releaseAllSounding();
    forgetKeys();
}

void PlayModes::forgetKeys() {
    heldNotes.clear();
    strumCount = 0;
}

// The last seen mode and the glide stay, so the next check still compares with the mode before the
// reset.
void PlayModes::reset() {
    forgetKeys();
    strumClock = 0;
}


void PlayModes::glideFixed(float interval) {
    const float renders = kFixedGlide[controls.glideChoice()] * kRendersPerBeatUnit / controls.tempo;
    // The step grows with the interval, so a fixed glide takes equally long for any distance: an
    // entry of 3 at tempo 120 gives 5 renders, and an interval of -10 a step of 2. The target
    // alone gives the direction.
    glideStep = std::fabs(interval / renders);
}

void PlayModes::glideDynamic(float interval) {
    const float renders = kDynamicGlide[controls.glideChoice()] * kRendersPerBeatUnit / controls.tempo;
    glideStep = renders / std::fabs(interval);
}

void PlayModes::noteOn(int note, float velocity, int detune) {
    followPlayMode();
    const int steps = controls.strumSteps();
    switch (controls.playMode()) {
        case kModeNone:
            strings.start(note, velocity, detune, 0);
            break;
        case kModeAutoChords: {
            // The bank takes released strings before held ones, so the old chord gives up its
            // strings to the new one.
            strings.releaseAllSounding();
            const int8_t* row = kChordTable[((note % 12) + 12) % 12];
            for (int j = 0; j < 6 && row[j] >= 0; ++j) strings.start(row[j] + kChordBaseNote, velocity, 0, j * steps);
            break;
        }
        case kModePowerChords:
            strings.releaseAllSounding();
            // Key 60 sounds 48, 55 and 60; key 59 sounds 71, 76 and 83.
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
            if (strumCount == 0) strumClock = 0;
            // Each key's place in the strum counts from the first key: with 10 steps, the third
            // key at clock 12 waits 20 - 12 = 8. A key later than its place gets a negative delay,
            // which start() raises to 0.
            strings.start(note, velocity, detune, steps * strumCount - strumClock);
            strumCount += 1;
            break;
        default: {  // the solo modes
            const bool fixed = controls.playMode() == kModeSoloFixed;
            glideTarget = note;
            if (heldNotes.push(note) == 0) {
                strings.start(note, velocity, detune, 0);
                strings.setGlidePitch(static_cast<float>(note));
                break;
            }
            // No string is started here: the sounding one keeps its envelope and its original note
            // number, and only the glide target moves.
            strings.setFretNoise(velocity * kLegatoFretNoise);
            const float interval = static_cast<float>(note) - strings.glidePitch();
            if (fixed)
                glideFixed(interval);
            else
                glideDynamic(interval);
            break;
        }
    }
}

void PlayModes::noteOff(int note, float velocity) {
    followPlayMode();
    switch (controls.playMode()) {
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
            strumCount -= 1;
            break;
        default: {
            const bool fixed = controls.playMode() == kModeSoloFixed;
            if (heldNotes.remove(note) == 0) {
                // The string may carry another key's number: after 60, then 64, it is still note
                // 60 when 64 is let go last. So the strings' own numbers are released, and sustain
                // does not hold them.
                for (int i = 0; i < kStringCount; ++i) strings.release(strings.voice(i).noteNumber(), false);
                break;
            }
            glideTarget = heldNotes.front();
            const float interval = static_cast<float>(glideTarget) - strings.glidePitch();
            if (fixed) {
                strings.setFretNoise(velocity * kLegatoFretNoise);
                glideFixed(interval);
            } else {
                glideDynamic(interval);
            }
            break;
        }
    }
}

}  // namespace zorvek
