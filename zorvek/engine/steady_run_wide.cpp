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

// Where eight samples are read and written: all eight, or only the first
// few, the last of a run (AVX's masked loads and stores touch nothing of the
// others, which may lie past the end of a line; their lanes read zeros).
struct AllEight {
    __attribute__((target("avx"), always_inline)) __m256 load(const float* from) const {
        return _mm256_loadu_ps(from);
    }
    __attribute__((target("avx"), always_inline)) void store(float* to, __m256 v) const { _mm256_storeu_ps(to, v); }
};
struct FirstOfEight {
    __m256i lanes;
    __attribute__((target("avx"), always_inline)) __m256 load(const float* from) const {
        return _mm256_maskload_ps(from, lanes);
    }
    __attribute__((target("avx"), always_inline)) void store(float* to, __m256 v) const {
        _mm256_maskstore_ps(to, lanes, v);
    }
};
// The first `count` (0..8) of eight lanes.
__attribute__((target("avx"))) inline FirstOfEight firstOfEight(int count) {
    alignas(32) static constexpr int32_t kSet[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(kSet + 8 - count))};
}

// a + f · (b − a) lane by lane, as SteadyRun::four() reads between two samples
template <class Lanes>
__attribute__((target("avx"), always_inline)) inline __m256 betweenEight(const Lanes& lanes, const float* a,
                                                                         const float* b, const float& f) {
    const __m256 first = lanes.load(a);
    return _mm256_add_ps(first, _mm256_mul_ps(_mm256_broadcast_ss(&f), _mm256_sub_ps(lanes.load(b), first)));
}

// The feedback ring's eight samples from n on (away from 44.1 kHz read
// between two samples, kBetween), times the strings' gain for it: one
// product for every string of a call, which all read the ring at the same
// place with the same gain (that of the "Feedback" parameter; should the
// parameter move while the strings of one call are tuned, the call plays the
// first string's value and the next call retunes them all).
template <bool kBetween = false, class Lanes = AllEight>
__attribute__((target("avx"), always_inline)) inline __m256 fedEight(const SteadyRun& run, int n,
                                                                     const Lanes& lanes = {}) {
    const __m256 back = kBetween ? betweenEight(lanes, run.returned + n, run.returnedBefore + n, run.ringFraction)
                                 : lanes.load(run.returned + n);
    return _mm256_mul_ps(back, _mm256_broadcast_ss(&run.fbGain));
}

