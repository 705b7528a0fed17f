// The kept result of a function of a few floats: computed again when any
// input changes bit for bit (zero's sign, a NaN's payload), and only then.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zorvek/engine/rate_scaling.h"
#include "zorvek/engine/remembered.h"

namespace {

using namespace zorvek;

TEST(Remembered, ComputesAgainOnlyWhenAnInputChangesBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        float a, b;
        bool computes;
    };
    const Step steps[] = {
        {0.5f, 2.0f, true},    // the first use
        {0.5f, 2.0f, false},   // the same inputs
        {0.5f, 3.0f, true},    // the second input moved
        {0.25f, 3.0f, true},   // the first input moved
        {0.0f, 3.0f, true},
        {-0.0f, 3.0f, true},   // equal as numbers, not in their bits
        {-0.0f, 3.0f, false},
        {nan, 3.0f, true},
        {nan, 3.0f, false},    // a NaN is kept like any other bits
        {-nan, 3.0f, true},
    };
    Remembered<2> kept;
    int computed = 0;
    for (const Step& s : steps) {
        const int before = computed;
        const float value = kept.get({s.a, s.b}, [&] {
            ++computed;
            return s.a * s.b;
        });
        EXPECT_EQ(computed - before, s.computes ? 1 : 0) << s.a << " " << s.b;
        const float product = s.a * s.b;
        EXPECT_TRUE(value == product || (std::isnan(value) && std::isnan(product)));
    }
}

TEST(Remembered, KeepsAValueOfAnyType) {
    Remembered<1, Smoothing> kept;
    int computed = 0;
    for (float rateScale : {0.5f, 0.5f, 0.25f, 0.25f, 0.5f}) {
        const Smoothing s = kept.get({rateScale}, [&] {
            ++computed;
            return smoothingAtRate(0.995f, 0.005f, rateScale);
        });
        const Smoothing fresh = smoothingAtRate(0.995f, 0.005f, rateScale);
        EXPECT_EQ(s.keep, fresh.keep);
        EXPECT_EQ(s.take, fresh.take);
    }
    EXPECT_EQ(computed, 3);
}

}  // namespace
