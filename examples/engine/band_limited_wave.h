// One cycle of a periodic waveform, kept at several bandwidths so that an
// oscillator can read it at any pitch without aliasing: level k holds the
// harmonics 1 .. 2^k, and a voice reads the richest level whose top harmonic
// stays below half the sample rate.
#pragma once

#include <cstddef>
#include <vector>

namespace sample_engine {

constexpr double kPi = 3.14159265358979323846;

class BandLimitedWave {
public:
    static constexpr int kLength = 4096;  // samples per cycle, a power of two
    static constexpr int kLevels = 10;    // up to 512 harmonics

    // `amplitude(k)` is the sine amplitude of harmonic k (k from 1).
    explicit BandLimitedWave(double (*amplitude)(int harmonic));

    // The level for a phase increment in cycles per sample; once per block.
    const float* levelFor(double increment) const {
        int level = kLevels - 1;
        while (level > 0 && static_cast<double>(1 << level) * increment >= 0.5) --level;
        return samples.data() + static_cast<std::size_t>(level) * kStride;
    }

    // One sample of a level at a phase 0..1, linearly interpolated; real-time safe.
    static float read(const float* cycle, double phase) {
        const double position = phase * kLength;
        const int whole = static_cast<int>(position);
        const int i = whole & (kLength - 1);
        const float fraction = static_cast<float>(position - whole);
        return cycle[i] + fraction * (cycle[i + 1] - cycle[i]);
    }

private:
    static constexpr int kStride = kLength + 1;  // each level repeats its first sample at the end
    std::vector<float> samples;
};

// The two shared waveforms, built at the first call (make it outside the audio thread):
// a rising sawtooth from −1 to 1, and a square wave of ±0.5, high for the first half cycle.
const BandLimitedWave& sawWave();
const BandLimitedWave& squareWave();

}  // namespace sample_engine
