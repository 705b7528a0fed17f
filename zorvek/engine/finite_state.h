// A recursive filter that once holds a value that is not a finite number
// keeps it for good. The engine checks its states after every render call and
// resets what has gone that way.
#pragma once

#include <cmath>
#include <initializer_list>

namespace zorvek {

inline bool allFinite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

inline bool allFinite(const float* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

}  // namespace zorvek
