// A recursive filter that once holds a value that is not a finite number
// keeps it for good. The engine checks its states after every render call and
// resets what has gone that way.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace zorvek {

// Whether a value's exponent is all ones (infinity or NaN), from its bits.
inline uint32_t notFinite(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits << 1) >= 0xFF000000u;  // the sign shifted out
}

// The values' tests joined with an or and looked at once at the end: checked
// after every call for every part that ran, a branch for each value, or a
// chain of sums waiting on each other, would show in small host blocks. The
// integer or lets the compiler join them in any order.
inline bool allFinite(std::initializer_list<float> values) {
    uint32_t bad = 0;
    for (float v : values) bad |= notFinite(v);
    return bad == 0;
}

inline bool allFinite(const float* values, int count) {
    uint32_t bad = 0;
    for (int i = 0; i < count; ++i) bad |= notFinite(values[i]);
    return bad == 0;
}

// Both channels of a span, tested as the values above.
inline bool allFinite(const float* left, const float* right, int frames) {
    uint32_t bad = 0;
    for (int n = 0; n < frames; ++n) bad |= notFinite(left[n]) | notFinite(right[n]);
    return bad == 0;
}

}  // namespace zorvek
