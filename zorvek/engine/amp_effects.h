// The eight effects that process the string signal before the amplifier:
// phaser, tremolo, two wahs, ring modulator, fuzz box, harmonizer and
// talkbox. Audio thread.
#pragma once

#include "effect_shared.h"
#include "engine_controls.h"
#include "engine_shared.h"
#include "ladder_lowpass.h"

namespace zorvek {

// Whether an effect keeps running while no string sounds.
constexpr bool kRunsWithoutStrings[kFxCount] = {false, true,  false, false, false, false, false, false,
                                                false, false, true,  true,  false, false, true,  true};

// Shared by the amp and master tremolo.
void tremolo(const EngineControls& controls, EngineShared& shared, float* left, float* right, int offset,
             int frames);

class AmpEffects {
public:
    AmpEffects(const EngineControls& controls, EngineShared& shared, EffectShared& effects);

    void process(int fx, float* left, float* right, int offset, int frames);

    bool finite() const;
    void clearState();

private:
    void phaser(float* left, float* right, int offset, int frames);
    void wahWah(float* left, float* right, int offset, int frames);
    void wahLfo(float* left, float* right, int offset, int frames);
    void ringModulator(float* left, float* right, int offset, int frames);
    void fuzzBox(float* left, float* right, int offset, int frames);
    void harmonizer(float* left, float* right, int offset, int frames);
    void talkbox(float* left, float* right, int offset, int frames);

    const EngineControls& controls;
    EngineShared& shared;
    EffectShared& effects;
    float wahEnv = 0.0f;
    LadderLowpass wahFilter{true};
    float ringPhase = 0.0f;
    float envFast = 0.0f;
    float envSlow = 0.0f;
    float dcTrack = 0.0f;
    float lastZ = 0.0f;
    float flip = 0.0f;
    float subOsc = 0.0f;
    LadderLowpass harmonizerFilter{true};
};

}  // namespace zorvek
