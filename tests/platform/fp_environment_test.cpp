// The floating-point reset around engine calls: the engine's state is fixed,
// the host's denormal modes are kept as the host had them. The guitar's block
// scope: its arithmetic truncates and flushes denormals, and the host gets its
// own modes and flags back.
#include <gtest/gtest.h>

#include <cfenv>

#include "platform/fp_environment.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>

namespace {

constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x0040;
constexpr unsigned kMaskedToNearest = 0x1F80;
constexpr unsigned kTowardZero = 0x6000;
constexpr unsigned kRoundingBits = 0x6000;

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

// Values kept in memory, so that the compiler cannot fold the arithmetic
// done with them under a chosen rounding.
volatile float one = 1.0f;
volatile float three = 3.0f;
volatile float tiny = 1e-38f;
volatile float thousandth = 1e-3f;
volatile float denormal = 1e-40f;

TEST(TruncatingBlockScope, TruncatesAndFlushesInsideAndGivesTheHostItsStateBack) {
    const unsigned hosts[] = {
        kMaskedToNearest,
        kMaskedToNearest | kFlushToZero | kDenormalsAreZero,
        kMaskedToNearest | 0x4000,                // rounding upward
        kMaskedToNearest | kTowardZero | 0x0021,  // already truncating, flags raised (invalid, inexact)
        (kMaskedToNearest & ~0x0200u) | 0x2000,   // rounding downward, divide-by-zero unmasked
    };
    const unsigned saved = _mm_getcsr();
    unsigned short hostControl = 0x027F;  // an x87 word of the host's: 53-bit precision
    const unsigned short savedControl = x87Control();
    __asm__ volatile("fldcw %0" : : "m"(hostControl));
    for (const unsigned host : hosts) {
        _mm_setcsr(host);
        unsigned inside = 0;
        float third = 0.0f, flushed = 1.0f, denormalIn = 1.0f;
        {
            const platform::TruncatingBlockScope truncating;
            inside = _mm_getcsr();
            third = one / three;                  // raises inexact
            flushed = tiny * thousandth;          // a denormal result: zero
            denormalIn = denormal * 1e30f * one;  // a denormal input reads as zero
        }
        const unsigned after = _mm_getcsr();
        const unsigned short controlAfter = x87Control();
        _mm_setcsr(saved);
        EXPECT_EQ(inside & kRoundingBits, kTowardZero) << std::hex << host;
        EXPECT_EQ(inside & (kFlushToZero | kDenormalsAreZero), kFlushToZero | kDenormalsAreZero) << std::hex << host;
        EXPECT_EQ(inside & ~(kRoundingBits | kFlushToZero | kDenormalsAreZero),
                  host & ~(kRoundingBits | kFlushToZero | kDenormalsAreZero))
            << std::hex << host;  // the host's masks and flags as they were
        EXPECT_EQ(third, 0.333333313f) << std::hex << host;  // to nearest: 0.333333343
        EXPECT_EQ(flushed, 0.0f) << std::hex << host;
        EXPECT_EQ(denormalIn, 0.0f) << std::hex << host;
        EXPECT_EQ(after, host) << std::hex << host;  // the flags the block raised are gone
        EXPECT_EQ(controlAfter, hostControl) << std::hex << host;
    }
    __asm__ volatile("fldcw %0" : : "m"(savedControl));
}

}  // namespace
#endif
