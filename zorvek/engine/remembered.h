// The last result of a costly function of a few floats (a float, or the
// values of a call), computed again only when one of them changes (bit for
// bit): a render call of a few samples then does not pay for a power, a sine
// or a division that its inputs have not moved. Audio thread.
#pragma once

#include <cstdint>
#include <cstring>

namespace zorvek {

// Whether two arrays of floats hold the same bits. One word at a time: a
// memcmp of values just stored reads them in wider words than they were
// written in and waits for the stores to reach the cache.
template <int N>
bool sameBits(const float (&a)[N], const float (&b)[N]) {
    bool same = true;
    for (int i = 0; i < N; ++i) {
        uint32_t x, y;
        std::memcpy(&x, &a[i], sizeof x);
        std::memcpy(&y, &b[i], sizeof y);
        same &= x == y;
    }
    return same;
}

template <int N, typename Value = float>
class Remembered {
public:
    template <typename Compute>
    const Value& get(const float (&inputs)[N], Compute compute) {
        if (!valid || !sameBits(inputs, last)) {
            std::memcpy(last, inputs, sizeof last);
            value = compute();
            valid = true;
        }
        return value;
    }

private:
    float last[N]{};
    Value value{};
    bool valid = false;
};

}  // namespace zorvek
