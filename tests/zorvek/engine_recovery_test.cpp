// The sound engine gives back sound after a control has held a value that is
// not a finite number: no state of it stays that way. (The plug-in refuses
// such values; the engine is driven directly here.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "zorvek/engine/guitar_engine.h"

namespace {

using namespace zorvek;

constexpr int kSliceFrames = 220;

class Recovery {
public:
    Recovery() {
        controls.sampleRate = 44100.0f;
        engine.setSampleRate(44100.0f);
        engine.reset();
        const float patch[][2] = {{kPlugType, 1.0f / 6.0f}, {kAid, 0.0f},    {kAmpType, 0.0f},  {kCabType, 1.0f / 3.0f},
                                  {kFx, 0.0f},              {kFeedback, 1.0f}, {kEqLow, 0.5f},  {kEqMid, 0.5f},
                                  {kEqHigh, 0.5f},          {kFxPar1, 0.4f},   {kFxPar2, 0.5f}, {kLatch, 0.0f}};
        for (const auto& [index, value] : patch) set(static_cast<int>(index), value);
        slices(1);
    }
    void set(int index, float value) { controls.paramValues[index] = value; }
    // Renders `count` control slices, strings then amplifier and effects.
    std::vector<float> slices(int count) {
        std::vector<float> out;
        for (int i = 0; i < count; ++i) {
            engine.updateStringEnvelopes();
            float left[kSliceFrames] = {}, right[kSliceFrames] = {};
            float* outs[2] = {left, right};
            engine.renderStrings(outs, 0, kSliceFrames);
            engine.renderAmpAndEffects(outs, 0, kSliceFrames);
            out.insert(out.end(), left, left + kSliceFrames);
            out.insert(out.end(), right, right + kSliceFrames);
        }
        return out;
    }

    EngineControls controls;
    GuitarEngine engine{controls};
};

bool finite(const std::vector<float>& x) {
    for (float v : x)
        if (!std::isfinite(v)) return false;
    return true;
}

double energy(const std::vector<float>& x) {
    double sum = 0;
    for (float v : x) sum += static_cast<double>(v) * v;
    return sum;
}

TEST(EngineRecovery, SoundComesBackAfterANonFiniteControl) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        int fx;  // the effect that runs meanwhile
        int index;
        float bad;
    };
    const Case cases[] = {
        {"EQ low at NaN: the tone stack, cabinet and resonator", kFxDry, kEqLow, kNaN},
        {"EQ high at infinity", kFxDry, kEqHigh, kInf},
        {"EQ mid at minus infinity", kFxDry, kEqMid, -kInf},
        {"Feedback at infinity: the strings' loops", kFxDry, kFeedback, kInf},
        {"FX par2 at NaN: the talkbox's formant filters", kFxAmpTalkbox, kFxPar2, kNaN},
        {"Drive at NaN into the tremolo", kFxMstTremolo, kDrive, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recovery rig;
        rig.set(kFx, static_cast<float>(c.fx) / 15.0f);
        const float good = rig.controls.param(c.index);
        rig.engine.noteOn(52, 0.9f, 0);
        ASSERT_TRUE(finite(rig.slices(20)));
        rig.set(c.index, c.bad);
        rig.slices(10);
        rig.set(c.index, good);
        rig.slices(4);  // the span in which a fault is found is silenced
        rig.engine.noteOn(57, 0.9f, 0);
        const std::vector<float> after = rig.slices(200);
        EXPECT_TRUE(finite(after));
        EXPECT_GT(energy(after), 1e-3);
    }
}

// Driven directly, the engine survives a rate no host may set (the plug-in
// refuses it): its ring lengths stay integers inside their rings, and back at
// 44.1 kHz it plays exactly as before.
TEST(EngineRecovery, AnAbsurdRateAndBackLeavesTheEngineAsItWas) {
    Recovery plain, absurd;
    for (float rate : {3e38f, 1e30f, 1e9f}) absurd.engine.setSampleRate(rate);
    for (Recovery* r : {&plain, &absurd}) {
        r->engine.setSampleRate(44100.0f);
        r->engine.noteOn(52, 0.9f, 0);
    }
    EXPECT_EQ(absurd.slices(100), plain.slices(100));
}

}  // namespace
