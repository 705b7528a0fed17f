// The strings' runs eight samples at a time, for processors with
// 256-bit vectors (asked at run time: the plug-in runs on any x86-64): one
// string's run into the lanes' inputs, and all strings' runs with the lanes
// themselves, eight lanes to a vector. Each lane does what SteadyRun::four()
// and StringLanes' step do, in their order, so the samples stay the same.
// Nothing else here is built for those processors. Audio thread.
#include <immintrin.h>

#include "string_lanes.h"
#include "string_loop.h"

namespace zorvek {

namespace {

// std::clamp(v, lo, hi) lane by lane, as in SteadyRun::four()
__attribute__((target("avx"))) inline __m256 clampEight(__m256 v, __m256 lo, __m256 hi) {
    return _mm256_max_ps(lo, _mm256_min_ps(hi, v));
}

// a + f · (b − a) lane by lane, as SteadyRun::four() reads between two samples
__attribute__((target("avx"), always_inline)) inline __m256 betweenEight(const float* a, const float* b,
                                                                         const float& f) {
    const __m256 first = _mm256_loadu_ps(a);
    return _mm256_add_ps(first, _mm256_mul_ps(_mm256_broadcast_ss(&f), _mm256_sub_ps(_mm256_loadu_ps(b), first)));
}

// The feedback ring's eight samples from n on (away from 44.1 kHz read
// between two samples, kBetween), times the strings' gain for it: one
// product for every string of a call, which all read the ring at the same
// place with the same gain (that of the "Feedback" parameter; should the
// parameter move while the strings of one call are tuned, the call plays the
// first string's value and the next call retunes them all).
template <bool kBetween = false>
__attribute__((target("avx"), always_inline)) inline __m256 fedEight(const SteadyRun& run, int n) {
    const __m256 back = kBetween ? betweenEight(run.returned + n, run.returnedBefore + n, run.ringFraction)
                                 : _mm256_loadu_ps(run.returned + n);
    return _mm256_mul_ps(back, _mm256_broadcast_ss(&run.fbGain));
}

// Eight samples of a run from n on, as SteadyRun::four() computes four;
// `fed` is fedEight<kBetween>(run, n).
template <bool kExcited, bool kReleased, bool kBetween = false>
__attribute__((target("avx"), always_inline)) inline void feedEight(const SteadyRun& run, int n, __m256 fed,
                                                                    __m256& scaled, __m256& harmonicIn) {
    const __m256 low = _mm256_broadcast_ss(&run.low), high = _mm256_broadcast_ss(&run.high);
    const __m256 gn = kExcited ? _mm256_loadu_ps(run.excitation + n) : _mm256_broadcast_ss(&run.g);
    const __m256 directn = kExcited ? _mm256_mul_ps(gn, _mm256_broadcast_ss(&run.fretLevel))
                                    : _mm256_broadcast_ss(&run.direct);
    __m256 y;
    if constexpr (kBetween) {
        y = _mm256_add_ps(
            _mm256_add_ps(
                _mm256_add_ps(_mm256_mul_ps(_mm256_broadcast_ss(&run.laterWeight), _mm256_loadu_ps(run.later + n)),
                              _mm256_mul_ps(_mm256_broadcast_ss(&run.atWeight), _mm256_loadu_ps(run.at + n))),
                _mm256_mul_ps(_mm256_broadcast_ss(&run.afterWeight), _mm256_loadu_ps(run.past + n))),
            _mm256_mul_ps(_mm256_broadcast_ss(&run.earlierWeight), _mm256_loadu_ps(run.earlier + n)));
    } else {
        y = _mm256_add_ps(_mm256_mul_ps(_mm256_broadcast_ss(&run.rest), _mm256_loadu_ps(run.at + n)),
                          _mm256_mul_ps(_mm256_broadcast_ss(&run.fraction), _mm256_loadu_ps(run.past + n)));
    }
    const __m256 sum = clampEight(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(y, _mm256_broadcast_ss(&run.loopGain)), gn), fed), low, high);
    scaled = _mm256_mul_ps(sum, _mm256_broadcast_ss(&run.coeff));
    __m256 o = _mm256_add_ps(sum, directn);
    if constexpr (kReleased) o = _mm256_mul_ps(o, _mm256_loadu_ps(run.fade + n));
    o = clampEight(o, low, high);
    _mm256_storeu_ps(run.stored + n, o);
    __m256 picked = o;
    if (run.pickup) {
        const __m256 far = kBetween ? betweenEight(run.far + n, run.farBefore + n, run.farFraction)
                                    : _mm256_loadu_ps(run.far + n);
        const __m256 near = kBetween ? betweenEight(run.near + n, run.nearBefore + n, run.nearFraction)
                                     : _mm256_loadu_ps(run.near + n);
        picked = _mm256_sub_ps(_mm256_add_ps(o, far), near);
    }
    harmonicIn = _mm256_mul_ps(_mm256_add_ps(picked, _mm256_set1_ps(kAntiDenormal)), _mm256_set1_ps(0.5f));
}

