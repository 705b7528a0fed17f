// The floating-point reset around engine calls: the engine's state is fixed,
// the host's denormal modes are kept as the host had them.
#include <gtest/gtest.h>

#include <cfenv>

#include "platform/fp_environment.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>

namespace {

constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x0040;
constexpr unsigned kMaskedToNearest = 0x1F80;

unsigned short x87Control() {
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control;
}

TEST(FloatingPointReset, KeepsTheHostsDenormalModesWhateverTheEngineDid) {
    struct Case {
        unsigned host;    // MXCSR when the request entered
        unsigned engine;  // MXCSR the engine left behind
        unsigned after;
    };
    const Case cases[] = {
        {kMaskedToNearest | kFlushToZero | kDenormalsAreZero, kMaskedToNearest,
         kMaskedToNearest | kFlushToZero | kDenormalsAreZero},
        {kMaskedToNearest, kMaskedToNearest | kFlushToZero | kDenormalsAreZero, kMaskedToNearest},
        {kMaskedToNearest | kDenormalsAreZero, 0x0000 | 0x6000 | 0x003F, kMaskedToNearest | kDenormalsAreZero},
        {0x0000 | kFlushToZero, 0x1F80, kMaskedToNearest | kFlushToZero},  // unmasked and toward zero: still reset
    };
    const unsigned saved = _mm_getcsr();
    for (const Case& c : cases) {
        _mm_setcsr(c.host);
        const platform::FloatingPointReset reset;
        _mm_setcsr(c.engine);
        reset.apply();
        const unsigned after = _mm_getcsr();
        const int rounding = std::fegetround();
        const unsigned short control = x87Control();
        _mm_setcsr(saved);
        EXPECT_EQ(after, c.after) << std::hex << c.host << " " << c.engine;
        EXPECT_EQ(rounding, FE_TONEAREST);
        EXPECT_EQ(control, 0x037F);
    }
}

}  // namespace
#endif
