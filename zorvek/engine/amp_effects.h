// The eight effects that process the string signal before the amplifier:
// phaser, tremolo, two wahs, ring modulator, fuzz box, harmonizer and
// talkbox. Audio thread.
#pragma once

#include "shared_effects.h"
#include "engine_controls.h"
#include "engine_links.h"
#include "ladder_lowpass.h"
#include "rate_scaling.h"
#include "remembered.h"
#include "state_variable_filter.h"

namespace zorvek {

class AmpEffects {
public:
    AmpEffects(const EngineControls& controls, const RateScales& scales, SharedEffects& effects);

    // The chosen effect over [offset, offset + frames) of both channels, in
    // place. The engine stops calling it once its tail has died away.
    void process(int fx, float* left, float* right, int offset, int frames, const StringsRendered& strings);
    // A new string closes the LFO wah's sweep.
    void restartWah() { wahPhase = 0.5f; }

    // Whether every recursive state is a finite number; clearing them.
    bool finite() const;
    void clearState();

private:
    void phaser(float* left, float* right, int offset, int frames);
    void wahWah(float* left, float* right, int offset, int frames);
    void wahLfo(float* left, float* right, int offset, int frames);
    void ringModulator(float* left, float* right, int offset, int frames, float glidePitch);
    void fuzzBox(float* left, float* right, int offset, int frames);
    void harmonizer(float* left, float* right, int offset, int frames);
    void talkbox(float* left, float* right, int offset, int frames);

    const EngineControls& controls;
    const RateScales& scales;
    SharedEffects& effects;
    float wahEnv = 0.0f;
    float wahPhase = 0.0f;
    LadderLowpass wahFilter{true};
    float ringPhase = 0.0f;
    float envFast = 0.0f;
    float envSlow = 0.0f;
    float dcTrack = 0.0f;
    float lastZ = 0.0f;
    float flip = 0.0f;
    float subOsc = 0.0f;
    LadderLowpass harmonizerFilter{true};
    float harmonizerCorner = 0.005f;  // the lowpass that finds the zero crossings
    float talkboxPhase = 0.0f;  // the vowel sweep
    StateVariableFilter formants[3];
    // Per-call values that take a power, kept while their inputs (the rate,
    // a parameter, the pitch) stay the same.
    Remembered<2> wahPole;
    Remembered<1, Smoothing> wahFollower;
    Remembered<3> ringIncrement;
    Remembered<1, Smoothing> harmonizerToFast, harmonizerToSlow, harmonizerToCentre, harmonizerSoften;
};

}  // namespace zorvek
