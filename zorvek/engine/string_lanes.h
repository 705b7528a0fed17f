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

// The lanes' inputs and outputs over one run, string after string (each
// string fills and empties its own row sample after sample; the lanes take
// four samples of four strings at a time and turn them around).
struct LaneBuffers {
    float scaled[kLaneCount][kLaneFrames];    // in: the loop sum × the lowpass coefficient
    float harmonic[kLaneCount][kLaneFrames];  // in: the "Harmonic" filter's input
    float lowpass[kLaneCount][kLaneFrames];   // out, where a run cannot go straight into a loop line
};

struct SteadyRun;

// Vectors of four and eight floats as plain GCC vector types: the SSE and
// AVX names carry an attribute that a template argument drops.
using LanesOfFour = float __attribute__((vector_size(16)));
using LanesOfEight = float __attribute__((vector_size(32)));

// Four or eight lanes' values and state, one vector each, and the step of
// them all: the loop lowpass, the "Harmonic" filter in the order of
// StateVariableFilter::step(), and its output (gain × low).
template <class Vector>
struct LaneState {
    Vector lowpass, low, band, high;
    Vector keep, frequency, damping, gain;
    [[gnu::always_inline]] void step(const Vector& scaled, const Vector& harmonic, Vector& lowpassOut, Vector& out) {
        lowpass = scaled + keep * lowpass;
        lowpassOut = lowpass;
        low = low + frequency * band;
        high = harmonic - low - damping * band;
        band = band + frequency * high;
        out = gain * low;
    }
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

