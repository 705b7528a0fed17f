// The sound is designed at 44.1 kHz. These carry a per-sample coefficient of
// that design to the current rate (rateScale = 44100 / rate) so that what it
// shapes keeps its time in seconds and its frequency in hertz. At 44.1 kHz
// each gives back the designed coefficient itself.
#pragma once

#include <algorithm>
#include <cmath>

#include "bounded_math.h"

namespace zorvek {

// The pole of a recursion y = pole · y + …, with the same time constant.
inline float poleAtRate(float pole, float rateScale) {
    if (rateScale == 1.0f) return pole;
    return static_cast<float>(std::pow(static_cast<double>(pole), static_cast<double>(rateScale)));
}

// The coefficient c of a one-pole lowpass y = c · x + (1 − c) · y.
inline float lowpassAtRate(float c, float rateScale) {
    if (rateScale == 1.0f) return c;
    return static_cast<float>(1.0 - std::pow(1.0 - static_cast<double>(c), static_cast<double>(rateScale)));
}

// A leaky follower y = keep · y + take · x: the same time constant and the
// same gain for a steady input.
struct Smoothing {
    float keep;
    float take;

    float tick(float& state, float x) const { return state = keep * state + take * x; }
};

inline Smoothing smoothingAtRate(float keep, float take, float rateScale) {
    if (rateScale == 1.0f) return {keep, take};
    const double k = std::pow(static_cast<double>(keep), static_cast<double>(rateScale));
    return {static_cast<float>(k), static_cast<float>(static_cast<double>(take) * (1.0 - k) / (1.0 - static_cast<double>(keep)))};
}

// The frequency coefficient 2 · sin(angle) of a state-variable filter as
// designed at 44.1 kHz (angle = π · f / 44100), the angle held below the
// limit at which the filter with its damping is still well inside its
// stable range; SvfTuning carries the result to the current rate.
inline float svfCoefficient(float angle, float limit) { return 2.0f * std::sin(std::min(angle, limit)); }
// The same for a filter swept every sample, from an angle already held
// below its limit (and above −π/2): inline, and within one float rounding of
// the library's sine. The limit is left to the caller so that a loop over a
// run of held angles has no comparison in it and can take several at once.
inline float sweptSvfCoefficient(float heldAngle) { return 2.0f * boundedSine(heldAngle); }

// The limits, a little inside the edge of stability f² + 2 · damping · f < 4
// (for the leslie's rotors the design itself went past it for a moment at the
// rotor's extremes, ringing near Nyquist).
constexpr float kSvfLimitDamping005 = 1.25f;  // the edge is at an angle of 1.346
constexpr float kSvfLimitDamping05 = 0.85f;   // at 0.896
constexpr float kSvfLimitDamping07 = 0.741f;  // at 0.789; here the pole near Nyquist stays below 0.7
constexpr float kSvfLimitDamping1 = 0.6f;     // at 0.666

constexpr float kTalkboxDamping = 0.050000012f;
constexpr float kHarmonicCap = 0.99f;  // the "Harmonic" filter's coefficient

}  // namespace zorvek
