// The floating-point environment around audio processing.
#pragma once

#include <cfenv>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace platform {

// Bits of the SSE control and status register, MXCSR (x86).
constexpr unsigned kMxcsrTowardZero = 0x6000;  // both rounding-control bits
constexpr unsigned kMxcsrFlushToZero = 0x8000;
constexpr unsigned kMxcsrDenormalsAreZero = 0x0040;

// For the guitar's block: round toward zero, flush denormals to zero where
// the processor can; restores the caller's environment when it ends, its
// exception flags included. Audio thread, for the length of one block.
class TruncatingBlockScope {
public:
#if defined(__x86_64__)
    // The engine's float and double arithmetic, and the maths library's
    // functions it calls, run on SSE alone here and follow MXCSR; the x87
    // unit is left as the host has it. Setting MXCSR alone, inline, costs a
    // fraction of saving and loading the whole environment, which a block of
    // a few frames would feel.
    TruncatingBlockScope() : savedControl(_mm_getcsr()) {
        _mm_setcsr(savedControl | kMxcsrTowardZero | kMxcsrFlushToZero | kMxcsrDenormalsAreZero);
    }
    ~TruncatingBlockScope() { _mm_setcsr(savedControl); }
#else
    TruncatingBlockScope();
    ~TruncatingBlockScope();
#endif
    TruncatingBlockScope(const TruncatingBlockScope&) = delete;
    TruncatingBlockScope& operator=(const TruncatingBlockScope&) = delete;

private:
#if !defined(__x86_64__)
    // the whole environment: elsewhere (on 32-bit x86 the x87 unit too) more
    // than one control register may round the engine's arithmetic
    std::fenv_t saved;
#endif
    unsigned savedControl = 0;  // MXCSR, on x86
};

// The state an outside engine is called in: pending exceptions cleared,
// round to nearest, every exception masked (and on x86 the x87 control word
// 0x037F: 64-bit precision). The flush-to-zero and denormals-are-zero modes
// belong to the host's thread: they are taken when the object is made, on
// entry to the host's request, and every apply() puts them back as they were,
// whatever an engine call in between did to them. The thread of the request.
class FloatingPointReset {
public:
    FloatingPointReset();
    void apply() const;

private:
    unsigned hostDenormalModes = 0;
};

}  // namespace platform
