#include "svf_tuning.h"

#include <cmath>

#include "angles.h"

namespace zorvek {

namespace {
constexpr double kHighestAngle = 0.8 * kPi;
}  // namespace

void SvfTuning::setRateScale(float rateScale, float damping, float highest) {
    designRate = rateScale == 1.0f;
    designDamping = damping;
    highestCoefficient = highest;
    if (designRate) return;
    const double scale = static_cast<double>(rateScale), q = static_cast<double>(damping);
    for (int i = 0; i <= kSteps; ++i) {
        const double f = static_cast<double>(highest) * static_cast<double>(i) / kSteps;
        const double product = 1.0 - f * q;        // r²
        const double sum = 2.0 - f * f - f * q;    // 2 r cos θ
        double frequency, newDamping = q;
        if (f > 0.0 && product > 0.0 && sum * sum < 4.0 * product) {
            const double r = std::sqrt(product);
            const double angle = std::min(std::acos(sum / (2.0 * r)) * scale, kHighestAngle);
            const double radius = std::pow(r, scale);
            frequency = std::sqrt(1.0 + radius * radius - 2.0 * radius * std::cos(angle));
            newDamping = (1.0 - radius * radius) / frequency;
        } else {
            frequency = 2.0 * std::sin(std::min(std::asin(std::min(f * 0.5, 1.0)) * scale, 0.5 * kHighestAngle));
            frequency = std::min(frequency, static_cast<double>(highest));
        }
        frequencies[i] = static_cast<float>(frequency);
        dampings[i] = static_cast<float>(newDamping);
    }
}

}  // namespace zorvek
