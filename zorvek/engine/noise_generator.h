// The noise excitation's generator: the portable rand() of the C standard
// (values 0..32767, never seeded, so it starts from seed 1). The C library's
// own rand() has a wider range and takes a lock, neither of which the audio
// thread can have.
#pragma once

#include <cmath>
#include <cstdint>

namespace zorvek {

class NoiseGenerator {
public:
    int next() {
        state = state * kMultiplier + kIncrement;
        return static_cast<int>((state / 65536u) % 32768u);
    }

    // Moving on by a number of values without producing them, in one step:
    // strings rendered in one loop each draw the stretch of values that they
    // would draw rendered one after another.
    struct Jump {
        uint32_t multiplier = 1, increment = 0;
    };
    static Jump jump(uint32_t count) {
        Jump total;
        uint32_t multiplier = kMultiplier, increment = kIncrement;  // one step
        while (count > 0) {
            if (count & 1u) total = {total.multiplier * multiplier, total.increment * multiplier + increment};
            increment = increment * (multiplier + 1u);  // two steps of the current size
            multiplier = multiplier * multiplier;
            count >>= 1;
        }
        return total;
    }
    void skip(const Jump& by) { state = state * by.multiplier + by.increment; }

private:
    static constexpr uint32_t kMultiplier = 1103515245u;
    static constexpr uint32_t kIncrement = 12345u;
    uint32_t state = 1;
};

// The noise excitation as it is drawn at 44.1 kHz, read at the current rate
// (rateScale = 44100 / rate): at higher rates it runs between its draws, at
// lower ones each sample takes the mean of the draws it spans, so the noise
// keeps its waveform and its strength per hertz at every rate. Values are
// centred on 0, within ±0.5.
class ResampledNoise {
public:
    float next(float rateScale) {
        if (rateScale == 1.0f) return draw();
        position += rateScale;
        if (rateScale < 1.0f) {
            while (position >= 1.0f) {
                previous = current;
                current = draw();
                position -= 1.0f;
            }
            return previous + (current - previous) * position;
        }
        float sum = 0.0f;
        int count = 0;
        for (; position >= 1.0f; position -= 1.0f, ++count) sum += draw();
        // the mean of n draws has 1/n of their power; this rate's share is 1/rateScale
        return sum / static_cast<float>(count) * std::sqrt(static_cast<float>(count) / rateScale);
    }

    // At 44.1 kHz, where each sample is one draw: moves on by the draws of a jump.
    void skip(const NoiseGenerator::Jump& by) { generator.skip(by); }

private:
    float draw() { return static_cast<float>(generator.next()) * 3.051e-05f - 0.5f; }

    NoiseGenerator generator;
    float previous = 0.0f;
    float current = 0.0f;
    float position = 0.0f;
};

}  // namespace zorvek
