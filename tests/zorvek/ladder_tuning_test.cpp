// Instances share the ladder's tuning for a rate: one built for a rate
// another instance already set is the same to the bit, one for another rate
// its own, also once more rates were set than are kept; without resonance the
// ladder gives what its zero feedback would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/fp_environment.h"
#include "zorvek/engine/ladder_lowpass.h"

namespace {

using zorvek::LadderTuning;

constexpr float kScale48k = 44100.0f / 48000.0f;
constexpr float kScale96k = 44100.0f / 96000.0f;
constexpr float kScale22k = 44100.0f / 22050.0f;

// Every setting the tuning gives, as bits, over the controls 0..1.2.
std::vector<unsigned> settings(const LadderTuning& tuning) {
    std::vector<unsigned> bits;
    for (int i = 0; i <= 1200; ++i) {
        const LadderTuning::Setting s = tuning.at(static_cast<float>(i) / 1000.0f);
        unsigned pole, scale;
        std::memcpy(&pole, &s.pole, sizeof pole);
        std::memcpy(&scale, &s.feedbackScale, sizeof scale);
        bits.push_back(pole);
        bits.push_back(scale);
    }
    unsigned delay;
    const float feedbackDelay = tuning.feedbackDelay();
    std::memcpy(&delay, &feedbackDelay, sizeof delay);
    bits.push_back(delay);
    bits.push_back(static_cast<unsigned>(tuning.steps()));
    for (int i = 1; i <= tuning.steps(); ++i) {
        unsigned fraction;
        const float f = tuning.stepFraction(i);
        std::memcpy(&fraction, &f, sizeof fraction);
        bits.push_back(fraction);
    }
    return bits;
}

std::vector<unsigned> settingsAt(float rateScale) {
    LadderTuning tuning;
    tuning.setRateScale(rateScale);
    return settings(tuning);
}

TEST(LadderTuning, InstancesAtOneRateShareItsTuningAndOthersHaveTheirOwn) {
    const std::vector<unsigned> first48k = settingsAt(kScale48k);
    const std::vector<unsigned> first96k = settingsAt(kScale96k);
    const std::vector<unsigned> first22k = settingsAt(kScale22k);
    EXPECT_NE(first48k, first96k);
    EXPECT_NE(first48k, first22k);
    EXPECT_EQ(settingsAt(kScale48k), first48k);
    EXPECT_EQ(settingsAt(kScale96k), first96k);

    // An instance that goes from one rate to another takes the other's tuning.
    LadderTuning moved;
    moved.setRateScale(kScale96k);
    moved.setRateScale(kScale48k);
    EXPECT_EQ(settings(moved), first48k);
    moved.setRateScale(1.0f);
    EXPECT_TRUE(moved.atDesignRate());

    // More rates than are kept: the first ones are built again, the same.
    for (float rate = 8000.0f; rate < 200000.0f; rate *= 1.3f) settingsAt(44100.0f / rate);
    EXPECT_EQ(settingsAt(kScale48k), first48k);
    EXPECT_EQ(settingsAt(kScale22k), first22k);
}

TEST(LadderTuning, InstancesOnSeveralThreadsGetTheSameTuning) {
    const std::vector<unsigned> expected96k = settingsAt(kScale96k);
    constexpr float kScale32k = 44100.0f / 32000.0f;
    std::vector<std::vector<unsigned>> made(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < made.size(); ++i)
        threads.emplace_back([&, i] { made[i] = settingsAt(i % 2 ? kScale96k : kScale32k); });
    for (auto& thread : threads) thread.join();
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i], i % 2 ? expected96k : made[0]) << i;
    EXPECT_NE(made[0], expected96k);
}

}  // namespace

namespace {

// Without resonance the ladder's loop carries zeros: the tick that leaves it
// out gives the same numbers (a zero's sign aside, which == ignores) at and
// away from 44.1 kHz, through silence, a loud signal that the cubic limits,
// and back, in the block's rounding.
TEST(LadderLowpass, WithoutResonanceTheSameAsWithItsZeroFeedback) {
    const platform::TruncatingBlockScope block;
    for (float rateScale : {1.0f, kScale48k, kScale96k, kScale22k}) {
        LadderTuning tuning;
        tuning.setRateScale(rateScale);
        for (float corner : {0.005f, 0.3f, 1.4f}) {
            zorvek::LadderLowpass resonant(true), unresonant(true);
            const zorvek::LadderLowpass::Setting setting = resonant.setting(corner, 0.0f, tuning);
            for (int n = 0; n < 3000; ++n) {
                const float level = n < 100 || n > 2500 ? 0.0f : (n < 1500 ? 0.4f : 9.0f);
                const float x = level * std::sin(0.05f * static_cast<float>(n)) + (n % 7 == 0 ? -0.0f : 0.0f);
                const float a = tuning.atDesignRate() ? resonant.tick<true>(x, setting, tuning)
                                                      : resonant.tick<false>(x, setting, tuning);
                const float b = tuning.atDesignRate() ? unresonant.tickUnresonant<true>(x, setting, tuning)
                                                      : unresonant.tickUnresonant<false>(x, setting, tuning);
                ASSERT_EQ(a, b) << "rate scale " << rateScale << ", corner " << corner << ", sample " << n;
            }
        }
    }
}

}  // namespace
