// The seven effects that process the amplifier's output and give the
// instrument its stereo image: chorus, flanger, phaser, leslie, tremolo,
// dub delay and multitap. Audio thread.
#pragma once

#include "effect_shared.h"
#include "engine_controls.h"
#include "engine_shared.h"

namespace zorvek {

class MasterEffects {
public:
    static constexpr int kRingSize = 262144;

    MasterEffects(const EngineControls& controls, EngineShared& shared, EffectShared& effects);

    void process(int fx, float* left, float* right, int offset, int frames);

private:
    static constexpr int kModMask = 511;      // the modulated taps use 512 samples
    static constexpr int kDubMask = 32767;    // the dub delay uses 32768

    float readTap(const float* ring, float length, int extra) const;
    void chorus(float* left, float* right, int offset, int frames);
    void flanger(float* left, float* right, int offset, int frames);
    void phaser(float* left, float* right, int offset, int frames);
    void leslie(float* left, float* right, int offset, int frames);
    void dubDelay(float* left, float* right, int offset, int frames);
    void multitap(float* left, float* right, int offset, int frames);
    void stepIndex() { fxIndex = (fxIndex + 1) & 0x3FFFFFFF; }

    const EngineControls& controls;
    EngineShared& shared;
    EffectShared& effects;
    float fxLineA[kRingSize]{};
    float fxLineB[kRingSize]{};
    float fxLineC[kRingSize]{};
    float fxLineD[kRingSize]{};
    int fxIndex = 0;
    int fxIndex2 = 0;
    int fxIndex3 = 0;
    float fxSmooth1 = 0.0f;
    float fxSmooth2 = 0.0f;
    float fxSmooth3 = 0.0f;
    float fxSmooth4 = 0.0f;
};

}  // namespace zorvek
