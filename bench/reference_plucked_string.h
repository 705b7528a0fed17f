// The textbook plucked string that the guitar's string voices are measured
// against: one delay line read with linear interpolation, a two-point
// averaging lowpass and a loss factor in the loop, plucked by filling the
// line with noise. Written the way the common synthesis toolkits write it (a
// small class whose tick() does one sample), so that the comparison is with
// the ordinary way of building this loop, not with a tuned one.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

class ReferencePluckedString {
public:
    explicit ReferencePluckedString(int capacity) : line(static_cast<size_t>(capacity), 0.0f) {}

    void pluck(float frequency, float sampleRate, float amplitude, uint32_t seed) {
        // the averaging lowpass delays the loop by half a sample
        setDelay(sampleRate / frequency - 0.5f);
        uint32_t state = seed;
        for (float& v : line) {
            state = state * 1664525u + 1013904223u;
            v = amplitude * (static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f);
        }
        lastInput = 0.0f;
    }

    float tick() {
        const float delayed = nextOut();
        const float filtered = 0.5f * (delayed + lastInput);  // the averaging lowpass
        lastInput = delayed;
        line[inPoint] = filtered * loopGain;
        if (++inPoint == line.size()) inPoint = 0;
        return delayed;
    }

private:
    void setDelay(float delay) {
        const size_t size = line.size();
        float out = static_cast<float>(inPoint) - delay;
        while (out < 0.0f) out += static_cast<float>(size);
        outPoint = static_cast<size_t>(out);
        alpha = out - static_cast<float>(outPoint);
        if (outPoint == size) outPoint = 0;
    }

    // linear interpolation between the two samples around the read position
    float nextOut() {
        const size_t next = outPoint + 1 == line.size() ? 0 : outPoint + 1;
        const float out = line[outPoint] * (1.0f - alpha) + line[next] * alpha;
        outPoint = next;
        return out;
    }

    std::vector<float> line;
    size_t inPoint = 0;
    size_t outPoint = 0;
    float alpha = 0.0f;
    float lastInput = 0.0f;
    float loopGain = 0.996f;
};

}  // namespace bench
