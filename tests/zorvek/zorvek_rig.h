// A loaded zorvek instance with helpers to set parameters by index and
// render a stretch of audio in blocks, collecting the left channel.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/testhost/test_host.h"
#include "zorvek/engine/angles.h"
#include "zorvek/engine/engine_controls.h"

namespace zorvektest {

class ZorvekRig {
public:
    explicit ZorvekRig(float rate = 44100.0f, int block = 512) : blockSize(block) {
        EXPECT_TRUE(host.loaded()) << host.error();
        EXPECT_NE(host.instantiate(), nullptr);
        host.start(rate, block);
    }

    void set(int index, float value) { host.plugin()->setParameter(host.plugin(), index, value); }
    // A plain patch: one string per key, no amp, cabinet, effect or feedback.
    void plainPatch(float plugType, bool settle = true) {
        set(zorvek::kPlugType, plugType);
        set(zorvek::kAid, 0.0f);
        set(zorvek::kAmpType, 0.0f);
        set(zorvek::kCabType, 0.0f);
        set(zorvek::kFx, 0.0f);
        set(zorvek::kFeedback, 0.0f);
        set(zorvek::kLatch, 0.0f);
        if (settle) render(blockSize);  // the engine takes in the new play mode, releasing every string
    }

    // Renders `frames` samples in host blocks; events go with the first block.
    std::vector<float> render(int frames, const std::vector<testhost::Midi>& events = {}) {
        std::vector<float> left;
        bool first = true;
        while (static_cast<int>(left.size()) < frames) {
            if (first && !events.empty()) host.sendMidi(events);
            first = false;
            const int n = std::min<int>(blockSize, frames - static_cast<int>(left.size()));
            host.processReplacing(n);
            const auto& out = host.outputs()[0];
            left.insert(left.end(), out.begin(), out.begin() + n);
        }
        return left;
    }

    testhost::TestHost host{testhost::zorvekPath()};
    int blockSize;
};

inline bool allFinite(const std::vector<float>& signal, float bound = 1e4f) {
    for (float v : signal)
        if (!std::isfinite(v) || std::fabs(v) > bound) return false;
    return true;
}

inline double energy(const std::vector<float>& signal, size_t from = 0, size_t to = ~size_t{0}) {
    double sum = 0;
    for (size_t i = from; i < std::min(to, signal.size()); ++i) sum += double(signal[i]) * signal[i];
    return sum;
}

// Fundamental frequency by normalised autocorrelation near an expected period.
inline double measureFrequency(const std::vector<float>& x, size_t from, size_t length, double rate,
                               double expectedHz) {
    const int expected = static_cast<int>(rate / expectedHz);
    auto correlation = [&](int lag) {
        double sum = 0, a = 0, b = 0;
        for (size_t i = from; i < from + length; ++i) {
            sum += double(x[i]) * x[i + lag];
            a += double(x[i]) * x[i];
            b += double(x[i + lag]) * x[i + lag];
        }
        return sum / std::sqrt(a * b + 1e-30);
    };
    int best = expected;
    double bestValue = -2;
    for (int lag = expected * 9 / 10; lag <= expected * 11 / 10; ++lag) {
        const double c = correlation(lag);
        if (c > bestValue) bestValue = c, best = lag;
    }
    const double l = correlation(best - 1), c = bestValue, r = correlation(best + 1);
    const double shift = 0.5 * (l - r) / (l - 2 * c + r);
    return rate / (best + shift);
}

// The frequency of the partial nearest `expectedHz` (within a quarter of
// it), from how far its phase moves between two Hann windows of eight
// expected periods each, half a window apart, the first from `from` on:
// precise to a small fraction of a cent on a steady tone. The windows span
// whole periods, so the tone's other partials fall near the zeros of the
// window's response and do not pull the phase. Needs 12 expected periods.
inline double measureFundamental(const std::vector<float>& x, size_t from, double rate, double expectedHz) {
    using zorvek::kPi;
    const size_t window = static_cast<size_t>(8.0 * rate / expectedHz);
    const size_t hop = window / 2;
    const double omega = 2.0 * kPi * expectedHz / rate;
    auto phase = [&](size_t start) {
        double re = 0.0, im = 0.0;
        for (size_t n = 0; n < window; ++n) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(n) / static_cast<double>(window));
            const double t = static_cast<double>(start + n);
            re += x.at(start + n) * w * std::cos(omega * t);
            im -= x.at(start + n) * w * std::sin(omega * t);
        }
        return std::atan2(im, re);
    };
    double moved = phase(from + hop) - phase(from);
    moved -= 2.0 * kPi * std::round(moved / (2.0 * kPi));
    return expectedHz + moved / (2.0 * kPi) * rate / static_cast<double>(hop);
}

inline double centsBetween(double hz, double referenceHz) { return 1200.0 * std::log2(hz / referenceHz); }

}  // namespace zorvektest