// Eight lanes' values, written one by one just before (StringLanes::load()):
// put together in registers, where one vector load across those stores would
// wait for all of them to reach the cache.
__attribute__((target("avx"), always_inline)) inline __m256 gatherEight(const float* v) {
    return _mm256_setr_ps(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

// Eight vectors of eight turned around: v[i][j] becomes v[j][i].
__attribute__((target("avx"), always_inline)) inline void transposeEight(__m256* v) {
    __m256 t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_ps(v[i], v[i + 1]);
        t[i + 1] = _mm256_unpackhi_ps(v[i], v[i + 1]);
    }
    for (int i = 0; i < 8; i += 4) {
        u[i] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
        u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
        u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
        u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
    for (int i = 0; i < 4; ++i) {
        v[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
        v[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
    }
}

}  // namespace

template <bool kExcited, bool kReleased>
__attribute__((target("avx"))) int feedEightAtATime(const SteadyRun& run, int frames, float* __restrict scaled,
                                                    float* __restrict harmonicIn) {
    int n = 0;
    for (; n + 8 <= frames; n += 8) {
        __m256 scaledEight, harmonicEight;
        feedEight<kExcited, kReleased>(run, n, fedEight(run, n), scaledEight, harmonicEight);
        _mm256_storeu_ps(scaled + n, scaledEight);
        _mm256_storeu_ps(harmonicIn + n, harmonicEight);
    }
    return n;
}

template int feedEightAtATime<false, false>(const SteadyRun&, int, float*, float*);
template int feedEightAtATime<false, true>(const SteadyRun&, int, float*, float*);
template int feedEightAtATime<true, false>(const SteadyRun&, int, float*, float*);
template int feedEightAtATime<true, true>(const SteadyRun&, int, float*, float*);

template <bool kExcited, bool kReleased, bool kBetween>
__attribute__((target("avx"))) int StringLanes::runSideBySide(SteadyRun* runs, int strings, int frames,
                                                              float* const* lowpassTo, float* out) {
    LaneState<LanesOfEight> lanes{gatherEight(lowpass), gatherEight(low),  gatherEight(band),
                                  gatherEight(high),    gatherEight(keep), gatherEight(frequency),
                                  gatherEight(damping), gatherEight(gain)};
    const int whole = frames & ~7;
    // Each string's eight samples (idle lanes at zero), turned around: one
    // vector a sample, a lane a string. The next eight of each string are
    // computed between the steps of these, where they fill the time that
    // the recursions wait; nothing of them depends on these (runLimit()).
    __m256 scaledIn[kLaneCount], harmonicIn[kLaneCount], scaledNext[kLaneCount], harmonicNext[kLaneCount];
    const __m256 fedFirst = whole > 0 ? fedEight<kBetween>(runs[0], 0) : _mm256_setzero_ps();
#pragma GCC unroll 8
    for (int k = 0; k < kLaneCount; ++k) {
        if (k < strings && whole > 0)
            feedEight<kExcited, kReleased, kBetween>(runs[k], 0, fedFirst, scaledNext[k], harmonicNext[k]);
        else
            scaledNext[k] = harmonicNext[k] = _mm256_setzero_ps();
    }
    for (int n = 0; n < whole; n += 8) {
        for (int k = 0; k < kLaneCount; ++k) {
            scaledIn[k] = scaledNext[k];
            harmonicIn[k] = harmonicNext[k];
        }
        transposeEight(scaledIn);
        transposeEight(harmonicIn);
        const bool more = n + 8 < whole;
        const __m256 fed = more ? fedEight<kBetween>(runs[0], n + 8) : _mm256_setzero_ps();
        __m256 lowpassOut[8], output[8];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            lanes.step(scaledIn[i], harmonicIn[i], lowpassOut[i], output[i]);
            if (more && i < strings)
                feedEight<kExcited, kReleased, kBetween>(runs[i], n + 8, fed, scaledNext[i], harmonicNext[i]);
        }
        transposeEight(lowpassOut);
        transposeEight(output);
        __m256 sum = _mm256_loadu_ps(out + n);
        for (int k = 0; k < strings; ++k) {
            _mm256_storeu_ps(lowpassTo[k] + n, lowpassOut[k]);
            sum = _mm256_add_ps(sum, output[k]);
        }
        _mm256_storeu_ps(out + n, sum);
    }
    int n = whole;
    if (frames - n >= 4) {
        // four more samples, with 128-bit vectors, two of them to a sample
        __m128 scaledFour[kLaneCount], harmonicFour[kLaneCount];
        for (int k = 0; k < kLaneCount; ++k) {
            if (k < strings) {
                runs[k].broadcast();
                if constexpr (kBetween) runs[k].broadcastBetween();
                runs[k].four<kExcited, kReleased, kBetween>(n, scaledFour[k], harmonicFour[k]);
            } else {
                scaledFour[k] = harmonicFour[k] = _mm_setzero_ps();
            }
        }
        for (__m128* four : {scaledFour, scaledFour + 4, harmonicFour, harmonicFour + 4})
            _MM_TRANSPOSE4_PS(four[0], four[1], four[2], four[3]);
        __m128 lowpassFour[kLaneCount], outputFour[kLaneCount];
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            __m256 lowpassOut, output;
            lanes.step(_mm256_set_m128(scaledFour[4 + i], scaledFour[i]),
                       _mm256_set_m128(harmonicFour[4 + i], harmonicFour[i]), lowpassOut, output);
            lowpassFour[i] = _mm256_castps256_ps128(lowpassOut);
            lowpassFour[4 + i] = _mm256_extractf128_ps(lowpassOut, 1);
            outputFour[i] = _mm256_castps256_ps128(output);
            outputFour[4 + i] = _mm256_extractf128_ps(output, 1);
        }
        for (__m128* four : {lowpassFour, lowpassFour + 4, outputFour, outputFour + 4})
            _MM_TRANSPOSE4_PS(four[0], four[1], four[2], four[3]);
        __m128 sum = _mm_loadu_ps(out + n);
        for (int k = 0; k < strings; ++k) {
            _mm_storeu_ps(lowpassTo[k] + n, lowpassFour[k]);
            sum = _mm_add_ps(sum, outputFour[k]);
        }
        _mm_storeu_ps(out + n, sum);
        n += 4;
    }
    _mm256_storeu_ps(lowpass, lanes.lowpass);
    _mm256_storeu_ps(low, lanes.low);
    _mm256_storeu_ps(band, lanes.band);
    _mm256_storeu_ps(high, lanes.high);
    return n;
}

template int StringLanes::runSideBySide<false, false, false>(SteadyRun*, int, int, float* const*, float*);
template int StringLanes::runSideBySide<false, true, false>(SteadyRun*, int, int, float* const*, float*);
template int StringLanes::runSideBySide<true, false, false>(SteadyRun*, int, int, float* const*, float*);
template int StringLanes::runSideBySide<true, true, false>(SteadyRun*, int, int, float* const*, float*);
template int StringLanes::runSideBySide<false, false, true>(SteadyRun*, int, int, float* const*, float*);
template int StringLanes::runSideBySide<false, true, true>(SteadyRun*, int, int, float* const*, float*);
template int StringLanes::runSideBySide<true, false, true>(SteadyRun*, int, int, float* const*, float*);
template int StringLanes::runSideBySide<true, true, true>(SteadyRun*, int, int, float* const*, float*);

}  // namespace zorvek
