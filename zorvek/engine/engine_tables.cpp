/*
 * Computes the sine table once per process and the cents ratios for each CentsTable object.
 */
#include "engine_tables.h"

#include <cmath>

#include "angles.h"

namespace zorvek {

namespace {

struct SineTable {
    float values[kSineTableSize];
    SineTable() {
        for (int i = 0; i < kSineTableSize; ++i)
            values[i] = static_cast<float>(std::sin(i * (1.0 / 65536.0) * kDesignTwoPi));
    }
};

}  // namespace

const float* sineTable() {
    // Threads that call during the first build wait until it is complete.
    static const SineTable table;
    return table.values;
}

CentsTable::CentsTable() {
    double ratio = 1.0;
    entries[127] = 1.0f;
    // The running product stays in double, so little rounding accumulates; c = 127 fills the end
    // entries, 254 and 0.
    for (int c = 1; c <= 127; ++c) {
        ratio *= 1.00057779;
        entries[127 + c] = static_cast<float>(ratio);
        entries[127 - c] = static_cast<float>(1.0 / ratio);
    }
}

}  // namespace zorvek
