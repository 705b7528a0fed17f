// String allocation, ramps, clipping and the silence guard, seen inside the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/fp_environment.h"
#include "tests/zorvek/engine_fixture.h"
#include "zorvek/engine/string_lanes.h"
#include "zorvek/engine/string_loop.h"

namespace {

using namespace zorvek;

class Strings : public zorvektest::EngineFixture {
protected:
    void SetUp() override {
        startEngine(kModeNone);
        set(kFormant, 0.5f);
    }
    int gated() {
        int n = 0;
        for (int i = 0; i < kStringCount; ++i) n += bank().voice(i).sounding();
        return n;
    }
};

TEST_F(Strings, RepeatedNoteReplucksItsOwnString) {
    engine.noteOn(60, 0.8f, 0);
    slice();
    engine.noteOn(60, 0.5f, 0);
    slice();
    EXPECT_EQ(gated(), 1);
    EXPECT_EQ(bank().voice(0).velocity, 0.5f);
    EXPECT_EQ(bank().voice(0).renderCount, 1);
}

TEST_F(Strings, SeventhNoteStealsTheLongestRenderedString) {
    for (int note = 60; note < 66; ++note) {
        engine.noteOn(note, 0.8f, 0);
        slice();
    }
    EXPECT_EQ(gated(), 6);
    engine.noteOn(70, 0.8f, 0);
    EXPECT_EQ(bank().voice(0).noteNumber(), 70);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(bank().voice(i).noteNumber(), 60 + i);
}

// The slice-rate ramp of a plucked string: the attack completes within the
// first slice, then a straight decay to silence whose length "Formant" sets
// (about 95 ms at 0, 35 ms at one half, 10 ms at 1), and on release a straight
// fade from where the ramp was: instant but at "Formant" 1, where it lasts 13 slices.
TEST_F(Strings, DecayAndReleaseTimesFollowFormant) {
    const struct {
        float formant;
        int decaySlices;    // slices of decay until silent
        int releaseSlices;  // slices until the released ramp is off
    } cases[] = {{0.0f, 19, 1}, {0.5f, 7, 1}, {1.0f, 2, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formant);
        set(kFormant, c.formant);
        engine.noteOn(60, 1.0f, 0);
        const StringVoice& v = bank().voice(0);
        ASSERT_EQ(v.noteNumber(), 60);
        engine.updateStringEnvelopes();
        EXPECT_EQ(v.rampState, kRampDecay);
        EXPECT_EQ(v.rampLevel, 1.0f);
        std::vector<float> levels = {1.0f};
        int slices = 0;
        while (v.rampState == kRampDecay && slices < 100) {
            engine.updateStringEnvelopes();
            levels.push_back(v.rampLevel);
            ++slices;
        }
        EXPECT_EQ(slices, c.decaySlices);
        EXPECT_EQ(v.rampState, kRampSilent);
        EXPECT_EQ(levels.back(), 0.0f);
        // a straight line: every slice but the last takes the same step
        for (size_t k = 2; k + 1 < levels.size(); ++k) EXPECT_NEAR(levels[k - 1] - levels[k], levels[0] - levels[1], 1e-5f) << k;

        engine.noteOn(62, 1.0f, 0);
        const StringVoice& w = bank().voice(1);
        ASSERT_EQ(w.noteNumber(), 62);
        engine.updateStringEnvelopes();
        engine.noteOff(62, 0.0f);
        EXPECT_EQ(w.rampState, kRampRelease);
        EXPECT_EQ(w.gate, 0.0f);
        const float start = w.rampLevel;
        slices = 0;
        float previous = start;
        while (w.rampState != kRampOff && slices < 100) {
            engine.updateStringEnvelopes();
            if (w.rampState == kRampRelease) {
                EXPECT_LT(w.rampLevel, previous);
                EXPECT_NEAR(previous - w.rampLevel, start / c.releaseSlices, start * 0.1f / c.releaseSlices);
            }
            previous = w.rampLevel;
            ++slices;
        }
        EXPECT_EQ(slices, c.releaseSlices);
        EXPECT_EQ(w.rampLevel, 0.0f);
        engine.reset();
        slice();
    }
}

TEST_F(Strings, StrumDelayWaitsUnrendered) {
    bank().start(60, 1.0f, 0, 2);
    const StringVoice& v = bank().voice(0);
    slice();
    slice();
    EXPECT_EQ(v.renderCount, 2);
    EXPECT_EQ(v.rampState, kRampAttack);
    EXPECT_EQ(v.startDelay, 0);
    slice();
    EXPECT_EQ(v.rampState, kRampDecay);
}

TEST_F(Strings, SlapLevelOneClipsTheLoop) {
    set(kSlapLevel, 1.0f);
    engine.noteOn(40, 1.0f, 0);
    for (int i = 0; i < 20; ++i) slice();
    float peak = 0;
    const float* line = bank().loopLine(0);
    for (int i = 0; i < kStringLineSize; ++i) peak = std::max(peak, std::fabs(line[i]));
    EXPECT_GT(peak, 0.0f);
    EXPECT_LE(peak, 0.0025f * 1.0001f);
}

TEST_F(Strings, SilenceGuardStopsRenderingUntilTheNextNote) {
    engine.setSilenceCount(4);
    engine.noteOn(60, 1.0f, 0);
    EXPECT_EQ(engine.silenceCount(), 0);
    slice();
    EXPECT_TRUE(engine.stringsRendered().sounded);
    engine.setSilenceCount(4);
    slice();
    EXPECT_FALSE(engine.stringsRendered().sounded);
    EXPECT_EQ(gated(), 0);
    for (float s : left) EXPECT_EQ(s, 0.0f);
}

TEST_F(Strings, PickupTypesShapeTheSound) {
    auto render = [&](float pickup) {
        set(kPickupType, pickup);
        engine.reset();
        engine.noteOn(64, 1.0f, 0);
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            slice();
            out.insert(out.end(), left, left + 220);
        }
        return out;
    };
    const std::vector<float> none = render(0.0f), single = render(0.5f), twin = render(1.0f);
    EXPECT_NE(none, single);
    EXPECT_NE(single, twin);
    EXPECT_NE(none, twin);
}

