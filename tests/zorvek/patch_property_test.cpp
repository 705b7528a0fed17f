// Every factory program and every effect, with random parameter values, keeps
// the output finite and bounded over long renders.
#include <gtest/gtest.h>

#include <random>

#include "tests/zorvek/zorvek_rig.h"

namespace {

using namespace zorvek;

// Runs all 64 programs through one instance, so strings and effect tails of one program can carry
// over into the next. Each effect number from 0 to 15 meets four programs, and about three in ten
// parameters are replaced by random values. Four phrases of half a second played and a quarter
// released give three seconds of audio per program.
TEST(WholePatch, RandomParametersKeepEveryProgramFiniteAndBounded) {
    std::mt19937 random(20261222);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> note(28, 88);
    zorvektest::ZorvekRig rig(44100.0f, 512);
    for (int program = 0; program < 64; ++program) {
        rig.host.dispatch(vst::effSetProgram, 0, program);
        const int fx = program % 16;
        for (int p = 0; p < kParameterCount; ++p)
            if (unit(random) < 0.3f) rig.set(p, unit(random));
        // This has to follow the random loop, which may have overwritten the effect choice.
        rig.set(kFx, fx / 15.0f);
        std::vector<float> out;
        for (int phrase = 0; phrase < 4; ++phrase) {
            const uint8_t a = static_cast<uint8_t>(note(random)), b = static_cast<uint8_t>(note(random));
            auto part = rig.render(22050, {{0, 0x90, a, 127}, {100, 0x90, b, 40},
                                           {300, 0xE0, 0, static_cast<uint8_t>(note(random))},
                                           {400, 0xB0, 1, static_cast<uint8_t>(note(random))}});
            out.insert(out.end(), part.begin(), part.end());
            auto rest = rig.render(11025, {{0, 0x80, a, 0}, {0, 0x80, b, 0}});
            out.insert(out.end(), rest.begin(), rest.end());
        }
        ASSERT_TRUE(zorvektest::allFinite(out, 50.0f)) << "program " << program << " effect " << fx;
        // Subnormal values are finite and tiny, so the check above lets them pass, but they can
        // slow arithmetic badly on many processors.
        for (float v : out) ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL) << "program " << program;
    }
}

}  // namespace
