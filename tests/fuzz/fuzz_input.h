// Reads a fuzzer's bytes as a stream of small decisions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzing {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool empty() const { return position >= size; }
    uint8_t byte() { return position < size ? data[position++] : 0; }
    uint32_t word() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byte()) << (8 * i);
        return v;
    }
    int32_t range(int32_t low, int32_t high) { return low + static_cast<int32_t>(word() % static_cast<uint32_t>(high - low + 1)); }
    // A parameter value: mostly 0..1, sometimes outside it (never NaN or
    // infinite: hosts send normalised values).
    float parameterValue() {
        const uint8_t kind = byte();
        if (kind < 200) return byte() / 255.0f;
        return static_cast<float>(static_cast<int32_t>(word() % 5001) - 2000) / 1000.0f;
    }
    // Up to n bytes of the rest.
    size_t take(void* target, size_t n) {
        const size_t available = size - position < n ? size - position : n;
        if (available) std::memcpy(target, data + position, available);
        position += available;
        return available;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

}  // namespace fuzzing
