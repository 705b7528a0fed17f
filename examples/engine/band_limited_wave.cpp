#include "band_limited_wave.h"

#include <cmath>

namespace sample_engine {

BandLimitedWave::BandLimitedWave(double (*amplitude)(int harmonic)) : samples(static_cast<size_t>(kLevels) * kStride) {
    // sin(2π·k·n / kLength) is the sine table at k·n modulo the length: exact, and cheap for 512 harmonics
    std::vector<double> sine(kLength);
    for (int n = 0; n < kLength; ++n) sine[static_cast<size_t>(n)] = std::sin(2.0 * kPi * n / kLength);
    std::vector<double> sum(kLength, 0.0);
    int harmonic = 1;
    for (int level = 0; level < kLevels; ++level) {
        for (; harmonic <= (1 << level); ++harmonic) {
            const double a = amplitude(harmonic);
            if (a == 0.0) continue;
            for (int n = 0; n < kLength; ++n)
                sum[static_cast<size_t>(n)] += a * sine[static_cast<size_t>((static_cast<long>(harmonic) * n) & (kLength - 1))];
        }
        float* cycle = samples.data() + static_cast<size_t>(level) * kStride;
        for (int n = 0; n < kLength; ++n) cycle[n] = static_cast<float>(sum[static_cast<size_t>(n)]);
        cycle[kLength] = cycle[0];
    }
}

const BandLimitedWave& sawWave() {
    // 2p − 1 = −(2/π) Σ sin(2πkp) / k
    static const BandLimitedWave wave([](int k) { return -2.0 / (kPi * k); });
    return wave;
}

const BandLimitedWave& squareWave() {
    // ±0.5 = (2/π) Σ over odd k of sin(2πkp) / k
    static const BandLimitedWave wave([](int k) { return k % 2 ? 2.0 / (kPi * k) : 0.0; });
    return wave;
}

}  // namespace sample_engine
