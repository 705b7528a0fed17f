// How a state-variable filter designed at 44.1 kHz runs at the current rate.
// The filter low += f · band; high = x − low − q · band; band += f · high has
// its poles where z² − (2 − f² − f·q) z + (1 − f·q) = 0. Carried to another
// rate, its poles keep their place in time (radius r becomes r^rateScale, angle
// θ becomes θ · rateScale, up to 0.8 of Nyquist), and f and q are chosen to
// put them there; such a filter is stable at every rate. A design without a
// pair of complex poles keeps its damping, its angle scaled the same way.
#pragma once

#include <algorithm>

namespace zorvek {

class SvfTuning {
public:
    struct Setting {
        float frequency;  // f
        float damping;    // q
    };

    // For the damping q of the design, coefficients up to `highest`; while no
    // block is processed.
    void setRateScale(float rateScale, float damping, float highest);

    bool atDesignRate() const { return designRate; }

    // The setting for a design coefficient f (within 0 .. highest).
    Setting at(float f) const {
        if (designRate) return {f, designDamping};
        const float position = std::clamp(f / highestCoefficient, 0.0f, 1.0f) * static_cast<float>(kSteps);
        const int i = std::min(static_cast<int>(position), kSteps - 1);
        const float fraction = position - static_cast<float>(i);
        return {frequencies[i] + fraction * (frequencies[i + 1] - frequencies[i]),
                dampings[i] + fraction * (dampings[i + 1] - dampings[i])};
    }

    // The settings for a run of design coefficients, as at() gives them one
    // by one; the positions in the table four at a time. `f` may be `frequency`.
    void atMany(const float* f, float* frequency, float* damping, int count) const;

private:
    static constexpr int kSteps = 256;

    bool designRate = true;
    float designDamping = 0.0f;
    float highestCoefficient = 1.0f;
    float frequencies[kSteps + 1]{};
    float dampings[kSteps + 1]{};
    // Each step's two ends of both, side by side, for atMany() to read in one
    // load: copies of the values above.
    struct alignas(16) Step {
        float frequencyBelow, frequencyAbove, dampingBelow, dampingAbove;
    };
    Step stepEnds[kSteps]{};
};

}  // namespace zorvek
