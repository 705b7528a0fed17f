// The units that an amp effect and a master effect share, and the phase
// helpers: the phaser, whose frequency shifter, phase and feedback serve both
// the amp phaser and the master phaser, and the tremolo, which both tremolos
// are. Audio thread.
#pragma once

#include <emmintrin.h>

#include "engine_controls.h"
#include "finite_state.h"
#include "quadrature_shift.h"
#include "remembered.h"

namespace zorvek {

// Phase helpers: wrap into 0..1, a triangle 1→0→1 over one cycle, and that
// triangle made bipolar.
inline float wrapPhase(float phase) { return phase - static_cast<float>(static_cast<int>(phase)); }
inline float triangle(float phase) {
    const float t = 2.0f * (wrapPhase(phase) - 0.5f);
    return t < 0.0f ? -t : t;
}
inline float bipolar(float phase) { return 2.0f * (triangle(phase) - 0.5f); }
// triangle() of four phases at once, each lane rounding as one phase alone.
inline __m128 triangles(__m128 phase) {
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 wrapped = _mm_sub_ps(phase, _mm_cvtepi32_ps(_mm_cvttps_epi32(phase)));
    const __m128 t = _mm_mul_ps(_mm_set1_ps(2.0f), _mm_sub_ps(wrapped, half));
    const __m128 below = _mm_cmplt_ps(t, _mm_setzero_ps());
    return _mm_or_ps(_mm_and_ps(below, _mm_xor_ps(t, _mm_set1_ps(-0.0f))), _mm_andnot_ps(below, t));
}
// Inside (−1, 1) the wrap takes nothing off: testing for that first keeps
// the conversions to int and back off the phase's chain from one sample to
// the next, and gives the same numbers.
inline void advancePhase(float& phase, float increment) {
    const float next = phase + increment;
    phase = next < 1.0f && next > -1.0f ? next : wrapPhase(next);
}

// The input shifted in frequency by the rate of a phase, with feedback of
// the shifted signal; the two phasers mix it with the input differently.
struct Phaser {
    float phase = 0.0f;
    float feedback = 0.0f;  // the last output
    QuadratureShift shifter;

    float tick(float x, float increment, float feedbackGain) {
        advancePhase(phase, increment);
        const float y = shifter.tick(x + feedbackGain * feedback, phase);
        feedback = y;
        return y;
    }
};

// A gain swung by a triangle in step with the tempo; a new string restarts it.
struct Tremolo {
    float phase = 0.0f;
    Remembered<3> phaseStep;  // of the tempo, the rate and the beat: two divisions

    void restart() { phase = 0.0f; }
    void process(const EngineControls& controls, float* left, float* right, int frames);
};

struct SharedEffects {
    Phaser phaser;
    Tremolo tremolo;

    bool finite() const {
        return phaser.shifter.finite() && allFinite({phaser.phase, phaser.feedback, tremolo.phase});
    }
    void clearState() { *this = SharedEffects{}; }
};

}  // namespace zorvek
