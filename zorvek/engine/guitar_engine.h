// The guitar's sound engine: six string voices, the play modes, the amp
// effects, amplifier and cabinet, and the master effects. It reads the
// parameters and controllers from EngineControls and knows nothing of the
// plug-in interface. All entries run on the audio thread, or while no block is
// processed (construction, sample rate, resume).
#pragma once

#include "amp_cabinet.h"
#include "amp_effects.h"
#include "effect_shared.h"
#include "engine_controls.h"
#include "engine_shared.h"
#include "master_effects.h"
#include "play_modes.h"
#include "string_bank.h"

namespace zorvek {

class GuitarEngine {
public:
    explicit GuitarEngine(const EngineControls& controls);

    // Follows the host's rate: reciprocal rate, the tunings that carry the
    // 44.1 kHz design to it, ring offset.
    void setSampleRate(float rate);

    void noteOn(int note, float velocity, int detune) { playModes.noteOn(note, velocity, detune); }
    void noteOff(int note, float velocity) { playModes.noteOff(note, velocity); }
    void updateStringEnvelopes() { strings.updateEnvelopes(); }
    void renderStrings(float* const* outputs, int offset, int frames) { strings.render(outputs, offset, frames); }
    void renderAmpAndEffects(float* const* outputs, int offset, int frames);

    // All notes off: every sounding string released, held keys forgotten.
    void releaseAll();
    // Plug-in reset: also clears the strum clock and the string lines and
    // silences the strings until the next note.
    void reset();

    StringBank& stringBank() { return strings; }
    const EngineShared& sharedState() const { return shared; }
    EngineShared& sharedState() { return shared; }
    const AmpCabinet& amplifier() const { return amp; }

private:
    void recoverFromNonFinite(float* left, float* right, int offset, int frames);

    const EngineControls& controls;
    EngineShared shared;
    EffectShared effects;
    StringBank strings;
    PlayModes playModes;
    AmpEffects ampEffects;
    AmpCabinet amp;
    MasterEffects masterEffects;
};

}  // namespace zorvek
