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

}  // namespace zorvek
