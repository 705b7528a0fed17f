#include "fp_environment.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define PLATFORM_X86 1
#endif

namespace platform {

namespace {
#ifdef PLATFORM_X86
constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x0040;
#endif
}  // namespace

#if defined(__x86_64__)
// On x86-64 the engine's float and double arithmetic, and the maths library's
// functions it calls, run on SSE alone and follow MXCSR; the x87 unit is left
// as the host has it. Setting MXCSR alone costs a fraction of saving and
// loading the whole environment, which a block of a few frames would feel.
TruncatingBlockScope::TruncatingBlockScope() : savedControl(_mm_getcsr()) {
    constexpr unsigned kTowardZero = 0x6000;  // both rounding-control bits
    _mm_setcsr(savedControl | kTowardZero | kFlushToZero | kDenormalsAreZero);
}

TruncatingBlockScope::~TruncatingBlockScope() { _mm_setcsr(savedControl); }
#else
TruncatingBlockScope::TruncatingBlockScope() {
    std::fegetenv(&saved);
#ifdef PLATFORM_X86
    savedControl = _mm_getcsr();
    _mm_setcsr(savedControl | kFlushToZero | kDenormalsAreZero);
#endif
    std::fesetround(FE_TOWARDZERO);
}

TruncatingBlockScope::~TruncatingBlockScope() {
    std::fesetenv(&saved);
#ifdef PLATFORM_X86
    _mm_setcsr(savedControl);
#endif
}
#endif

FloatingPointReset::FloatingPointReset() {
#ifdef PLATFORM_X86
    hostDenormalModes = _mm_getcsr() & (kFlushToZero | kDenormalsAreZero);
#endif
}

void FloatingPointReset::apply() const {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
#ifdef PLATFORM_X86
    constexpr unsigned kMaskedToNearest = 0x1F80;  // exceptions masked, flags clear, round to nearest
    _mm_setcsr(kMaskedToNearest | hostDenormalModes);
    unsigned short control = 0x037F;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control));
#endif
}

}  // namespace platform
