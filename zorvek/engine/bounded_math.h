// The sine of the state-variable filters that are swept every sample: inline
// code without branches, which the compiler can run on several samples at
// once, where a library call would take them one by one and make the loop
// save and reload its states around every call. A Taylor series in double
// precision whose tail is far below a float's rounding, so the float it gives
// back is within one rounding of the library's sinf, rounding to nearest or
// toward zero as the guitar's block does. The series is summed in pairs of
// terms (Estrin's scheme) rather than one term after another, so that a
// sample waits on a short chain of operations. Any thread.
#pragma once

#include <emmintrin.h>

namespace zorvek {

namespace bounded_math_detail {

constexpr double inverseFactorial(int n) { return n <= 1 ? 1.0 : inverseFactorial(n - 1) / n; }
// (−1)^(k+1) / (2k + 3)!, the coefficient of r^(2k + 3) in sin r, fixed at compile time
template <int k>
constexpr double kSineTerm = (k % 2 == 0 ? -1.0 : 1.0) * inverseFactorial(2 * k + 3);

// sin r for |r| ≤ π/2: the terms through r^17; the first left out is below 5e-14.
inline double sineSeries(double r) {
    const double z = r * r;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double low = (kSineTerm<0> + kSineTerm<1> * z) + z2 * (kSineTerm<2> + kSineTerm<3> * z);
    const double high = (kSineTerm<4> + kSineTerm<5> * z) + z2 * (kSineTerm<6> + kSineTerm<7> * z);
    return r + (r * z) * (low + z4 * high);
}

}  // namespace bounded_math_detail

// sin(angle) for |angle| ≤ π/2.
inline float boundedSine(float angle) {
    return static_cast<float>(bounded_math_detail::sineSeries(static_cast<double>(angle)));
}

// The same for a run of angles, in place, two at a time in SSE2's double
// lanes: the same operations, so the same floats.
inline void boundedSines(float* angles, int count) {
    using namespace bounded_math_detail;
    auto term = [](double c) { return _mm_set1_pd(c); };
    auto plusProduct = [](__m128d a, __m128d b, __m128d c) { return _mm_add_pd(a, _mm_mul_pd(b, c)); };
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        const __m128d r = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(angles + i))));
        const __m128d z = _mm_mul_pd(r, r);
        const __m128d z2 = _mm_mul_pd(z, z);
        const __m128d z4 = _mm_mul_pd(z2, z2);
        const __m128d low = _mm_add_pd(plusProduct(term(kSineTerm<0>), term(kSineTerm<1>), z),
                                       _mm_mul_pd(z2, plusProduct(term(kSineTerm<2>), term(kSineTerm<3>), z)));
        const __m128d high = _mm_add_pd(plusProduct(term(kSineTerm<4>), term(kSineTerm<5>), z),
                                        _mm_mul_pd(z2, plusProduct(term(kSineTerm<6>), term(kSineTerm<7>), z)));
        const __m128d sine = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(r, z), plusProduct(low, z4, high)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(angles + i), _mm_castps_si128(_mm_cvtpd_ps(sine)));
    }
    for (; i < count; ++i) angles[i] = boundedSine(angles[i]);
}

}  // namespace zorvek
