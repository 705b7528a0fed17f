/*
 * Turns gain, frequency and bandwidth into the five coefficients that tick() runs with, leaving
 * the delayed samples alone so that a redesign between render calls carries the sound on.
 */
#include "biquad.h"

#include <cmath>

#include "angles.h"

namespace zorvek {

void Biquad::design(BiquadType type, double gainDb, double frequency, double sampleRate, double bandwidthOctaves) {
    // The square root of the linear gain, as the peak or shelf reaches A²: +12 dB gives A ≈ 2 and
    // a gain of about 4.
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * kPi * frequency / sampleRate;
    const double cosW = std::cos(w0);
    const double sinW = std::sin(w0);
    double nb0, nb1, nb2, na0, na1, na2;
    if (type == BiquadType::Peaking) {
        // w0 / sinW makes up for the bilinear transform's narrowing of bands towards Nyquist. At 0
        // Hz it would be 0 / 0.
        const double alpha = sinW * std::sinh(std::log(2.0) / 2.0 * bandwidthOctaves * w0 / sinW);
        nb0 = 1.0 + alpha * A;
        nb1 = -2.0 * cosW;
        nb2 = 1.0 - alpha * A;
        na0 = 1.0 + alpha / A;
        na1 = -2.0 * cosW;
        na2 = 1.0 - alpha / A;
    } else {
        // The shelves ignore bandwidthOctaves.
        const double shelf = std::sqrt(2.0 * A) * sinW;  // 2·√A·α with slope 1
        if (type == BiquadType::LowShelf) {
            nb0 = A * ((A + 1.0) - (A - 1.0) * cosW + shelf);
            nb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cosW);
            nb2 = A * ((A + 1.0) - (A - 1.0) * cosW - shelf);
            na0 = (A + 1.0) + (A - 1.0) * cosW + shelf;
            na1 = -2.0 * ((A - 1.0) + (A + 1.0) * cosW);
            na2 = (A + 1.0) + (A - 1.0) * cosW - shelf;
        } else {
            nb0 = A * ((A + 1.0) + (A - 1.0) * cosW + shelf);
            nb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW);
            nb2 = A * ((A + 1.0) + (A - 1.0) * cosW - shelf);
            na0 = (A + 1.0) - (A - 1.0) * cosW + shelf;
            na1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosW);
            na2 = (A + 1.0) - (A - 1.0) * cosW - shelf;
        }
    }
    // tick() has no factor for its newest output, so everything is scaled to make na0 one.
    b0 = static_cast<float>(nb0 / na0);
    b1 = static_cast<float>(nb1 / na0);
    b2 = static_cast<float>(nb2 / na0);
    a1 = static_cast<float>(na1 / na0);
    a2 = static_cast<float>(na2 / na0);
}

}  // namespace zorvek
