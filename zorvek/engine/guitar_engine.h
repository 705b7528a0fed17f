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

    // The sound goes on a control slice at a time. At each slice boundary,
    // after the slice's events: updateStringEnvelopes() ends the slice
    // before (its silence count, the recordings that played to their end)
    // and moves the envelopes; what moves once a slice (the glide, the strum
    // clock, the strings' render counts and values) moves at the next
    // renderStrings(), which begins the slice.
    void updateStringEnvelopes();
    // Renders the strings into outputs[0][offset..offset+frames) and copies
    // them to outputs[1]; the first call after updateStringEnvelopes() begins
    // the slice, the others go on with it.
    void renderStrings(float* const* outputs, int offset, int frames);
    void renderAmpAndEffects(float* const* outputs, int offset, int frames);

    // The block driver's way through a slice, the same whatever the host's
    // blocks: beginSlice() announces its length after updateStringEnvelopes(),
    // and render() then hands it out in the stretches the blocks cut it into.
    // The whole slice is rendered at once, as soon as it begins: nothing that
    // the strings, the amplifier or the effects hear changes within a slice
    // (events and controllers wait for its boundary, the parameters are taken
    // as it begins), and the strings' input from the amplifier, the feedback
    // ring, lies a slice and a sample back. Where the ring's delay is shorter
    // than a slice (below 44.1 kHz), the slice goes in pieces of that delay,
    // strings, amplifier and effects one piece after the other. A host's call
    // inside a slice then only copies; while nothing sounds or rings, not
    // even that.
    void beginSlice(int frames);
    // Into outputs[c][offset..offset+frames), which hold zeros.
    void render(float* const* outputs, int offset, int frames);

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
    // What moves once a slice, before its strings render.
    void startSlice();
    // The rest of the slice, or `wanted` frames when no slice was announced,
    // into `ahead`.
    void renderAhead(int wanted);
    void recoverFromNonFinite(float* left, float* right, int offset, int frames);
    void applyFade(float* left, float* right, int frames);

    const EngineControls& controls;
    RateScales scales;
    FeedbackRing feedback;
    StringsRendered rendered;
    // Slices in a row without sound while sustain is held; from 4 on the
    // strings are released and no longer rendered.
    int silentCalls;
    // The slice going on: whether its strings have begun (renderStrings()),
    // whether it counts toward the silence (sustain held as it began, no
    // string started since) and how loud its strings have been.
    bool sliceBegun = false;
    bool sliceCounts = false;
    float sliceLoudness = 0.0f;
    // Whether, with sustain held, what the slice gave out has stayed below
    // −120 dBFS: held strings that no one hears count as silent too.
    bool sliceOutputQuiet = false;
    // The driver's slice: frames still to render, and the slice rendered
    // ahead, ahead[0 .. aheadEnd) of which aheadStart on are still to hand
    // out; when aheadSilent that stretch is silence and `ahead` holds none of it.
    static constexpr int kAheadFrames = 4096;  // a slice at 768 kHz is 3840
    int sliceLeft = 0;
    int aheadStart = 0, aheadEnd = 0;
    bool aheadSilent = false;
    int aheadReach = 1;  // the ring's delay in whole samples
    float ahead[2][kAheadFrames]{};
    TailWatch tail;
    // what the chain has given out since the slice began, while no string sounded
    float tailLoudest = 0.0f;
    int tailFrames = 0;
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
