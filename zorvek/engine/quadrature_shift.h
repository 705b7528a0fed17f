// Frequency shifter: two chains of second-order allpass sections whose
// outputs form a quadrature pair, mixed by the sine and cosine of a phase, so
// the output is the input shifted by the phase's rate. The pair holds its
// quadrature over a band that is a fixed share of the rate (about 16 Hz to
// 22 kHz at 44.1 kHz); moving its sections to keep their corners in hertz at
// other rates loses the quadrature in between, where the phasers' feedback
// then runs away.
#pragma once

#include <cmath>

#include "angles.h"
#include "engine_tables.h"
#include "finite_state.h"

namespace zorvek {

class AllpassSection {
public:
    explicit AllpassSection(float coefficient) : a(coefficient) {}
    float tick(float in) {
        const float out = a * (out2 - in) + in2;
        in2 = in1;
        in1 = in;
        out2 = out1;
        out1 = out;
        return out;
    }

    bool finite() const { return allFinite({in1, in2, out1, out2}); }
    void clearState() { in1 = in2 = out1 = out2 = 0.0f; }

private:
    float a;
    float in1 = 0.0f, in2 = 0.0f, out1 = 0.0f, out2 = 0.0f;
};

class QuadratureShift {
public:
    float tick(float x, float phase) {
        float a = x;
        for (auto& s : chainA) a = s.tick(a);
        float b = x;
        for (auto& s : chainB) b = s.tick(b);
        const float theta = static_cast<float>(kDesignTwoPi) * phase;
        const float sine = table[static_cast<int>(theta * kSineIndexPerRadian) & kSineTableMask];
        const float cosine = table[static_cast<int>((theta + kDesignQuarterTurn) * kSineIndexPerRadian) & kSineTableMask];
        const float y = sine * a + cosine * previousB;
        previousB = b;
        return y;
    }

    bool finite() const {
        for (const auto& s : chainA)
            if (!s.finite()) return false;
        for (const auto& s : chainB)
            if (!s.finite()) return false;
        return std::isfinite(previousB);
    }
    void clearState() {
        for (auto& s : chainA) s.clearState();
        for (auto& s : chainB) s.clearState();
        previousB = 0.0f;
    }

private:
    AllpassSection chainA[3] = {AllpassSection(0.232829f), AllpassSection(0.843573f), AllpassSection(0.980351f)};
    AllpassSection chainB[3] = {AllpassSection(0.612779f), AllpassSection(0.942636f), AllpassSection(0.995302f)};
    float previousB = 0.0f;
    const float* table = sineTable();  // held, so that a copy in locals needs no call
};

}  // namespace zorvek
