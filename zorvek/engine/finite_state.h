// A recursive filter that once holds a value that is not a finite number
// keeps it for good. The engine checks its states after every render call and
// resets what has gone that way.
#pragma once

#include <cmath>
#include <initializer_list>

namespace zorvek {

// A value that is not a finite number gives NaN times zero, every other one
// a zero: the sum of those is zero only where all are finite. One test at the
// end, where a test of each value would be a branch of its own; checked after
// every call, for every part that ran.
inline bool allFinite(std::initializer_list<float> values) {
    float check = 0.0f;
    for (float v : values) check += v * 0.0f;
    return check == 0.0f;
}

inline bool allFinite(const float* values, int count) {
    float check = 0.0f;
    for (int i = 0; i < count; ++i) check += values[i] * 0.0f;
    return check == 0.0f;
}

// Both channels of a span: a sample that is not a finite number gives NaN
// times zero; four running checks, so that the check does not wait on
// itself from sample to sample.
inline bool allFinite(const float* left, const float* right, int frames) {
    float check[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int n = 0;
    for (; n + 4 <= frames; n += 4)
        for (int k = 0; k < 4; ++k) check[k] += (left[n + k] + right[n + k]) * 0.0f;
    for (; n < frames; ++n) check[0] += (left[n] + right[n]) * 0.0f;
    return check[0] + check[1] + check[2] + check[3] == 0.0f;
}

}  // namespace zorvek
