// How keys become strings: single notes, automatic chords, power chords,
// strumming and the two gliding solo modes, chosen by "Aid". Owns the state
// of the modes: the strum and the held keys, and where a glide goes. Audio thread.
#pragma once

#include "engine_controls.h"
#include "held_note_stack.h"
#include "string_bank.h"

namespace zorvek {

class PlayModes {
public:
    PlayModes(const EngineControls& controls, StringBank& strings);

    void noteOn(int note, float velocity, int detune);
    void noteOff(int note, float velocity);

    // When "Aid" has changed since the last check, releases every sounding
    // string and forgets the strum and the held keys, so that the notes that
    // follow start in the new mode. Runs before every note entry and at every
    // render; the first check after creation only takes in the mode.
    void followPlayMode();
    // Once per render of the strings: the clock that late strum notes start by.
    void countRender() { strumClock += 1; }
    // All notes off: the strum and the held keys are forgotten.
    void forgetKeys();
    // Plug-in reset: also the strum clock.
    void reset();

    // Where the solo modes glide to and how fast, for the strings to follow.
    StringBank::Glide glide() const { return {glideTarget, glideStep}; }
    int lastMode() const { return lastSeenMode; }
    int heldKeys() const { return heldNotes.size(); }
    int strumKeys() const { return strumCount; }

private:
    void glideFixed(float interval);
    void glideDynamic(float interval);

    const EngineControls& controls;
    StringBank& strings;
    HeldNoteStack heldNotes;
    int strumCount = 0;
    int strumClock = 0;
    int glideTarget = 0;
    float glideStep = 0.0f;
    int lastSeenMode = -1;
};

}  // namespace zorvek
