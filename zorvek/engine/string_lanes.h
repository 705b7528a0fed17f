// The part of the string voices that runs across all strings at once, one
// string to a vector lane: each string's loop lowpass and its "Harmonic"
// filter. Both are recursions that wait on their own last value; side by
// side the strings' recursions advance together instead of one after
// another. Each lane does exactly the operations, in the order, that one
// string's loop and filter do on their own, so the samples stay the same.
// The strings fill the lanes' inputs for a run of samples before the lanes
// run (StringLoop::feed), and take the loop lowpass back into their lines
// after. Audio thread.
#pragma once

#include <emmintrin.h>

#include "state_variable_filter.h"

namespace zorvek {

// Six strings and two idle lanes: two SSE vectors.
constexpr int kLaneCount = 8;
// The most samples one run of the lanes spans.
constexpr int kLaneFrames = 256;

// The lanes' inputs and outputs over one run, sample after sample, each
// sample's eight lanes together.
struct LaneBuffers {
    float scaled[kLaneFrames * kLaneCount];   // in: the loop sum × the lowpass coefficient
    float harmonic[kLaneFrames * kLaneCount];  // in: the "Harmonic" filter's input
    float lowpass[kLaneFrames * kLaneCount];   // out: the loop lowpass, for the loop line
    float output[kLaneFrames * kLaneCount];    // out: the string's output
};

// Per lane, the values of the call and the running state.
struct StringLanes {
    float keep[kLaneCount]{};  // 1 − c of the loop lowpass
    float frequency[kLaneCount]{}, damping[kLaneCount]{}, gain[kLaneCount]{};
    float lowpass[kLaneCount]{};
    float low[kLaneCount]{}, band[kLaneCount]{}, high[kLaneCount]{};

    void load(int lane, float loopKeep, float loopLowpass, const StateVariableFilter& filter, float harmonicFreq,
              float harmonicDamping, float outputGain) {
        keep[lane] = loopKeep;
        lowpass[lane] = loopLowpass;
        low[lane] = filter.low;
        band[lane] = filter.band;
        high[lane] = filter.high;
        frequency[lane] = harmonicFreq;
        damping[lane] = harmonicDamping;
        gain[lane] = outputGain;
    }
    void store(int lane, float& loopLowpass, StateVariableFilter& filter) const {
        loopLowpass = lowpass[lane];
        filter.low = low[lane];
        filter.band = band[lane];
        filter.high = high[lane];
    }

    // One run of `frames` samples through the first `kVectors` × 4 lanes.
    // Per lane: lowpass = scaled + keep × lowpass, the StateVariableFilter's
    // step on the harmonic input, output = gain × low.
    template <int kVectors>
    void run(LaneBuffers& buffers, int frames) {
        __m128 ll[kVectors], lo[kVectors], bd[kVectors], hi[kVectors];
        __m128 kp[kVectors], fq[kVectors], dm[kVectors], gn[kVectors];
        for (int v = 0; v < kVectors; ++v) {
            ll[v] = _mm_loadu_ps(lowpass + 4 * v);
            lo[v] = _mm_loadu_ps(low + 4 * v);
            bd[v] = _mm_loadu_ps(band + 4 * v);
            hi[v] = _mm_loadu_ps(high + 4 * v);
            kp[v] = _mm_loadu_ps(keep + 4 * v);
            fq[v] = _mm_loadu_ps(frequency + 4 * v);
            dm[v] = _mm_loadu_ps(damping + 4 * v);
            gn[v] = _mm_loadu_ps(gain + 4 * v);
        }
        const float* __restrict scaledIn = buffers.scaled;
        const float* __restrict harmonicIn = buffers.harmonic;
        float* __restrict lowpassOut = buffers.lowpass;
        float* __restrict out = buffers.output;
        for (int n = 0; n < frames; ++n) {
            const int at = n * kLaneCount;
            for (int v = 0; v < kVectors; ++v) {
                ll[v] = _mm_add_ps(_mm_loadu_ps(scaledIn + at + 4 * v), _mm_mul_ps(kp[v], ll[v]));
                _mm_storeu_ps(lowpassOut + at + 4 * v, ll[v]);
                lo[v] = _mm_add_ps(lo[v], _mm_mul_ps(fq[v], bd[v]));
                hi[v] = _mm_sub_ps(_mm_sub_ps(_mm_loadu_ps(harmonicIn + at + 4 * v), lo[v]), _mm_mul_ps(dm[v], bd[v]));
                bd[v] = _mm_add_ps(bd[v], _mm_mul_ps(fq[v], hi[v]));
                _mm_storeu_ps(out + at + 4 * v, _mm_mul_ps(gn[v], lo[v]));
            }
        }
        for (int v = 0; v < kVectors; ++v) {
            _mm_storeu_ps(lowpass + 4 * v, ll[v]);
            _mm_storeu_ps(low + 4 * v, lo[v]);
            _mm_storeu_ps(band + 4 * v, bd[v]);
            _mm_storeu_ps(high + 4 * v, hi[v]);
        }
    }
};

}  // namespace zorvek
