/*
 * Maps a filter's design coefficient to the pair f and q that suits the running rate.
 * setRateScale() does the costly trigonometry once, in double precision, for evenly spaced
 * coefficients, and atMany() then only interpolates between neighbouring entries. The highest
 * coefficient is both the end of the table and the divisor of each lookup, so it must be above
 * zero at any rate but the design's.
 */
#include "svf_tuning.h"

#include <cmath>

#include <xmmintrin.h>
#include <emmintrin.h>

#include "angles.h"

namespace zorvek {

namespace {
// In radians per sample, where pi is Nyquist.
constexpr double kHighestAngle = 0.8 * kPi;
}  // namespace

void SvfTuning::setRateScale(float rateScale, float damping, float highest) {
    designRate = rateScale == 1.0f;
    designDamping = damping;
    highestCoefficient = highest;
    // At a scale of exactly 1 the lookups hand back f and the design damping, so the tables are
    // left as they are.
    if (designRate) return;
    const double scale = static_cast<double>(rateScale), q = static_cast<double>(damping);
    for (int i = 0; i <= kSteps; ++i) {
        const double f = static_cast<double>(highest) * static_cast<double>(i) / kSteps;
        const double product = 1.0 - f * q;        // r²
        const double sum = 2.0 - f * f - f * q;    // 2 r cos θ
        double frequency, newDamping = q;
        // Complex poles need a positive squared radius and a negative discriminant. f = 0 is kept
        // out because its frequency of 0 would divide the new damping.
        if (f > 0.0 && product > 0.0 && sum * sum < 4.0 * product) {
            const double r = std::sqrt(product);
            const double angle = std::min(std::acos(sum / (2.0 * r)) * scale, kHighestAngle);
            const double radius = std::pow(r, scale);
            // Solves the pole equation backwards: f·q is 1 − radius², which leaves this for f².
            // With f = 1, q = 0.5 and a scale of 0.5, r goes from 0.707 to 0.841 and the new pair
            // is about 0.569 and 0.515.
            frequency = std::sqrt(1.0 + radius * radius - 2.0 * radius * std::cos(angle));
            newDamping = (1.0 - radius * radius) / frequency;
        } else {
            // Without damping f = 2 sin(θ/2), so asin gives half the angle and takes half the
            // limit.
            frequency = 2.0 * std::sin(std::min(std::asin(std::min(f * 0.5, 1.0)) * scale, 0.5 * kHighestAngle));
            frequency = std::min(frequency, static_cast<double>(highest));
        }
        frequencies[i] = static_cast<float>(frequency);
        dampings[i] = static_cast<float>(newDamping);
    }
    for (int i = 0; i < kSteps; ++i) stepEnds[i] = {frequencies[i], frequencies[i + 1], dampings[i], dampings[i + 1]};
}

void SvfTuning::atMany(const float* f, float* frequency, float* damping, int count) const {
    if (designRate) {
        for (int n = 0; n < count; ++n) {
            frequency[n] = f[n];
            damping[n] = designDamping;
        }
        return;
    }
    const __m128 toPosition = _mm_set1_ps(highestCoefficient), steps = _mm_set1_ps(static_cast<float>(kSteps));
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128i last = _mm_set1_epi32(kSteps - 1);
    int n = 0;
    for (; n + 4 <= count; n += 4) {
        // clamp(f / highest, 0, 1) · steps; the entry below, at most the last but one
        const __m128 position = _mm_mul_ps(
            _mm_min_ps(one, _mm_max_ps(zero, _mm_div_ps(_mm_loadu_ps(f + n), toPosition))), steps);
        const __m128i whole = _mm_cvttps_epi32(position);
        const __m128i beyond = _mm_cmpgt_epi32(whole, last);
        // A minimum built from masks, as SSE2 has none for 32-bit integers. At f = highest the
        // position is 256, so the entry becomes 255 with a fraction of 1, which yields the table's
        // last value.
        const __m128i entry = _mm_or_si128(_mm_and_si128(beyond, last), _mm_andnot_si128(beyond, whole));
        const __m128 fraction = _mm_sub_ps(position, _mm_cvtepi32_ps(entry));
        alignas(16) int entries[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(entries), entry);
        // each lane's step in one load, a row apiece; the transposed rows are
        // the four lanes' frequencies below and above, dampings below and above
        __m128 frequencyBelow = _mm_load_ps(&stepEnds[entries[0]].frequencyBelow);  // lane 0's step
        __m128 frequencyAbove = _mm_load_ps(&stepEnds[entries[1]].frequencyBelow);  // lane 1's
        __m128 dampingBelow = _mm_load_ps(&stepEnds[entries[2]].frequencyBelow);    // lane 2's
        __m128 dampingAbove = _mm_load_ps(&stepEnds[entries[3]].frequencyBelow);    // lane 3's
        _MM_TRANSPOSE4_PS(frequencyBelow, frequencyAbove, dampingBelow, dampingAbove);
        auto lerp = [&](__m128 below, __m128 above) {
            return _mm_add_ps(below, _mm_mul_ps(fraction, _mm_sub_ps(above, below)));
        };
        _mm_storeu_ps(frequency + n, lerp(frequencyBelow, frequencyAbove));
        _mm_storeu_ps(damping + n, lerp(dampingBelow, dampingAbove));
    }
    // The one to three values left over.
    for (; n < count; ++n) {
        const Setting s = at(f[n]);
        frequency[n] = s.frequency;
        damping[n] = s.damping;
    }
}

}  // namespace zorvek
