// The C library's sinf for a run of values at once. A filter swept every
// sample that takes its coefficient from sinf pays a library call per
// coefficient, which runs one value at a time and waits on its branches; the
// effects that were designed around sinf's own numbers (the talkbox's
// formants, the ring modulator's carriers) keep them to the bit this way.
// Audio thread (any thread).
#pragma once

namespace zorvek {

// out[i] = std::sin(in[i]), bit for bit, in the current rounding mode. On
// processors where the C library computes sinf with fused multiply-adds, the
// same operations run here four values at a time for |in[i]| < 120; anywhere
// else, and for larger or non-finite values, the library itself is called.
// `in` and `out` may be the same array.
void librarySines(const float* in, float* out, int count);

// Whether the four-at-a-time path serves this processor (for the tests).
bool librarySinesInParallel();

}  // namespace zorvek
