#include "ladder_lowpass.h"

#include <complex>
#include <mutex>

#include "angles.h"

namespace zorvek {

namespace {

constexpr float kLongestDelay = 14.0f;  // what the ladder's history holds

std::complex<double> stage(double kk, double w) {
    const std::complex<double> z = std::polar(1.0, -w);
    return (1.0 + kk) * 0.5 * (1.0 + z) / (1.0 + kk * z);
}

// The frequency (in radians per 44.1 kHz sample) at which the stages with
// pole kk and one 44.1 kHz sample of delay turn the signal by half a cycle;
// 0 if they never do.
double resonance(double kk) {
    auto turn = [&](double w) { return -w + 4.0 * std::arg(stage(kk, w)); };
    double low = 0.0, high = kPi * 0.999;
    if (turn(high) > -kPi) return 0.0;
    for (int i = 0; i < 60; ++i) {
        const double middle = 0.5 * (low + high);
        (turn(middle) > -kPi ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

// The stage pole that lags frequency w by `phase` (a lowpass lags less the
// higher its cutoff).
double poleWithPhase(double w, double phase) {
    double low = -0.999999, high = 0.999999;
    for (int i = 0; i < 60; ++i) {
        const double middle = 0.5 * (low + high);
        (std::arg(stage(middle, w)) < phase ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

double cutoffOf(double kk) { return kk >= 1.0 ? kPi : 2.0 * std::atan((1.0 + kk) / (1.0 - kk)); }

double poleForCutoff(double cutoff) {
    const double t = std::tan(0.5 * cutoff);
    return (t - 1.0) / (t + 1.0);
}

// The tunings built so far, shared by every instance in the process: a
// project of many instances at one rate builds its tables once. A few rates
// suffice (a host runs at one); the oldest gives way.
struct BuiltTunings {
    static constexpr int kRates = 8;
    std::mutex lock;
    float rateScales[kRates]{};
    LadderTuning tunings[kRates];
    int filled = 0;
    int oldest = 0;
};

BuiltTunings& builtTunings() {
    static BuiltTunings built;
    return built;
}

}  // namespace

void LadderTuning::setRateScale(float rateScale) {
    designRate = rateScale == 1.0f;
    if (designRate) return;
    BuiltTunings& built = builtTunings();
    const std::lock_guard<std::mutex> hold(built.lock);
    for (int i = 0; i < built.filled; ++i)
        if (built.rateScales[i] == rateScale) {
            *this = built.tunings[i];
            return;
        }
    build(rateScale);
    built.rateScales[built.oldest] = rateScale;
    built.tunings[built.oldest] = *this;
    built.oldest = (built.oldest + 1) % BuiltTunings::kRates;
    built.filled = std::min(built.filled + 1, BuiltTunings::kRates);
}

void LadderTuning::build(float rateScale) {
    stepsPerSample = std::max(static_cast<int>(std::ceil(rateScale)), 1);
    for (int i = 1; i <= std::min(stepsPerSample, kMostSteps); ++i)
        stepFractions[i] = static_cast<float>(i) / static_cast<float>(stepsPerSample);
    const double stepScale = static_cast<double>(rateScale) / stepsPerSample;  // 44100 / the stepping rate, ≤ 1
    delaySteps = std::min(static_cast<float>(1.0 / stepScale), kLongestDelay);
    for (int i = 0; i <= kTableSteps; ++i) {
        const double designed = static_cast<double>(designPole(static_cast<float>(i) / kTableSteps));
        const double w = resonance(designed);
        double kk = poleForCutoff(std::min(cutoffOf(designed) * stepScale, kPi * 0.999));
        double scale = 1.0;
        if (w > 0.0 && designed > -1.0 && designed < 1.0) {
            kk = poleWithPhase(w * stepScale, std::arg(stage(designed, w)));
            scale = std::pow(std::abs(stage(designed, w)) / std::abs(stage(kk, w * stepScale)), 4.0);
        }
        poles[i] = static_cast<float>(kk);
        feedbackScales[i] = static_cast<float>(std::clamp(scale, 0.25, 4.0));
    }
}

}  // namespace zorvek