// Strings of a kind share a loop; each output sample must still be what the
// strings rendered one after another give, for every plug, with released
// strings, the fret noise and the feedback ring in play.
// Six strings played through a chord, a bend (the fret noise), releases and
// a new note, the feedback ring in play; the strings rendered in pairs or one
// by one, with wide vectors or not, in calls of many lengths (whole runs of
// eight, a last four, the odd samples after them).
struct StringRig {
    StringRig(bool pairs, bool wide, float rate = 44100.0f) {
        controls.sampleRate = rate;
        engine.setSampleRate(rate);
        engine.reset();
        engine.stringBank().pairStrings(pairs);
        engine.stringBank().useWideVectors(wide);
    }
    std::vector<float> play(float plug, float pickup = 0.0f, const std::vector<int>& notes = {40, 45, 50, 55, 59, 64}) {
        controls.paramValues[kPlugType] = plug;
        controls.paramValues[kPickupType] = pickup;
        controls.paramValues[kFeedback] = 1.0f;
        controls.paramValues[kFormant] = 0.9f;
        std::vector<float> out;
        for (int slice = 0; slice < 120; ++slice) {
            if (slice == 1)
                for (int note : notes) engine.noteOn(note, 0.8f, 0);
            if (slice == 30) controls.bendRatio = 1.0594631f;  // a semitone: the fret noise
            if (slice == 50) engine.noteOff(45, 0.0f);
            if (slice == 51) engine.noteOff(55, 0.0f);
            if (slice == 70) engine.noteOn(52, 0.3f, 20);
            engine.updateStringEnvelopes();
            float left[220] = {}, right[220] = {};
            float* outs[2] = {left, right};
            constexpr int kCallLengths[] = {220, 219, 213, 16, 5, 3, 1, 108};
            const int frames = kCallLengths[slice % 8];
            engine.renderStrings(outs, 0, frames);
            engine.renderAmpAndEffects(outs, 0, frames);
            out.insert(out.end(), left, left + frames);
        }
        return out;
    }
    EngineControls controls;
    GuitarEngine engine{controls};
};

// The pickup types: "None", "Single", "Double".
constexpr float kPickups[] = {0.0f, 0.5f, 1.0f};

void expectSameSamples(const std::vector<float>& a, const std::vector<float>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << what << " sample " << i;
}

std::string pickupAndPlug(float pickup, float plug) {
    return "pickup " + std::to_string(pickup) + " plug " + std::to_string(plug);
}

