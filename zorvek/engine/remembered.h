// The last result of a costly function of a few floats, computed again only
// when one of them changes (bit for bit): a render call of a few samples then
// does not pay for a power or a sine that its inputs have not moved. Audio thread.
#pragma once

#include <cstring>

namespace zorvek {

template <int N>
class Remembered {
public:
    template <typename Compute>
    float get(const float (&inputs)[N], Compute compute) {
        if (!valid || std::memcmp(inputs, last, sizeof last) != 0) {
            std::memcpy(last, inputs, sizeof last);
            value = compute();
            valid = true;
        }
        return value;
    }

private:
    float last[N]{};
    float value = 0.0f;
    bool valid = false;
};

}  // namespace zorvek
