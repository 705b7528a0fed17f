// The guitar's sound engine: six string voices, the play modes, the amp
// effects, amplifier and cabinet, and the master effects. It reads the
// parameters and controllers from EngineControls and knows nothing of the
// plug-in interface. All entries run on the audio thread, or while no block is
// processed (construction, sample rate, resume).
#pragma once

#include "amp_cabinet.h"
#include "amp_effects.h"
#include "shared_effects.h"
#include "engine_controls.h"
#include "engine_links.h"
#include "master_effects.h"
#include "play_modes.h"
#include "string_bank.h"

namespace zorvek {

class GuitarEngine {
public:
    explicit GuitarEngine(const EngineControls& controls);

    // False when the delay lines and rings could not be allocated; such an
    // engine is never played.
    bool ready() const { return strings.ready() && masterEffects.ready(); }

    // Follows the host's rate: reciprocal rate, the tunings that carry the
    // 44.1 kHz design to it, ring offset.
    void setSampleRate(float rate);

    void noteOn(int note, float velocity, int detune);
    void noteOff(int note, float velocity);
    void updateStringEnvelopes() { strings.updateEnvelopes(); }
    void renderStrings(float* const* outputs, int offset, int frames);
    void renderAmpAndEffects(float* const* outputs, int offset, int frames);

    // All notes off: every sounding string released, held keys forgotten.
    void releaseAll();
    // Plug-in reset: also clears the strum clock and the string lines and
    // silences the strings until the next note.
    void reset();

    // For tests.
    StringBank& stringBank() { return strings; }
    const PlayModes& playModeState() const { return playModes; }
    const AmpCabinet& amplifier() const { return amp; }
    const StringsRendered& stringsRendered() const { return rendered; }
    int silenceCount() const { return silentCalls; }
    void setSilenceCount(int count) { silentCalls = count; }

private:
    // A string that started restarts the silence count and the effects' LFOs.
    void takeStarts();
    void recoverFromNonFinite(float* left, float* right, int offset, int frames);

    const EngineControls& controls;
    RateScales scales;
    FeedbackRing feedback;
    StringsRendered rendered;
    // Render calls in a row without sound while sustain is held; from 4 on the
    // strings are released and no longer rendered.
    int silentCalls;
    SharedEffects effects;
    StringBank strings;
    PlayModes playModes;
    AmpEffects ampEffects;
    AmpCabinet amp;
    MasterEffects masterEffects;
};

}  // namespace zorvek
