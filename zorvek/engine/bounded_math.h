// Sine and exponential for the effects that need them per sample: inline
// code that the compiler schedules with the loop around it, where a library
// call would make the loop save and reload its filter states. Each reduces its
// argument exactly and sums a Taylor series in double precision whose tail is
// far below a float's rounding, so the float it gives back is within one
// rounding of the library's sinf / expf, under whatever rounding mode the
// block runs with. The series are summed in pairs of terms (Estrin's scheme)
// rather than one term after another, so that a sample waits on a short chain
// of operations. Any thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zorvek {

namespace bounded_math_detail {

constexpr double inverseFactorial(int n) { return n <= 1 ? 1.0 : inverseFactorial(n - 1) / n; }
// (−1)^k / (2k + 3)!, the coefficient of r^(2k + 3) in sin r, fixed at compile time
template <int k>
constexpr double kSineTerm = (k % 2 == 0 ? -1.0 : 1.0) * inverseFactorial(2 * k + 3);
// 1 / n!, the coefficient of r^n in e^r
template <int n>
constexpr double kExpTerm = inverseFactorial(n);

// π and ln 2 in two parts: the first holds few enough bits that a small
// multiple of it, taken from a float argument, subtracts exactly.
constexpr double kPiHigh = static_cast<double>(3.14159274101257324f);
constexpr double kPiLow = 3.14159265358979323846 - kPiHigh;
constexpr double kInversePi = 1.0 / 3.14159265358979323846;
constexpr double kLn2High = static_cast<double>(0.693147182464599609f);
constexpr double kLn2Low = 0.69314718055994530942 - kLn2High;
constexpr double kInverseLn2 = 1.0 / 0.69314718055994530942;

// sin r for |r| ≤ π/2: the terms through r^17; the first left out is below 5e-14.
inline double sineSeries(double r) {
    const double z = r * r;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double low = (kSineTerm<0> + kSineTerm<1> * z) + z2 * (kSineTerm<2> + kSineTerm<3> * z);
    const double high = (kSineTerm<4> + kSineTerm<5> * z) + z2 * (kSineTerm<6> + kSineTerm<7> * z);
    return r + (r * z) * (low + z4 * high);
}

// e^r for |r| ≤ ln 2 / 2: the terms through r^11; the first left out is below 1e-14.
inline double expSeries(double r) {
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double low = ((kExpTerm<0> + kExpTerm<1> * r) + r2 * (kExpTerm<2> + kExpTerm<3> * r)) +
                       r4 * ((kExpTerm<4> + kExpTerm<5> * r) + r2 * (kExpTerm<6> + kExpTerm<7> * r));
    const double high = (kExpTerm<8> + kExpTerm<9> * r) + r2 * (kExpTerm<10> + kExpTerm<11> * r);
    return low + r8 * high;
}

}  // namespace bounded_math_detail

// sin(angle) for |angle| ≤ π/2, as a state-variable filter's tuning needs it.
inline float boundedSine(float angle) {
    return static_cast<float>(bounded_math_detail::sineSeries(static_cast<double>(angle)));
}

// The largest |angle| that wrappedSine takes.
constexpr float kWrappedSineLimit = 16.0f;

// sin(angle) for |angle| ≤ kWrappedSineLimit, as an oscillator's phase gives
// it; NaN stays NaN.
inline float wrappedSine(float angle) {
    using namespace bounded_math_detail;
    const double x = static_cast<double>(angle);
    // k, the nearest multiple of π, rounded away from zero at halves whatever
    // the rounding mode; the bounds also keep a NaN's conversion defined
    const double halfTurns = x * kInversePi;
    const double bound = static_cast<double>(kWrappedSineLimit);
    const int k = static_cast<int>(std::max(-bound, std::min(bound, halfTurns + (halfTurns < 0.0 ? -0.5 : 0.5))));
    const double r = (x - k * kPiHigh) - k * kPiLow;
    // sin(r + kπ) = (−1)^k sin r
    const double sign = static_cast<double>(1 - 2 * (k & 1));
    return static_cast<float>(sign * sineSeries(r));
}

// The largest |x| that boundedExp takes.
constexpr float kBoundedExpLimit = 64.0f;

// e^x for |x| ≤ kBoundedExpLimit; NaN stays NaN.
inline float boundedExp(float x) {
    using namespace bounded_math_detail;
    const double v = static_cast<double>(x);
    // k, the nearest integer to x / ln 2, as above
    const double t = v * kInverseLn2;
    const double bound = 2.0 * static_cast<double>(kBoundedExpLimit);
    const int k = static_cast<int>(std::max(-bound, std::min(bound, t + (t < 0.0 ? -0.5 : 0.5))));
    const double r = (v - k * kLn2High) - k * kLn2Low;
    // 2^k made directly from its exponent bits
    const uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
    double twoToK;
    std::memcpy(&twoToK, &bits, sizeof twoToK);
    return static_cast<float>(expSeries(r) * twoToK);
}

}  // namespace zorvek
