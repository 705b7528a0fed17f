// Long renders of random MIDI with random parameter automation, at three
// sample rates and four block sizes: the output stays finite and bounded.
// (In the sanitizer build the renders are shorter and LeakSanitizer checks
// that nothing leaks.)
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

#include "tests/testhost/test_host.h"

#ifndef VOSK_SOAK_SECONDS
#define VOSK_SOAK_SECONDS 600
#endif

namespace {

constexpr double kSoakSeconds = VOSK_SOAK_SECONDS;
// Extreme random settings are loud (a slapped string into the harmonizer's
// squared envelope reaches a few hundred) but never run away.
constexpr float kBound = 1000.0f;

class Soak : public ::testing::TestWithParam<std::tuple<float, int>> {};

TEST_P(Soak, RandomMidiAndAutomationStayFiniteAndBounded) {
    const auto [rate, block] = GetParam();
    testhost::TestHost host(testhost::zorvekPath());
    ASSERT_NE(host.instantiate(), nullptr);
    host.start(rate, block);
    host.recordCalls = false;
    vst::AEffect* e = host.plugin();
    std::mt19937 random(static_cast<unsigned>(rate) + static_cast<unsigned>(block));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> byte(0, 127);

    const long total = static_cast<long>(kSoakSeconds * rate);
    const long eventSpacing = static_cast<long>(rate * 0.05);   // an event every 50 ms on average
    const long programSpacing = static_cast<long>(rate * 20);   // a new program every 20 s
    long nextEvent = 0, nextProgram = 0;
    float peak = 0;
    for (long position = 0; position < total; position += block) {
        std::vector<testhost::Midi> events;
        for (; nextEvent < position + block; nextEvent += 1 + static_cast<long>(random() % (2 * eventSpacing))) {
            const int32_t offset = static_cast<int32_t>(std::max(0L, nextEvent - position));
            const int kind = static_cast<int>(random() % 10);
            const uint8_t d1 = static_cast<uint8_t>(byte(random)), d2 = static_cast<uint8_t>(byte(random));
            static constexpr uint8_t kStatus[10] = {0x90, 0x90, 0x90, 0x80, 0x80, 0xE0, 0xB0, 0xB0, 0x90, 0x80};
            events.push_back({offset, kStatus[kind], kind >= 6 && kind <= 7 ? uint8_t(random() % 2 ? 1 : 64) : d1, d2,
                              static_cast<int8_t>(random() % 128 - 64)});
        }
        if (position >= nextProgram) {
            e->dispatcher(e, vst::effSetProgram, 0, static_cast<intptr_t>(random() % 64), nullptr, 0.0f);
            nextProgram += programSpacing;
        }
        if (random() % 8 == 0) e->setParameter(e, static_cast<int32_t>(random() % 28), unit(random));
        if (!events.empty()) host.sendMidi(events);
        host.processReplacing(block);
        for (const auto& channel : host.outputs())
            for (int n = 0; n < block; ++n) {
                const float v = channel[n];
                ASSERT_TRUE(std::isfinite(v)) << "at sample " << position + n;
                peak = std::max(peak, std::fabs(v));
            }
    }
    EXPECT_LT(peak, kBound);
    EXPECT_GT(peak, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, Soak,
                         ::testing::Combine(::testing::Values(44100.0f, 48000.0f, 96000.0f),
                                            ::testing::Values(1, 7, 64, 4096)));

}  // namespace
