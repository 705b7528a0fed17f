// A second-order section with the peaking and shelving designs of the Audio EQ
// Cookbook (shelf slope 1), designed in double precision, run in single.
#pragma once

#include "finite_state.h"

namespace zorvek {

enum class BiquadType { Peaking = 4, LowShelf = 5, HighShelf = 6 };

class Biquad {
public:
    // Control rate: once per render call.
    void design(BiquadType type, double gainDb, double frequency, double sampleRate, double bandwidthOctaves);

    float tick(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    bool finite() const { return allFinite({x1, x2, y1, y2}); }
    void clearState() { x1 = x2 = y1 = y2 = 0.0f; }

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

private:
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};

}  // namespace zorvek
