// Effect states that an amp effect and a master effect share: the phaser's
// phase, feedback and frequency shifter, the LFO phase of the chorus,
// flanger, leslie and talkbox, and the talkbox's formant filters (the
// leslie's rotor filters are its first two sections).
#pragma once

#include "finite_state.h"
#include "quadrature_shift.h"

namespace zorvek {

struct EffectShared {
    float phaserPhase = 0.0f;
    float phaserFeedback = 0.0f;
    QuadratureShift shifter;
    float fxPhase = 0.0f;
    float formLow[3]{};
    float formBand[3]{};
    float formHigh[3]{};

    bool finite() const {
        return shifter.finite() && allFinite({phaserPhase, phaserFeedback, fxPhase}) && allFinite(formLow, 3) &&
               allFinite(formBand, 3) && allFinite(formHigh, 3);
    }
    void clearState() {
        phaserPhase = phaserFeedback = fxPhase = 0.0f;
        shifter.clearState();
        for (int i = 0; i < 3; ++i) formLow[i] = formBand[i] = formHigh[i] = 0.0f;
    }
};

// Phase helpers: wrap into 0..1, a triangle 1→0→1 over one cycle, and that
// triangle made bipolar.
inline float wrapPhase(float phase) { return phase - static_cast<float>(static_cast<int>(phase)); }
inline float triangle(float phase) {
    const float t = 2.0f * (wrapPhase(phase) - 0.5f);
    return t < 0.0f ? -t : t;
}
inline float bipolar(float phase) { return 2.0f * (triangle(phase) - 0.5f); }
inline void advancePhase(float& phase, float increment) { phase = wrapPhase(phase + increment); }

}  // namespace zorvek
