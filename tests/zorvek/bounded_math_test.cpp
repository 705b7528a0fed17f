// The effects' inline sine and exponential against the library's, over the
// ranges they are used on, in the default rounding and in the guitar block's.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/fp_environment.h"
#include "zorvek/engine/bounded_math.h"

namespace {

using namespace zorvek;

constexpr int kPoints = 200001;

// How many floats lie between a and b (0: the same float).
long floatsApart(float a, float b) {
    long steps = 0;
    for (float x = a; x != b && steps < 100; ++steps) x = std::nextafter(x, b);
    return steps;
}

struct Range {
    const char* name;
    float (*mine)(float);
    double (*library)(double);
    float low, high;
};

double librarySine(double x) { return std::sin(x); }
double libraryExp(double x) { return std::exp(x); }

const Range kRanges[] = {
    {"boundedSine", boundedSine, librarySine, -1.5707963f, 1.5707963f},
    {"wrappedSine", wrappedSine, librarySine, -kWrappedSineLimit, kWrappedSineLimit},
    {"boundedExp", boundedExp, libraryExp, -kBoundedExpLimit, kBoundedExpLimit},
};

// Every float result within one step of the exact value that the library's
// double function gives (so within one rounding of the library's float one),
// at evenly spread points and at the ends of the range.
void expectWithinOneStep(const Range& range) {
    long worst = 0;
    float worstAt = 0.0f;
    for (int i = 0; i < kPoints; ++i) {
        const float x = range.low + (range.high - range.low) * static_cast<float>(i) / (kPoints - 1);
        const float got = range.mine(x);
        const float want = static_cast<float>(range.library(static_cast<double>(x)));
        const long apart = floatsApart(got, want);
        if (apart > worst) worst = apart, worstAt = x;
    }
    EXPECT_LE(worst, 1) << range.name << " at " << worstAt;
}

TEST(BoundedMath, WithinOneRoundingOfTheLibraryOverEachRange) {
    for (const Range& range : kRanges) expectWithinOneStep(range);
}

TEST(BoundedMath, WithinOneRoundingOfTheLibraryUnderTheBlocksRounding) {
    const platform::TruncatingBlockScope block;
    for (const Range& range : kRanges) expectWithinOneStep(range);
}

TEST(BoundedMath, ExactWhereTheFunctionsAreExact) {
    EXPECT_EQ(boundedSine(0.0f), 0.0f);
    EXPECT_EQ(wrappedSine(0.0f), 0.0f);
    EXPECT_EQ(boundedExp(0.0f), 1.0f);
    // odd, and a half turn on changes the sign alone
    for (float x : {0.001f, 0.3f, 1.2f, 2.5f, 7.0f}) {
        EXPECT_EQ(wrappedSine(-x), -wrappedSine(x)) << x;
        EXPECT_EQ(boundedSine(std::min(x, 1.5f)), -boundedSine(-std::min(x, 1.5f))) << x;
    }
    // near a whole turn (the ring modulator's 2π is a little short) the
    // reduction leaves the few bits of the argument's difference exact
    const float turn = 6.28318f;
    EXPECT_NEAR(wrappedSine(turn), std::sin(static_cast<double>(turn)), 1e-12);
    EXPECT_FLOAT_EQ(boundedExp(1.0f), 2.7182817f);
    EXPECT_FLOAT_EQ(boundedExp(-kBoundedExpLimit), static_cast<float>(std::exp(-64.0)));
}

TEST(BoundedMath, NotANumberStaysOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(boundedSine(nan)));
    EXPECT_TRUE(std::isnan(wrappedSine(nan)));
    EXPECT_TRUE(std::isnan(boundedExp(nan)));
}

}  // namespace