TEST(StringPairs, GiveTheSamplesOfStringsRenderedOneByOne) {
    for (float pickup : kPickups) {
        for (float plug : {0.0f, 1.0f / 6.0f, 0.5f, 1.0f}) {  // noise, 6String1, 6String3, Fretless
            StringRig paired(true, true), alone(false, true);
            ASSERT_NO_FATAL_FAILURE(
                expectSameSamples(paired.play(plug, pickup), alone.play(plug, pickup), pickupAndPlug(pickup, plug)));
        }
        // one string alone (until slice 70), which runs in the lanes' own loop
        for (float plug : {0.0f, 1.0f / 6.0f}) {
            StringRig paired(true, true), alone(false, true);
            ASSERT_NO_FATAL_FAILURE(expectSameSamples(paired.play(plug, pickup, {45}), alone.play(plug, pickup, {45}),
                                                      "one string, " + pickupAndPlug(pickup, plug)));
        }
    }
}

// Away from 44.1 kHz the strings run four samples at a time too, reading
// the loop, the ring and the taps between samples as the sample-by-sample
// loop does; the samples are the same, also at a rate whose ring delay is
// shorter than a slice (22.05 kHz) and one far above.
TEST(StringPairs, AwayFromTheDesignRateGiveTheSamplesOfStringsRenderedOneByOne) {
    for (float rate : {22050.0f, 48000.0f, 96000.0f}) {
        for (float pickup : kPickups) {
            for (float plug : {0.0f, 1.0f / 6.0f, 0.5f, 1.0f}) {
                StringRig steady(true, true, rate), alone(false, true, rate);
                ASSERT_NO_FATAL_FAILURE(expectSameSamples(steady.play(plug, pickup), alone.play(plug, pickup),
                                                          std::to_string(rate) + " Hz, " + pickupAndPlug(pickup, plug)));
            }
            StringRig steady(true, true, rate), alone(false, true, rate);
            ASSERT_NO_FATAL_FAILURE(expectSameSamples(steady.play(1.0f / 6.0f, pickup, {45}),
                                                      alone.play(1.0f / 6.0f, pickup, {45}),
                                                      std::to_string(rate) + " Hz, one string"));
        }
    }
}

// Held strings run eight samples at a time where the processor has the
// vectors for it, several strings side by side, at every rate (away from
// 44.1 kHz reading between samples); the samples are those of four at a time.
TEST(StringVectors, WideGiveTheSamplesOfNarrow) {
    if (!steadyWide()) GTEST_SKIP() << "this processor has no 256-bit vectors";
    for (float rate : {44100.0f, 22050.0f, 48000.0f, 96000.0f, 192000.0f}) {
        for (float pickup : kPickups) {
            for (float plug : {0.0f, 1.0f / 6.0f, 0.5f, 1.0f}) {
                StringRig wide(true, true, rate), narrow(true, false, rate);
                const std::string what = std::to_string(rate) + " Hz, " + pickupAndPlug(pickup, plug);
                ASSERT_NO_FATAL_FAILURE(expectSameSamples(wide.play(plug, pickup), narrow.play(plug, pickup), what));
            }
        }
    }
}

TEST(NoiseGenerator, FillingGivesTheValuesOfDrawingOneByOne) {
    for (int count : {0, 1, 7, 8, 9, 16, 17, 220, 256}) {
        NoiseGenerator drawn, filled;
        drawn.next();  // from a state other than the first
        filled.next();
        std::vector<float> values(static_cast<size_t>(count));
        filled.fill(values.data(), count);
        for (int i = 0; i < count; ++i) ASSERT_EQ(values[i], static_cast<float>(drawn.next())) << count << " " << i;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(drawn.next(), filled.next()) << count;
    }
}

TEST(NoiseGenerator, SkippingMovesOnAsFarAsDrawing) {
    for (uint32_t count : {0u, 1u, 2u, 219u, 220u, 1000u, 65537u}) {
        NoiseGenerator drawn, skipped;
        for (uint32_t i = 0; i < count; ++i) drawn.next();
        skipped.moveTo(NoiseGenerator::skipped(skipped.position(), NoiseGenerator::jump(count)));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(drawn.next(), skipped.next()) << count;
    }
}

