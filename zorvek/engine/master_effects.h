// The seven effects that process the amplifier's output and give the
// instrument its stereo image: chorus, flanger, phaser, leslie, tremolo,
// dub delay and multitap. Audio thread.
#pragma once

#include "effect_shared.h"
#include "finite_state.h"
#include "engine_controls.h"
#include "engine_shared.h"

namespace zorvek {

class MasterEffects {
public:
    static constexpr int kRingSize = 262144;

    MasterEffects(const EngineControls& controls, EngineShared& shared, EffectShared& effects);

    // The modulated taps' span follows the rate; while no block is processed.
    void setSampleRate(float rate);
    void process(int fx, float* left, float* right, int offset, int frames);

    // The smoothing and feedback states; a reset also empties the rings.
    bool finite() const { return allFinite({fxSmooth1, fxSmooth2, fxSmooth3, fxSmooth4}); }
    void clearState();

private:
    static constexpr int kModSpanAt44k = 512;  // the modulated taps' span at 44.1 kHz
    static constexpr int kDubMask = 32767;     // the dub delay uses 32768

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
    // The chorus, flanger and leslie read their taps against a span of 512
    // samples at 44.1 kHz, as long in time at every rate, in a ring of the
    // next power of two.
    int modSpan = kModSpanAt44k;
    int modMask = kModSpanAt44k - 1;
    int fxIndex = 0;
    int fxIndex2 = 0;
    int fxIndex3 = 0;
    float fxSmooth1 = 0.0f;
    float fxSmooth2 = 0.0f;
    float fxSmooth3 = 0.0f;
    float fxSmooth4 = 0.0f;
};

}  // namespace zorvek
