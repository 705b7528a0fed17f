#include "library_sine.h"

#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zorvek {

#if defined(__x86_64__)
namespace {

// The C library's sinf (the same code since glibc 2.28): for |y| below 2^-12
// the value itself; below 0.75 (as its top bits tell) an odd polynomial in
// y; up to 120 the value less the nearest multiple n of π/2, then by n the
// sine's polynomial, its argument's sign flipped, or the cosine's, its
// coefficients' signs flipped. All in double precision, fused where the
// library fuses, then rounded once to a float.
constexpr double kHalfPiInverse = 0x1.45F306DC9C883p+23;  // 2/π · 2^24: n in the top bits
constexpr double kHalfPi = 0x1.921FB54442D18p0;
constexpr double kSine1 = -0x1.555545995a603p-3, kSine2 = 0x1.1107605230bc4p-7, kSine3 = -0x1.994eb3774cf24p-13;
constexpr double kCosine0 = 1.0, kCosine1 = -0x1.ffffffd0c621cp-2, kCosine2 = 0x1.55553e1068f19p-5,
                 kCosine3 = -0x1.6c087e89a359dp-10, kCosine4 = 0x1.99343027bf8c3p-16;
// The top twelve bits of |y| (exponent and three bits): at or below the
// first the value is its own sine; above the second the library reduces
// the argument in a way not repeated here.
constexpr int kTinyTop = 0x397;
constexpr int kLargestTop = 0x42e;

// Whether the library took its fused version here: it does on processors
// with AVX2 and FMA. Decided when the library is loaded, not on the audio thread.
bool fusedLibrary() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
const bool kFusedLibrary = fusedLibrary();

[[gnu::target("avx2,fma")]] void fusedSines(const float* in, float* out, int count) {
    const __m128i topMask = _mm_set1_epi32(0x7ff);
    const __m256i one = _mm256_set1_epi64x(1), two = _mm256_set1_epi64x(2);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 y = _mm_loadu_ps(in + i);
        const __m128i top = _mm_and_si128(_mm_srli_epi32(_mm_castps_si128(y), 20), topMask);
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(top, _mm_set1_epi32(kLargestTop))) != 0) {
            for (int k = i; k < i + 4; ++k) out[k] = std::sin(in[k]);
            continue;
        }
        const __m256d x = _mm256_cvtps_pd(y);
        // n = ((int) (x · 2^24 · 2/π) + 2^23) >> 24, then x − n · π/2 in one rounding
        const __m128i n = _mm_srai_epi32(
            _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_mul_pd(x, _mm256_set1_pd(kHalfPiInverse))),
                          _mm_set1_epi32(0x800000)),
            24);
        const __m256d r = _mm256_fnmadd_pd(_mm256_cvtepi32_pd(n), _mm256_set1_pd(kHalfPi), x);
        const __m256d r2 = _mm256_mul_pd(r, r);
        // by n mod 4 = 0, 1, 2, 3: the sine, cosine, sine, cosine; the sine's
        // argument + − − +; the cosine's coefficients + + − − (a sign flipped
        // by its bit alone: the same as the library's product with −1)
        const __m256i wide = _mm256_cvtepi32_epi64(n);
        const __m256i odd = _mm256_slli_epi64(wide, 63);
        const __m256d flipped = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(wide, two), 62));
        const __m256d negative =
            _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(wide, one), two), 62));

        const __m256d rs = _mm256_xor_pd(r, negative);
        const __m256d sineHigh = _mm256_fmadd_pd(r2, _mm256_set1_pd(kSine3), _mm256_set1_pd(kSine2));
        const __m256d r3 = _mm256_mul_pd(r2, rs);
        const __m256d r5 = _mm256_mul_pd(r2, r3);
        const __m256d sineLow = _mm256_fmadd_pd(r3, _mm256_set1_pd(kSine1), rs);
        const __m256d sine = _mm256_fmadd_pd(sineHigh, r5, sineLow);

        const __m256d c0 = _mm256_xor_pd(_mm256_set1_pd(kCosine0), flipped);
        const __m256d c1 = _mm256_xor_pd(_mm256_set1_pd(kCosine1), flipped);
        const __m256d c2 = _mm256_xor_pd(_mm256_set1_pd(kCosine2), flipped);
        const __m256d c3 = _mm256_xor_pd(_mm256_set1_pd(kCosine3), flipped);
        const __m256d c4 = _mm256_xor_pd(_mm256_set1_pd(kCosine4), flipped);
        const __m256d r4 = _mm256_mul_pd(r2, r2);
        const __m256d cosineLow = _mm256_fmadd_pd(r2, c1, c0);
        const __m256d cosineHigh = _mm256_fmadd_pd(r2, c4, c3);
        const __m256d r6 = _mm256_mul_pd(r2, r4);
        const __m256d cosineMid = _mm256_fmadd_pd(r4, c2, cosineLow);
        const __m256d cosine = _mm256_fmadd_pd(cosineHigh, r6, cosineMid);

        const __m128 rounded = _mm256_cvtpd_ps(_mm256_blendv_pd(sine, cosine, _mm256_castsi256_pd(odd)));
        const __m128i tiny = _mm_cmplt_epi32(top, _mm_set1_epi32(kTinyTop + 1));
        _mm_storeu_ps(out + i, _mm_blendv_ps(rounded, y, _mm_castsi128_ps(tiny)));
    }
    for (; i < count; ++i) out[i] = std::sin(in[i]);
}

}  // namespace

void librarySines(const float* in, float* out, int count) {
    if (kFusedLibrary) {
        fusedSines(in, out, count);
        return;
    }
    for (int i = 0; i < count; ++i) out[i] = std::sin(in[i]);
}

bool librarySinesInParallel() { return kFusedLibrary; }

#else

void librarySines(const float* in, float* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = std::sin(in[i]);
}

bool librarySinesInParallel() { return false; }

#endif

}  // namespace zorvek
