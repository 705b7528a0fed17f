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
#include "tail_watch.h"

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

    // Before a program change: fades the output to silence over the coming
    // control slice; false when nothing sounds (no fade is needed).
    bool fadeOut();
    // After that fade: every string stopped and the amplifier's and the
    // effects' states cleared, so that the next program starts from silence
    // and nothing of the last one comes back; the output's gain is 1 again.
    // Nothing when no fade ran.
    void endFade();

    // All notes off: every sounding string released, held keys forgotten.
    void releaseAll();
    // Plug-in reset: also clears the strum clock and the string lines,
    // silences the strings until the next note and lets the amplifier and the
    // effects stand still at once.
    void reset();

    // For tests.
    StringBank& stringBank() { return strings; }
    const PlayModes& playModeState() const { return playModes; }
    const AmpCabinet& amplifier() const { return amp; }
    const StringsRendered& stringsRendered() const { return rendered; }
    int silenceCount() const { return silentCalls; }
    // Whether the amplifier and the effects stand still: no string sounds
    // and their tail has died away, so a call costs next to nothing.
    bool idle() const { return !tail.running(); }
    void setSilenceCount(int count) { silentCalls = count; }

private:
    // A string that started restarts the silence count and the effects' LFOs.
    void takeStarts();
    void recoverFromNonFinite(float* left, float* right, int offset, int frames);
    void applyFade(float* left, float* right, int frames);

    const EngineControls& controls;
    RateScales scales;
    FeedbackRing feedback;
    StringsRendered rendered;
    // Render calls in a row without sound while sustain is held; from 4 on the
    // strings are released and no longer rendered.
    int silentCalls;
    TailWatch tail;
    // the fade before a program change: its length, how far it has come,
    // and the effect that was faded
    bool fading = false;
    int fadeFrames = 0;
    int fadeDone = 0;
    int fadedEffect = 0;
    SharedEffects effects;
    StringBank strings;
    PlayModes playModes;
    AmpEffects ampEffects;
    AmpCabinet amp;
    MasterEffects masterEffects;
};

}  // namespace zorvek
