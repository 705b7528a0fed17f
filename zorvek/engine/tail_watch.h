// Whether the amplifier and the effects still have something to give out
// after the last string has stopped. They ring on from silence at their input
// until their output has stayed below −120 dBFS for as long as they can hold
// a sound (their longest delay), and only then stand still (the bypass), at
// no cost. Audio thread.
#pragma once

#include <algorithm>
#include <cmath>

namespace zorvek {

class TailWatch {
public:
    static constexpr float kQuiet = 1e-6f;  // −120 dBFS

    // A string sounded: the chain runs, and its quiet starts over.
    void wake() {
        awake = true;
        quietFrames = 0;
    }
    // Whether the amplifier and the effects run in this call.
    bool running() const { return awake; }
    // After a call that ran without strings: the loudest sample it gave out,
    // and how long the chain may hold a sound before giving it out.
    void heard(float loudest, int frames, int holdFrames) {
        if (!(loudest < kQuiet)) {
            quietFrames = 0;
            return;
        }
        quietFrames = std::min(quietFrames + frames, holdFrames);
        if (quietFrames >= holdFrames) awake = false;
    }
    // Everything silent at once (a reset of the chain's state).
    void sleep() {
        awake = false;
        quietFrames = 0;
    }

    // The loudest sample of both channels of a span.
    static float loudest(const float* left, const float* right, int frames) {
        float peak = 0.0f;
        for (int n = 0; n < frames; ++n) peak = std::max(peak, std::max(std::fabs(left[n]), std::fabs(right[n])));
        return peak;
    }

private:
    bool awake = false;
    int quietFrames = 0;
};

}  // namespace zorvek
