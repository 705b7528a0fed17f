// A four-pole resonant lowpass with a cubic soft clip on its output. The
// frequency argument is a normalised 0..~1 control; `limitFrequency` caps the
// pole coefficient at 1 (the wah and harmonizer instances).
#pragma once

#include <algorithm>

namespace zorvek {

class LadderLowpass {
public:
    explicit LadderLowpass(bool limitFrequency = false) : limited(limitFrequency) {}

    float tick(float x, float f, float r) {
        const float fc = limited ? std::min(f, 1.0f) : f;
        const float kk = 3.6f * fc - 1.6f * fc * fc - 1.0f;
        const float p = (kk + 1.0f) * 0.5f;
        const float xin = x - 2.0f * r / (f * 20000.0f + 5050.0f) * 12000.0f * y4;
        const float n1 = p * (xin + prevIn) - kk * y1;
        const float n2 = p * (n1 + y1) - kk * y2;
        const float n3 = p * (n2 + y2) - kk * y3;
        float n4 = p * (n3 + y3) - kk * y4;
        // The cubic only limits while it rises: beyond ±kCubicTurn it would turn
        // a loud signal into a larger one and the filter would run away.
        n4 = std::clamp(n4, -kCubicTurn, kCubicTurn);
        n4 = n4 - kCubic * n4 * n4 * n4;
        prevIn = xin;
        y1 = n1;
        y2 = n2;
        y3 = n3;
        y4 = n4;
        return (40000.0f - f) * y4 * 0.0001f;
    }

private:
    static constexpr float kCubic = 0.01667f;
    static constexpr float kCubicTurn = 4.4717f;  // 1 / sqrt(3 × kCubic), where the slope of x − kCubic·x³ is 0
    bool limited;
    float y1 = 0.0f, y2 = 0.0f, y3 = 0.0f, y4 = 0.0f, prevIn = 0.0f;
};

}  // namespace zorvek