// Skipping samples of the noise leaves it where drawing them one by one
// does, at rates on either side of 44.1 kHz, from positions the noise has
// come to, in the audio thread's rounding (where 22.05 to 29.4 kHz and 44.1
// to 88.2 kHz jump many samples at once) and in the default one.
TEST(ResampledNoise, SkippingLeavesItWhereDrawingDoes) {
    for (bool truncating : {true, false}) {
        for (float rate : {22050.0f, 22051.0f, 24000.0f, 29400.0f, 29401.0f, 32000.0f, 44100.0f, 44101.0f, 48000.0f,
                           50000.0f, 64000.0f, 88199.0f, 88200.0f, 96000.0f, 192000.0f}) {
            const float rateScale = 44100.0f * (1.0f / rate);
            for (int before : {0, 1, 2, 3, 13, 240, 1001}) {
                for (int count : {0, 1, 2, 3, 7, 12, 13, 110, 219, 240, 241, 960, 4096}) {
                    std::optional<platform::TruncatingBlockScope> scope;
                    if (truncating) scope.emplace();
                    ResampledNoise drawn, skipped;
                    for (int n = 0; n < before; ++n) {
                        drawn.next(rateScale);
                        skipped.next(rateScale);
                    }
                    for (int n = 0; n < count; ++n) drawn.next(rateScale);
                    skipped.skip(count, rateScale);
                    for (int n = 0; n < 300; ++n)
                        ASSERT_EQ(drawn.next(rateScale), skipped.next(rateScale))
                            << rate << " Hz, " << before << " then " << count << ", sample " << n
                            << (truncating ? "" : ", rounding to nearest");
                }
            }
        }
    }
}

// Above 88.2 kHz the noise skips a draw at a time, through the pieces of
// its steps from one draw to the next, to where drawing sample by sample
// leaves it (at 96 and 192 kHz the pieces are few enough to be taken).
TEST(ResampledNoise, SkippingADrawAtATimeLeavesItWhereDrawingDoes) {
    for (float rate : {88201.0f, 96000.0f, 100000.0f, 150000.0f, 176400.0f, 176401.0f, 192000.0f, 200000.0f,
                       352800.0f, 384000.0f, 768000.0f}) {
        const float rateScale = 44100.0f * (1.0f / rate);
        NoiseSteps steps;
        steps.follow(rateScale);
        if (rate == 96000.0f || rate == 192000.0f) {
            EXPECT_TRUE(steps.usable(rateScale)) << rate;
        }
        for (int before : {0, 1, 2, 3, 13, 240, 1001}) {
            for (int count : {0, 1, 2, 3, 7, 12, 13, 110, 219, 240, 241, 960, 4096}) {
                platform::TruncatingBlockScope truncating;
                ResampledNoise drawn, skipped;
                for (int n = 0; n < before; ++n) {
                    drawn.next(rateScale);
                    skipped.next(rateScale);
                }
                for (int n = 0; n < count; ++n) drawn.next(rateScale);
                skipped.skip(count, rateScale, &steps);
                for (int n = 0; n < 300; ++n)
                    ASSERT_EQ(drawn.next(rateScale), skipped.next(rateScale))
                        << rate << " Hz, " << before << " then " << count << ", sample " << n;
            }
        }
    }
}

// The noise of a run made at once gives the values of drawing sample by
// sample, and leaves the noise where they do; where it cannot (away from
// 44.1 to 88.2 kHz, or in the default rounding) it moves nothing.
TEST(ResampledNoise, ARunDrawnAtOnceGivesTheValuesOfDrawingOneByOne) {
    for (bool truncating : {true, false}) {
        for (float rate : {32000.0f, 44101.0f, 48000.0f, 50000.0f, 64000.0f, 88199.0f, 88200.0f, 96000.0f}) {
            const float rateScale = 44100.0f * (1.0f / rate);
            for (int before : {0, 1, 2, 13, 1001}) {
                for (int count : {0, 1, 2, 3, 4, 12, 13, 219, 240, 256}) {
                    std::optional<platform::TruncatingBlockScope> scope;
                    if (truncating) scope.emplace();
                    ResampledNoise drawn, atOnce;
                    for (int n = 0; n < before; ++n) {
                        drawn.next(rateScale);
                        atOnce.next(rateScale);
                    }
                    const std::string what = std::to_string(rate) + " Hz, " + std::to_string(before) + " then " +
                                             std::to_string(count) + (truncating ? "" : ", rounding to nearest");
                    std::vector<float> values(static_cast<size_t>(count) + 1, 7.0f);
                    const bool made = atOnce.drawBetween(values.data(), count, rateScale);
                    EXPECT_EQ(made, truncating && rate > 44100.0f && rate <= 88200.0f) << what;
                    if (made) {
                        for (int n = 0; n < count; ++n) ASSERT_EQ(values[n], drawn.next(rateScale)) << what << " " << n;
                    }
                    EXPECT_EQ(values[count], 7.0f) << what;
                    for (int n = 0; n < 300; ++n)
                        ASSERT_EQ(drawn.next(rateScale), atOnce.next(rateScale)) << what << ", after, " << n;
                }
            }
        }
    }
}

