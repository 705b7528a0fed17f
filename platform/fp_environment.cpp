/*
 * Switches the processor's rounding and denormal handling for a scope, or resets them to a fixed
 * state while keeping the denormal modes found at construction.
 */
#include "fp_environment.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define PLATFORM_X86 1
#endif

namespace platform {

#if !defined(__x86_64__)  // there the scope is inline, in the header
TruncatingBlockScope::TruncatingBlockScope() {
    // Saved before anything changes, so the destructor brings back the caller's state.
    std::fegetenv(&saved);
#ifdef PLATFORM_X86
    savedControl = _mm_getcsr();
    _mm_setcsr(savedControl | kMxcsrFlushToZero | kMxcsrDenormalsAreZero);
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
    hostDenormalModes = _mm_getcsr() & (kMxcsrFlushToZero | kMxcsrDenormalsAreZero);
#endif
}

void FloatingPointReset::apply() const {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
#ifdef PLATFORM_X86
    constexpr unsigned kMaskedToNearest = 0x1F80;  // exceptions masked, flags clear, round to nearest
    // Replaces the whole register: with both host modes on, the value is 0x9FC0.
    _mm_setcsr(kMaskedToNearest | hostDenormalModes);
    unsigned short control = 0x037F;
    // fnclex drops pending x87 exceptions without raising them first.
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control));
#endif
}

}  // namespace platform
