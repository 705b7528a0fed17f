// String allocation, ramps, clipping and the silence guard, seen inside the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/zorvek/engine_fixture.h"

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

TEST_F(Strings, AttackDecayAndReleaseRamps) {
    set(kFormant, 1.0f);  // decay ≈ 0.69 per slice, release ≈ 0.076
    engine.noteOn(60, 1.0f, 0);
    const StringVoice& v = bank().voice(0);
    engine.updateStringEnvelopes();
    EXPECT_EQ(v.rampState, kRampDecay);
    EXPECT_EQ(v.rampLevel, 1.0f);
    engine.updateStringEnvelopes();
    EXPECT_EQ(v.rampState, kRampDecay);
    const float a = (1.0f - (1.0f * 0.5f + 0.25f)) * 0.89226997f + 0.10773f;
    const float d = 20.0f / (800.0f * a * a * a);
    EXPECT_NEAR(v.rampLevel, 1.0f - d, 1e-5f);
    engine.updateStringEnvelopes();
    EXPECT_EQ(v.rampState, kRampSilent);
    EXPECT_EQ(v.rampLevel, 0.0f);

    engine.noteOn(62, 1.0f, 0);
    const StringVoice& w = bank().voice(1);
    engine.updateStringEnvelopes();
    engine.noteOff(62, 0.0f);
    EXPECT_EQ(w.rampState, kRampRelease);
    EXPECT_EQ(w.gate, 0.0f);
    const float r = 20.0f / (800.0f * d * d * d);
    int slices = 0;
    while (w.rampState != kRampOff && slices < 100) {
        engine.updateStringEnvelopes();
        ++slices;
    }
    EXPECT_EQ(slices, static_cast<int>(std::ceil(1.0f / r)));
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
    for (float s : bank().voice(0).loopLine) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.0f);
    EXPECT_LE(peak, 0.0025f * 1.0001f);
}

TEST_F(Strings, SilenceGuardStopsRenderingUntilTheNextNote) {
    engine.sharedState().silenceCount = 4;
    engine.noteOn(60, 1.0f, 0);
    EXPECT_EQ(engine.sharedState().silenceCount, 0);
    slice();
    EXPECT_TRUE(engine.sharedState().stringSounded);
    engine.sharedState().silenceCount = 4;
    slice();
    EXPECT_FALSE(engine.sharedState().stringSounded);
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

}  // namespace