// A held string's run, four or (where the processor has the vectors) eight
// samples at a time, gives what the sample-by-sample run gives, bit for bit:
// the lanes' inputs, the pickup samples and the lines.
TEST(StringRuns, FourOrEightAtATimeGiveTheSamplesOfOneAtATime) {
    struct Case {
        int period;
        float fraction;
        int nearTap, farTap;
        bool pickup;  // or none: both taps' gains 0
        float clip;
        int writeIndex, ringIndex, frames;
    };
    const Case cases[] = {
        {80, 0.25f, 5, 10, true, 1.0f, 100, 0, 220},          // taps read samples of the run itself
        {50, 0.0f, 0, 0, false, 0.05f, 7000, 32000, 37},      // a clip that cuts; a tail of one sample
        {1070, 0.7f, 120, 240, true, 0.9f, 500, 500, 256},    // loop reads behind the line's start
        {500, 0.5f, 300, 600, true, 0.3f, 20, 17, 255},       // taps behind the line's start
        {2, 0.9f, 1, 2, true, 0.5f, 12000, 3, 2},             // a short period, a run shorter than four
        {300, 0.1f, 40, 80, false, 0.8f, 9000, 100, 220},     // no pickup
    };
    platform::TruncatingBlockScope truncating;
    uint32_t seed = 7;
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) * (2.0f / 16777216.0f) - 1.0f;
    };
    std::vector<float> ring(kFeedbackRingSize);
    for (float& r : ring) r = random();
    for (const bool wide : {false, true}) {
        if (wide && !steadyWide()) continue;
        SCOPED_TRACE(wide ? "eight at a time" : "four at a time");
        for (const Case& c : cases) {
            std::vector<float> fourLines(2 * kStringLineSize);
            for (float& s : fourLines) s = random();
            std::vector<float> oneLines = fourLines;
            StringLoop base{};
            base.excitation = Excitation::None;
            base.periodWhole = c.period;
            base.periodFraction = c.fraction;
            base.periodRest = 1.0f - c.fraction;
            base.loopGain = 0.995f;
            base.fbGain = 0.001f;
            base.loopCoeff = 0.6f;
            base.loopKeep = 0.4f;
            base.clip = c.clip;
            base.nearTap = LineTap(static_cast<float>(c.nearTap));
            base.farTap = LineTap(static_cast<float>(c.farTap));
            base.nearGain = c.pickup ? -1.0f : 0.0f;
            base.farGain = c.pickup ? 1.0f : 0.0f;
            base.fretLevel = 0.3f;
            base.writeIndex = c.writeIndex;
            StringLoop four = base, one = base;
            four.loopLine = fourLines.data();
            four.pickupLine = four.loopLine + kStringLineSize;
            one.loopLine = oneLines.data();
            one.pickupLine = one.loopLine + kStringLineSize;

            float fourScaled[kLaneFrames], fourHarmonic[kLaneFrames];
            ASSERT_TRUE(four.feedSteady(c.frames, ring.data(), c.ringIndex, fourScaled, fourHarmonic, wide))
                << "period " << c.period;
            float oneScaled[kLaneFrames], oneHarmonic[kLaneFrames], onePicked[kLaneFrames];
            FretNoise fret{0.0f, 0.0f};
            one.runStart = one.writeIndex;
            for (int n = 0; n < c.frames; ++n)
                one.feed<Excitation::None, false, false, true>(ring.data(), (c.ringIndex + n) & kFeedbackRingMask, fret,
                                                              &oneScaled[n], &onePicked[n]);
            for (int n = 0; n < c.frames; ++n) oneHarmonic[n] = one.pickup<true>(n, onePicked[n]);

            EXPECT_EQ(four.writeIndex, one.writeIndex);
            for (int n = 0; n < c.frames; ++n) {
                ASSERT_EQ(fourScaled[n], oneScaled[n]) << "period " << c.period << " sample " << n;
                ASSERT_EQ(fourHarmonic[n], oneHarmonic[n]) << "period " << c.period << " sample " << n;
            }
            EXPECT_TRUE(fourLines == oneLines) << "period " << c.period;
        }
    }
}

