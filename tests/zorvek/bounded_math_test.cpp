// The swept filters' inline sine against the library's, over the range it is
// used on, in the default rounding and in the guitar block's.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/fp_environment.h"
#include "zorvek/engine/bounded_math.h"
#include "zorvek/engine/rate_scaling.h"

namespace {

using namespace zorvek;

constexpr int kPoints = 200001;
constexpr float kHalfPi = 1.5707963f;

// How many floats lie between a and b (0: the same float), up to 100.
long floatsApart(float a, float b) {
    long steps = 0;
    for (float x = a; x != b && steps < 100; ++steps) x = std::nextafter(x, b);
    return steps;
}

// Within one step of the exact value (the library's double sine rounded) and
// of the library's float sine, at evenly spread points over ±π/2 and at
// small angles of both signs; a sine's zero and its oddness exactly.
void expectWithinOneStepOfTheLibrary() {
    long worstExact = 0, worstLibrary = 0;
    float worstAt = 0.0f;
    auto check = [&](float x) {
        const float got = boundedSine(x);
        const long exact = floatsApart(got, static_cast<float>(std::sin(static_cast<double>(x))));
        const long library = floatsApart(got, std::sin(x));
        if (exact > worstExact || library > worstLibrary) worstAt = x;
        worstExact = std::max(worstExact, exact);
        worstLibrary = std::max(worstLibrary, library);
        EXPECT_EQ(boundedSine(-x), -got) << x;
    };
    for (int i = 0; i < kPoints; ++i) check(-kHalfPi + 2.0f * kHalfPi * static_cast<float>(i) / (kPoints - 1));
    for (float x : {1e-30f, 1e-7f, 3e-4f}) check(x), check(-x);
    EXPECT_LE(worstExact, 1) << "at " << worstAt;
    EXPECT_LE(worstLibrary, 1) << "at " << worstAt;
    EXPECT_EQ(boundedSine(0.0f), 0.0f);
}

TEST(BoundedSine, WithinOneRoundingOfTheLibrary) { expectWithinOneStepOfTheLibrary(); }

TEST(BoundedSine, WithinOneRoundingOfTheLibraryUnderTheBlocksRounding) {
    const platform::TruncatingBlockScope block;
    expectWithinOneStepOfTheLibrary();
}

// The swept coefficient is the per-call one with the inline sine: the same
// factor and the same limit, up to the angle's sine.
TEST(BoundedSine, SweptCoefficientFollowsThePerCallOne) {
    for (float angle : {0.08f, 0.3f, 0.74f}) {
        const float held = std::min(angle, kSvfLimitDamping07);
        EXPECT_LE(floatsApart(sweptSvfCoefficient(held), svfCoefficient(angle, kSvfLimitDamping07)), 1) << angle;
    }
    EXPECT_EQ(sweptSvfCoefficient(kSvfLimitDamping07), 2.0f * boundedSine(kSvfLimitDamping07));
}

// A run of sines two at a time gives the same floats as one at a time, in
// runs of odd and even length, in both roundings.
TEST(BoundedSine, ARunGivesTheSameFloatsAsOneAtATime) {
    for (bool truncating : {false, true}) {
        std::unique_ptr<platform::TruncatingBlockScope> block;
        if (truncating) block = std::make_unique<platform::TruncatingBlockScope>();
        for (int count : {0, 1, 2, 7, 64, 4001}) {
            std::vector<float> angles(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) angles[i] = -kHalfPi + 2.0f * kHalfPi * static_cast<float>(i) / 4000.0f;
            std::vector<float> sines = angles;
            boundedSines(sines.data(), count);
            for (int i = 0; i < count; ++i) ASSERT_EQ(sines[i], boundedSine(angles[i])) << angles[i] << " " << truncating;
        }
    }
}

}  // namespace
