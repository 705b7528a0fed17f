// How keys become strings: single notes, automatic chords, power chords,
// strumming and the two gliding solo modes, chosen by "Aid". Audio thread.
#pragma once

#include "engine_controls.h"
#include "engine_shared.h"
#include "string_bank.h"

namespace zorvek {

class PlayModes {
public:
    PlayModes(const EngineControls& controls, EngineShared& shared, StringBank& strings);

    void noteOn(int note, float velocity, int detune);
    void noteOff(int note, float velocity);

private:
    int strumSteps() const;
    int glideIndex() const;
    void glideFixed(float interval);
    void glideDynamic(float interval);

    const EngineControls& controls;
    EngineShared& shared;
    StringBank& strings;
};

}  // namespace zorvek
