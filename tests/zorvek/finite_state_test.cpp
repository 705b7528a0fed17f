// The engine's check of its filter states: false for any value that is not a
// finite number, wherever it stands in the list, and true for every finite
// one, the largest and the smallest too, in the default rounding and in the
// guitar block's (toward zero, denormals flushed).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/fp_environment.h"
#include "zorvek/engine/finite_state.h"

namespace {

using zorvek::allFinite;

void expectChecks() {
    const float finite[] = {0.0f, -0.0f, 1.0f, -1.0f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, -FLT_TRUE_MIN};
    const float notFinite[] = {INFINITY, -INFINITY, NAN, -NAN};
    EXPECT_TRUE(allFinite({FLT_MAX, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN}));
    EXPECT_TRUE(allFinite(finite, static_cast<int>(std::size(finite))));
    for (float bad : notFinite) {
        for (size_t at = 0; at <= std::size(finite); ++at) {
            std::vector<float> values(std::begin(finite), std::end(finite));
            values.insert(values.begin() + static_cast<long>(at), bad);
            EXPECT_FALSE(allFinite(values.data(), static_cast<int>(values.size()))) << bad << " at " << at;
        }
        EXPECT_FALSE(allFinite({1.0f, bad, FLT_MAX}));
        EXPECT_FALSE(allFinite({bad}));
        // both channels of a span, the bad sample in a whole four or in the tail
        for (int at : {0, 3, 5, 6}) {
            std::vector<float> left(7, 0.5f), right(7, -0.5f);
            (at % 2 ? right : left)[static_cast<size_t>(at)] = bad;
            EXPECT_FALSE(allFinite(left.data(), right.data(), 7)) << bad << " at " << at;
        }
    }
    const std::vector<float> left(7, FLT_MAX / 2), right(7, -FLT_MAX);
    EXPECT_TRUE(allFinite(left.data(), right.data(), 7));
}

TEST(FiniteState, EveryValueThatIsNotANumberOrInfiniteIsFound) {
    expectChecks();
    platform::TruncatingBlockScope truncating;
    expectChecks();
}

}  // namespace
