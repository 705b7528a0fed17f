// A string's run at 44.1 kHz eight samples at a time, for processors with
// 256-bit vectors (asked at run time: the plug-in runs on any x86-64). Each
// lane does what SteadyRun::four() does to its sample, so the samples stay
// the same.
// Nothing else here is built for those processors. Audio thread.
#include <immintrin.h>

#include "string_loop.h"

namespace zorvek {

namespace {

// std::clamp(v, lo, hi) lane by lane, as in SteadyRun::four()
__attribute__((target("avx"))) inline __m256 clampEight(__m256 v, __m256 lo, __m256 hi) {
    return _mm256_max_ps(lo, _mm256_min_ps(hi, v));
}

}  // namespace

template <bool kExcited, bool kReleased>
__attribute__((target("avx"))) int feedEightAtATime(const SteadyRun& run, int frames, float* __restrict scaled,
                                                    float* __restrict harmonicIn) {
    const __m256 rest = _mm256_set1_ps(run.rest), fraction = _mm256_set1_ps(run.fraction);
    const __m256 loopGain = _mm256_set1_ps(run.loopGain), g = _mm256_set1_ps(run.g);
    const __m256 fbGain = _mm256_set1_ps(run.fbGain), coeff = _mm256_set1_ps(run.coeff);
    const __m256 direct = _mm256_set1_ps(run.direct), fretLevel = _mm256_set1_ps(run.fretLevel);
    const __m256 low = _mm256_set1_ps(run.low), high = _mm256_set1_ps(run.high);
    const __m256 farGain = _mm256_set1_ps(run.farGain), nearGain = _mm256_set1_ps(run.nearGain);
    const __m256 antiDenormal = _mm256_set1_ps(kAntiDenormal), half = _mm256_set1_ps(0.5f);
    const float* __restrict at = run.at;
    const float* __restrict past = run.past;
    const float* __restrict returned = run.returned;
    const float* __restrict excitation = run.excitation;
    const float* __restrict fade = run.fade;
    float* stored = run.stored;
    const float* far = run.far;
    const float* near = run.near;
    int n = 0;
    for (; n + 8 <= frames; n += 8) {
        const __m256 gn = kExcited ? _mm256_loadu_ps(excitation + n) : g;
        const __m256 directn = kExcited ? _mm256_mul_ps(gn, fretLevel) : direct;
        const __m256 y = _mm256_add_ps(_mm256_mul_ps(rest, _mm256_loadu_ps(at + n)),
                                       _mm256_mul_ps(fraction, _mm256_loadu_ps(past + n)));
        const __m256 sum = clampEight(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(y, loopGain), gn),
                                                    _mm256_mul_ps(_mm256_loadu_ps(returned + n), fbGain)),
                                      low, high);
        _mm256_storeu_ps(scaled + n, _mm256_mul_ps(sum, coeff));
        __m256 o = _mm256_add_ps(sum, directn);
        if constexpr (kReleased) o = _mm256_mul_ps(o, _mm256_loadu_ps(fade + n));
        o = clampEight(o, low, high);
        _mm256_storeu_ps(stored + n, o);
        const __m256 x = _mm256_add_ps(
            _mm256_add_ps(_mm256_add_ps(o, _mm256_mul_ps(farGain, _mm256_loadu_ps(far + n))),
                          _mm256_mul_ps(nearGain, _mm256_loadu_ps(near + n))),
            antiDenormal);
        _mm256_storeu_ps(harmonicIn + n, _mm256_mul_ps(x, half));
    }
    return n;
}

template int feedEightAtATime<false, false>(const SteadyRun&, int, float*, float*);
template int feedEightAtATime<false, true>(const SteadyRun&, int, float*, float*);
template int feedEightAtATime<true, false>(const SteadyRun&, int, float*, float*);
template int feedEightAtATime<true, true>(const SteadyRun&, int, float*, float*);

}  // namespace zorvek
