// The noise excitation's generator: the portable rand() of the C standard
// (values 0..32767, never seeded, so it starts from seed 1). The C library's
// own rand() has a wider range and takes a lock, neither of which the audio
// thread can have.
#pragma once

#include <cstdint>

namespace zorvek {

class NoiseGenerator {
public:
    int next() {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state / 65536u) % 32768u);
    }

private:
    uint32_t state = 1;
};

}  // namespace zorvek