// Eight samples of a run from n on, as SteadyRun::four() computes four;
// `fed` is fedEight<kBetween>(run, n, lanes).
template <bool kExcited, bool kReleased, bool kBetween = false, class Lanes = AllEight>
__attribute__((target("avx"), always_inline)) inline void feedEight(const SteadyRun& run, int n, __m256 fed,
                                                                    __m256& scaled, __m256& harmonicIn,
                                                                    const Lanes& lanes = {}) {
    const __m256 low = _mm256_broadcast_ss(&run.low), high = _mm256_broadcast_ss(&run.high);
    const __m256 gn = kExcited ? lanes.load(run.excitation + n) : _mm256_broadcast_ss(&run.g);
    const __m256 directn = kExcited ? _mm256_mul_ps(gn, _mm256_broadcast_ss(&run.fretLevel))
                                    : _mm256_broadcast_ss(&run.direct);
    __m256 y;
    if constexpr (kBetween) {
        y = _mm256_add_ps(
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_broadcast_ss(&run.laterWeight), lanes.load(run.later + n)),
                                        _mm256_mul_ps(_mm256_broadcast_ss(&run.atWeight), lanes.load(run.at + n))),
                          _mm256_mul_ps(_mm256_broadcast_ss(&run.afterWeight), lanes.load(run.past + n))),
            _mm256_mul_ps(_mm256_broadcast_ss(&run.earlierWeight), lanes.load(run.earlier + n)));
    } else {
        y = _mm256_add_ps(_mm256_mul_ps(_mm256_broadcast_ss(&run.rest), lanes.load(run.at + n)),
                          _mm256_mul_ps(_mm256_broadcast_ss(&run.fraction), lanes.load(run.past + n)));
    }
    const __m256 sum = clampEight(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(y, _mm256_broadcast_ss(&run.loopGain)), gn), fed), low, high);
    scaled = _mm256_mul_ps(sum, _mm256_broadcast_ss(&run.coeff));
    __m256 o = _mm256_add_ps(sum, directn);
    if constexpr (kReleased) o = _mm256_mul_ps(o, lanes.load(run.fade + n));
    o = clampEight(o, low, high);
    lanes.store(run.stored + n, o);
    __m256 picked = o;
    if (run.pickup) {
        const __m256 far = kBetween ? betweenEight(lanes, run.far + n, run.farBefore + n, run.farFraction)
                                    : lanes.load(run.far + n);
        const __m256 near = kBetween ? betweenEight(lanes, run.near + n, run.nearBefore + n, run.nearFraction)
                                     : lanes.load(run.near + n);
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

// The eight samples from n on of every string of a run (the idle lanes' at
// zero), one vector a string, read and written through `lanes`.
template <bool kExcited, bool kReleased, bool kBetween, class Lanes>
__attribute__((target("avx"), always_inline)) inline void feedStrings(const SteadyRun* runs, int strings, int n,
                                                                      const Lanes& lanes, __m256* scaled,
                                                                      __m256* harmonicIn) {
    const __m256 fed = fedEight<kBetween>(runs[0], n, lanes);
#pragma GCC unroll 8
    for (int k = 0; k < kLaneCount; ++k) {
        if (k < strings)
            feedEight<kExcited, kReleased, kBetween>(runs[k], n, fed, scaled[k], harmonicIn[k], lanes);
        else
            scaled[k] = harmonicIn[k] = _mm256_setzero_ps();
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
    const int last = frames - whole;  // the samples of a last, shorter eight
    const FirstOfEight lastLanes = firstOfEight(last);
    // Each string's eight samples (idle lanes at zero), turned around: one
    // vector a sample, a lane a string. The next eight of each string are
    // computed between the steps of these, where they fill the time that
    // the recursions wait; nothing of them depends on these (runLimit()).
    __m256 scaledIn[kLaneCount], harmonicIn[kLaneCount], scaledNext[kLaneCount], harmonicNext[kLaneCount];
    if (whole > 0)
        feedStrings<kExcited, kReleased, kBetween>(runs, strings, 0, AllEight{}, scaledNext, harmonicNext);
    else if (last > 0)
        feedStrings<kExcited, kReleased, kBetween>(runs, strings, 0, lastLanes, scaledNext, harmonicNext);
    for (int n = 0; n < whole; n += 8) {
        for (int k = 0; k < kLaneCount; ++k) {
            scaledIn[k] = scaledNext[k];
            harmonicIn[k] = harmonicNext[k];
        }
        transposeEight(scaledIn);
        transposeEight(harmonicIn);
        const bool more = n + 8 < whole;
        const bool lastNext = !more && last > 0;
        const __m256 fed = more       ? fedEight<kBetween>(runs[0], n + 8)
                           : lastNext ? fedEight<kBetween>(runs[0], n + 8, lastLanes)
                                      : _mm256_setzero_ps();
        __m256 lowpassOut[8], output[8];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            lanes.step(scaledIn[i], harmonicIn[i], lowpassOut[i], output[i]);
            if (i < strings) {
                if (more)
                    feedEight<kExcited, kReleased, kBetween>(runs[i], n + 8, fed, scaledNext[i], harmonicNext[i]);
                else if (lastNext)
                    feedEight<kExcited, kReleased, kBetween>(runs[i], n + 8, fed, scaledNext[i], harmonicNext[i],
                                                             lastLanes);
            }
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
    if (last > 0) {
        // the last samples' steps alone; their loads and stores leave the
        // lanes after them alone
        for (int k = 0; k < kLaneCount; ++k) {
            scaledIn[k] = scaledNext[k];
            harmonicIn[k] = harmonicNext[k];
        }
        transposeEight(scaledIn);
        transposeEight(harmonicIn);
        __m256 lowpassOut[8], output[8];
        for (int i = 0; i < 8; ++i) lowpassOut[i] = output[i] = _mm256_setzero_ps();
        for (int i = 0; i < last; ++i) lanes.step(scaledIn[i], harmonicIn[i], lowpassOut[i], output[i]);
        transposeEight(lowpassOut);
        transposeEight(output);
        __m256 sum = lastLanes.load(out + whole);
        for (int k = 0; k < strings; ++k) {
            lastLanes.store(lowpassTo[k] + whole, lowpassOut[k]);
            sum = _mm256_add_ps(sum, output[k]);
        }
        lastLanes.store(out + whole, sum);
    }
    _mm256_storeu_ps(lowpass, lanes.lowpass);
    _mm256_storeu_ps(low, lanes.low);
    _mm256_storeu_ps(band, lanes.band);
    _mm256_storeu_ps(high, lanes.high);
    return frames;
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
