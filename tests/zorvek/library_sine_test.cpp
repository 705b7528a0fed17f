// The talkbox's and the ring modulator's sines, four at a time, against the
// library's sinf one at a time: the same bits, in the default rounding and in
// the guitar block's, over every range the library treats apart (tiny values,
// the plain polynomial, each quarter turn after reduction, the values it
// reduces otherwise, non-finite values), in runs of every length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/fp_environment.h"
#include "zorvek/engine/library_sine.h"

namespace {

using namespace zorvek;

uint32_t bitsOf(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
float fromBits(uint32_t bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Every 97th float from 0 to 128 of both signs (about 23 million), the floats
// next to each edge of the library's ranges, and values it leaves to other code.
std::vector<float> probes() {
    std::vector<float> values;
    for (uint32_t bits = 0; bits < bitsOf(128.0f); bits += 97) {
        values.push_back(fromBits(bits));
        values.push_back(-fromBits(bits));
    }
    const float edges[] = {0x1p-12f, 0.75f, 0.7853982f, 1.5707964f, 2.3561945f, 3.1415927f, 4.712389f, 119.99999f,
                           120.0f, 1e-40f, 1.25f, 6.2831855f};
    for (float edge : edges) {
        float x = std::nextafter(std::nextafter(edge, 0.0f), 0.0f);
        for (int k = 0; k < 5; ++k, x = std::nextafter(x, 1e9f)) {
            values.push_back(x);
            values.push_back(-x);
        }
    }
    for (float x : {0.0f, -0.0f, 1e30f, -3e8f, std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        values.push_back(x);
    return values;
}

void expectTheLibrarysBits() {
    const std::vector<float> in = probes();
    std::vector<float> out(in.size());
    librarySines(in.data(), out.data(), static_cast<int>(in.size()));
    long differing = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const float expected = std::sin(in[i]);
        if (bitsOf(out[i]) != bitsOf(expected) && !(std::isnan(expected) && std::isnan(out[i])) && ++differing <= 5)
            ADD_FAILURE() << "sin(" << in[i] << "): " << out[i] << " instead of the library's " << expected;
    }
    EXPECT_EQ(differing, 0);
}

TEST(LibrarySines, TheLibrarysBits) { expectTheLibrarysBits(); }

TEST(LibrarySines, TheLibrarysBitsUnderTheBlocksRounding) {
    const platform::TruncatingBlockScope block;
    expectTheLibrarysBits();
}

// Runs of 0 to 9 values, in place, each value at each position of a group
// of four: a large value in a group leaves its neighbours as they are.
TEST(LibrarySines, RunsOfEveryLengthInPlace) {
    const float values[] = {0.3f, 200.0f, -1.1f, 5e-5f, 2.9f, 0.76f, -7.0f, 1.25f, 100.5f};
    for (int count = 0; count <= 9; ++count) {
        float run[10];
        std::memcpy(run, values, sizeof values);
        run[count] = 42.0f;  // past the run: left alone
        librarySines(run, run, count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(bitsOf(run[i]), bitsOf(std::sin(values[i]))) << count << " " << i;
        EXPECT_EQ(run[count], 42.0f) << count;
    }
}

}  // namespace