    // A run of one string alone, in lane 0, the other lanes idle: its
    // inputs four samples at a time from inputs(n, scaled, harmonic), which
    // computes them here, where its work fills the time that the recursions
    // wait; a multiple of four samples.
    template <class Inputs>
    void runOne(float* lowpassTo, float* out, int frames, Inputs&& inputs) {
        State state = loadState(0);
        const __m128 zero = _mm_setzero_ps();
        for (int n = 0; n < frames; n += 4) {
            __m128 scaledIn[4] = {zero, zero, zero, zero}, harmonicIn[4] = {zero, zero, zero, zero};
            __m128 lowpassOut[4], output[4];
            inputs(n, scaledIn[0], harmonicIn[0]);
            _MM_TRANSPOSE4_PS(scaledIn[0], scaledIn[1], scaledIn[2], scaledIn[3]);
            _MM_TRANSPOSE4_PS(harmonicIn[0], harmonicIn[1], harmonicIn[2], harmonicIn[3]);
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i) state.step(scaledIn[i], harmonicIn[i], lowpassOut[i], output[i]);
            _MM_TRANSPOSE4_PS(lowpassOut[0], lowpassOut[1], lowpassOut[2], lowpassOut[3]);
            _MM_TRANSPOSE4_PS(output[0], output[1], output[2], output[3]);
            _mm_storeu_ps(lowpassTo + n, lowpassOut[0]);
            _mm_storeu_ps(out + n, _mm_add_ps(_mm_loadu_ps(out + n), output[0]));
        }
        storeState(state, 0);
    }

    // A run of the first `strings` lanes, all eight lanes in one 256-bit
    // vector, each string's run set up by StringLoop::startSteady() (away
    // from 44.1 kHz, kBetween, read between samples as SteadyRun::four() reads):
    // the strings' inputs computed eight samples at a time in the lanes' own
    // loop, between the steps of the eight before, so that their work fills
    // the time that the recursions wait. The lowpass goes to lowpassTo, the
    // strings' outputs are added to `out` in lane order. Returns how many
    // samples it ran: those up to the last multiple of four. Only where the
    // processor has those vectors (steadyWide()).
    template <bool kExcited, bool kReleased, bool kBetween>
    __attribute__((target("avx"))) int runSideBySide(SteadyRun* runs, int strings, int frames,
                                                      float* const* lowpassTo, float* out);

    // One run of the samples first..frames through the first `kVectors` × 4
    // lanes, their inputs from `buffers`: per lane the step of LaneState.
    // The lowpass goes to each lane's row of `lowpassTo`; the outputs of the
    // first `strings` lanes are added to `out`, each sample receiving them in
    // lane order. Both happen here, where they fill the time that the
    // recursions wait.
    template <int kVectors>
    void run(const LaneBuffers& buffers, float* const* lowpassTo, float* out, int strings, int frames,
             int first = 0) {
        State state[kVectors];
        for (int v = 0; v < kVectors; ++v) state[v] = loadState(4 * v);
        int n = first;
        for (; n + 4 <= frames; n += 4) {
            // four samples of all lanes at a time, the vectors side by side so
            // that their recursions overlap
            __m128 scaledIn[kVectors][4], harmonicIn[kVectors][4], lowpassOut[kVectors][4], output[kVectors][4];
#pragma GCC unroll 2
            for (int v = 0; v < kVectors; ++v) {
                loadFour(buffers.scaled, 4 * v, n, scaledIn[v]);
                loadFour(buffers.harmonic, 4 * v, n, harmonicIn[v]);
            }
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i)
#pragma GCC unroll 2
                for (int v = 0; v < kVectors; ++v)
                    state[v].step(scaledIn[v][i], harmonicIn[v][i], lowpassOut[v][i], output[v][i]);
            __m128 sum = _mm_loadu_ps(out + n);
#pragma GCC unroll 2
            for (int v = 0; v < kVectors; ++v) {
                _MM_TRANSPOSE4_PS(lowpassOut[v][0], lowpassOut[v][1], lowpassOut[v][2], lowpassOut[v][3]);
                _MM_TRANSPOSE4_PS(output[v][0], output[v][1], output[v][2], output[v][3]);
#pragma GCC unroll 4
                for (int i = 0; i < 4; ++i) {
                    _mm_storeu_ps(lowpassTo[4 * v + i] + n, lowpassOut[v][i]);
                    if (4 * v + i < strings) sum = _mm_add_ps(sum, output[v][i]);
                }
            }
            _mm_storeu_ps(out + n, sum);
        }
        for (; n < frames; ++n) {
            __m128 scaledIn[kVectors], harmonicIn[kVectors], lowpassOut[kVectors], output[kVectors];
#pragma GCC unroll 2
            for (int v = 0; v < kVectors; ++v) {
                const int l = 4 * v;
                scaledIn[v] = _mm_setr_ps(buffers.scaled[l][n], buffers.scaled[l + 1][n], buffers.scaled[l + 2][n],
                                          buffers.scaled[l + 3][n]);
                harmonicIn[v] = _mm_setr_ps(buffers.harmonic[l][n], buffers.harmonic[l + 1][n],
                                            buffers.harmonic[l + 2][n], buffers.harmonic[l + 3][n]);
            }
#pragma GCC unroll 2
            for (int v = 0; v < kVectors; ++v) state[v].step(scaledIn[v], harmonicIn[v], lowpassOut[v], output[v]);
            float sum = out[n];
#pragma GCC unroll 2
            for (int v = 0; v < kVectors; ++v) {
                float lowpassLanes[4], outLanes[4];
                _mm_storeu_ps(lowpassLanes, lowpassOut[v]);
                _mm_storeu_ps(outLanes, output[v]);
                for (int i = 0; i < 4; ++i) {
                    lowpassTo[4 * v + i][n] = lowpassLanes[i];
                    if (4 * v + i < strings) sum += outLanes[i];
                }
            }
            out[n] = sum;
        }
        for (int v = 0; v < kVectors; ++v) storeState(state[v], 4 * v);
    }

private:
    using State = LaneState<LanesOfFour>;
    // lane by lane, as load() wrote them just before: a vector load across
    // those stores would wait for them to reach the cache
    State loadState(int l) const {
        auto four = [l](const float* v) { return _mm_setr_ps(v[l], v[l + 1], v[l + 2], v[l + 3]); };
        return {four(lowpass), four(low),       four(band),    four(high),
                four(keep),    four(frequency), four(damping), four(gain)};
    }
    void storeState(const State& state, int l) {
        _mm_storeu_ps(lowpass + l, state.lowpass);
        _mm_storeu_ps(low + l, state.low);
        _mm_storeu_ps(band + l, state.band);
        _mm_storeu_ps(high + l, state.high);
    }
    // Four samples from n on of the four lanes from l on, one vector a sample.
    [[gnu::always_inline]] static void loadFour(const float (*rows)[kLaneFrames], int l, int n, __m128* samples) {
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) samples[i] = _mm_loadu_ps(rows[l + i] + n);
        _MM_TRANSPOSE4_PS(samples[0], samples[1], samples[2], samples[3]);
    }
};

}  // namespace zorvek