TEST(StringRuns, FourAtATimeLeaveARunThatWrapsAlone) {
    std::vector<float> lines(2 * kStringLineSize, 0.25f);
    std::vector<float> ring(kFeedbackRingSize, 0.5f);
    StringLoop loop{};
    loop.periodWhole = 100;
    loop.clip = 1.0f;
    loop.loopLine = lines.data();
    loop.pickupLine = loop.loopLine + kStringLineSize;
    float scaled[kLaneFrames], harmonic[kLaneFrames];
    struct Case {
        int writeIndex, ringIndex, nearTap;
    };
    for (const Case& c : {Case{kStringLineSize - 10, 0, 0}, Case{50, 0, 0}, Case{1000, kFeedbackRingSize - 3, 0},
                          Case{1000, 0, 1010}}) {
        loop.writeIndex = c.writeIndex;
        loop.nearTap = LineTap(static_cast<float>(c.nearTap));
        EXPECT_FALSE(loop.feedSteady(64, ring.data(), c.ringIndex, scaled, harmonic, steadyWide())) << c.writeIndex;
        EXPECT_EQ(loop.writeIndex, c.writeIndex);
    }
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](float s) { return s == 0.25f; }));
}

// A string's tuning is kept from call to call while its inputs stay; the
// samples are those of tunings made afresh in every call, through changes of
// the parameters, the bend, the wheel and the rate that all strings read and
// of each string's own note and velocity, made between calls of a few frames.
TEST(StringTunings, KeptGiveTheSamplesOfTuningsMadeEveryCall) {
    static constexpr int kSliceFrames = 220;
    static constexpr int kCallFrames = 16;
    auto play = [](bool keep, float rate, float plug) {
        EngineControls controls;
        GuitarEngine engine{controls};
        controls.sampleRate = rate;
        engine.setSampleRate(rate);
        engine.reset();
        engine.stringBank().keepTunings(keep);
        controls.paramValues[kPlugType] = plug;
        controls.paramValues[kFormant] = 0.6f;
        std::vector<float> out;
        for (int slice = 0; slice < 70; ++slice) {
            engine.updateStringEnvelopes();
            float left[kSliceFrames] = {}, right[kSliceFrames] = {};
            float* outs[2] = {left, right};
            for (int at = 0, call = 0; at < kSliceFrames; at += kCallFrames, ++call) {
                if (call == 3) {
                    switch (slice) {
                        case 1:
                            for (int note : {40, 45, 50, 55, 59, 64}) engine.noteOn(note, 0.5f + 0.05f * note / 8, 0);
                            break;
                        case 10: controls.paramValues[kDamp] = 0.7f; break;
                        case 15: controls.paramValues[kPickupPos] = 0.8f; break;
                        case 20: controls.bendRatio = 1.0594631f; break;
                        case 25: controls.modWheel = 0.5f; break;
                        case 30: controls.paramValues[kHarmonic] = 0.9f; break;
                        case 32: controls.paramValues[kFeedback] = 0.6f; break;
                        case 35: engine.noteOn(52, 0.3f, 20); break;
                        case 40: controls.paramValues[kFormant] = 0.2f; break;
                        case 45: controls.paramValues[kVelDScale] = 0.8f; break;
                        case 50: controls.bendRatio = 1.0f; break;
                        case 55: engine.noteOn(45, 1.0f, -30); break;
                        case 60: controls.paramValues[kSlapLevel] = 0.4f; break;
                        default: break;
                    }
                }
                const int frames = std::min(kCallFrames, kSliceFrames - at);
                engine.renderStrings(outs, at, frames);
                engine.renderAmpAndEffects(outs, at, frames);
            }
            out.insert(out.end(), left, left + kSliceFrames);
        }
        return out;
    };
    platform::TruncatingBlockScope truncating;  // as the block driver renders
    for (float rate : {44100.0f, 48000.0f})
        for (float plug : {0.0f, 1.0f / 6.0f, 1.0f}) {  // noise, 6String1, Fretless
            const std::vector<float> kept = play(true, rate, plug), fresh = play(false, rate, plug);
            ASSERT_EQ(kept.size(), fresh.size());
            for (size_t i = 0; i < kept.size(); ++i)
                ASSERT_EQ(kept[i], fresh[i]) << "rate " << rate << " plug " << plug << " sample " << i;
        }
}

}  // namespace
