// The tone stack, amplifier and cabinet, and the fifteen effects, driven
// directly with hand-made signals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "platform/fp_environment.h"
#include "zorvek/engine/amp_cabinet.h"
#include "zorvek/engine/amp_effects.h"
#include "zorvek/engine/angles.h"
#include "zorvek/engine/guitar_engine.h"
#include "zorvek/engine/master_effects.h"

namespace {

using namespace zorvek;

double gainDbAt(const Biquad& q, double hz, double rate) {
    const std::complex<double> z = std::polar(1.0, 2 * zorvek::kPi * hz / rate), zi = 1.0 / z;
    const std::complex<double> h = (double(q.b0) + double(q.b1) * zi + double(q.b2) * zi * zi) /
                                   (1.0 + double(q.a1) * zi + double(q.a2) * zi * zi);
    return 20 * std::log10(std::abs(h));
}

// The scales are worked out here by hand and must agree with the sample rate: rateScale is 1 at
// 44100 and 0.459 at 96000.
struct Rig {
    Rig(float rate = 44100.0f) {
        controls.sampleRate = rate;
        scales.invRate = 1.0f / rate;
        scales.rateScale = 44100.0f / rate;
        // Some effects leave the signal alone while no string has sounded, so the flag is set by
        // default and cleared by the test that is about it.
        strings.sounded = true;
    }
    void set(int index, float value) { controls.paramValues[index] = value; }
    EngineControls controls;
    RateScales scales;
    SharedEffects effects;
    FeedbackRing feedback;
    StringsRendered strings;
};

// The control values map to decibels as 20 · value − 10, so 0.75 gives +5. Running at two rates
// shows that the corner frequencies stay put in hertz.
TEST(ToneStack, SlotsHaveTheirGainsAtTheirFrequencies) {
    for (float rate : {44100.0f, 96000.0f}) {
        Rig rig(rate);
        rig.set(kEqLow, 1.0f);   // +10 dB
        rig.set(kEqMid, 0.0f);   // −10 dB
        rig.set(kEqHigh, 0.75f); // +5 dB
        AmpCabinet amp(rig.controls, rig.scales);
        amp.designFilters();
        const double nyquist = rate / 2 * 0.999;
        SCOPED_TRACE(rate);
        EXPECT_NEAR(gainDbAt(amp.slot(0), 1, rate), 10, 0.05);
        // A shelf has half its dB gain at its corner: 5 of 10 dB at 500 Hz here, and likewise 2.5
        // of 5 dB at 2500 Hz for slot 2.
        EXPECT_NEAR(gainDbAt(amp.slot(0), 500, rate), 5, 0.05);
        EXPECT_NEAR(gainDbAt(amp.slot(0), nyquist, rate), 0, 0.05);
        EXPECT_NEAR(gainDbAt(amp.slot(1), 1000, rate), -10, 0.05);
        EXPECT_NEAR(gainDbAt(amp.slot(1), 1, rate), 0, 0.05);
        // 1.5 octaves of bandwidth: the band edges 1000·2^±0.75 sit at half the dB gain
        EXPECT_NEAR(gainDbAt(amp.slot(1), 1000 * std::pow(2.0, 0.75), rate), -5, 0.6);
        EXPECT_NEAR(gainDbAt(amp.slot(2), nyquist, rate), 5, 0.1);
        EXPECT_NEAR(gainDbAt(amp.slot(2), 2500, rate), 2.5, 0.05);
        EXPECT_NEAR(gainDbAt(amp.slot(2), 1, rate), 0, 0.05);
        // Slots 3 and 4 are the fixed shelves: 10 dB with its half point at 90 Hz, and 8 dB with
        // its half point, 4 dB, at 12 kHz.
        EXPECT_NEAR(gainDbAt(amp.slot(3), 1, rate), 10, 0.05);
        EXPECT_NEAR(gainDbAt(amp.slot(3), 90, rate), 5, 0.05);
        EXPECT_NEAR(gainDbAt(amp.slot(4), 12000, rate), 4, 0.05);
    }
}

TEST(ToneStack, FlatAtOneHalfAndTheCabinetShelfFollowsLowRates) {
    Rig rig;
    rig.set(kEqLow, 0.5f);
    rig.set(kEqMid, 0.5f);
    rig.set(kEqHigh, 0.5f);
    AmpCabinet amp(rig.controls, rig.scales);
    amp.designFilters();
    for (int s = 0; s < 3; ++s) {
        // With b0 = 1, b1 = a1 and b2 = a2 the numerator equals the denominator, so the slot
        // passes its input unchanged at every frequency, not just at those sampled.
        EXPECT_FLOAT_EQ(amp.slot(s).b0, 1.0f);
        EXPECT_FLOAT_EQ(amp.slot(s).b1, amp.slot(s).a1);
        EXPECT_FLOAT_EQ(amp.slot(s).b2, amp.slot(s).a2);
    }
    // At this rate Nyquist is 11025 Hz, below the shelf's usual 12 kHz corner. The half point is
    // expected at 8820 Hz instead, which is 0.4 of the rate.
    Rig low(22050.0f);
    AmpCabinet lowAmp(low.controls, low.scales);
    lowAmp.designFilters();
    EXPECT_NEAR(gainDbAt(lowAmp.slot(4), 8820, 22050), 4, 0.05);
}

TEST(Amplifier, DryAmpAndCabinetIsScaledEqualisedSignal) {
    // "Dry" amp, "Dry" cabinet, flat EQ: a slow sine comes out as
    // 0.7 × comp × 3 × drive × x through the fixed shelves; the level check at 1 kHz
    // (where the +10 dB low shelf and the +8 dB high shelf add little) stays loose.
    Rig rig;
    for (int p : {kEqLow, kEqMid, kEqHigh}) rig.set(p, 0.5f);
    rig.set(kDrive, 0.5f);  // drive = 0.5
    rig.set(kFeedback, 0.0f);
    AmpCabinet amp(rig.controls, rig.scales);
    amp.designFilters();
    std::vector<float> l(44100), r(44100);
    for (size_t n = 0; n < l.size(); ++n) l[n] = r[n] = 0.1f * std::sin(2 * zorvek::kPi * 1000 * n / 44100.0);
    amp.process(l.data(), r.data(), 0, static_cast<int>(l.size()), rig.feedback, rig.strings.loudestLevel);
    float peak = 0;
    for (size_t n = 22050; n < l.size(); ++n) peak = std::max(peak, std::fabs(l[n]));
    const double expected = 0.1 * 0.7 * 1.0 * 3 * 0.5 * 1.3 * std::pow(10.0, gainDbAt(amp.slot(3), 1000, 44100) / 20) *
                            std::pow(10.0, gainDbAt(amp.slot(4), 1000, 44100) / 20);
    EXPECT_NEAR(peak, expected, expected * 0.02);
    EXPECT_EQ(l, r);
}

TEST(Amplifier, NoGatedStringFeedsNothingBack) {
    Rig rig;
    rig.set(kFeedback, 1.0f);
    rig.set(kAmpType, 1.0f / 3.0f);
    // The feedback control is at its maximum and the input is a steady 0.3, so the ring would have
    // something to store; the string level of 0 has to keep it empty.
    rig.strings.loudestLevel = 0.0f;
    AmpCabinet amp(rig.controls, rig.scales);
    amp.designFilters();
    std::vector<float> l(4096, 0.3f), r(4096, 0.3f);
    amp.process(l.data(), r.data(), 0, 4096, rig.feedback, rig.strings.loudestLevel);
    for (float v : rig.feedback.samples) ASSERT_EQ(v, 0.0f);
}

TEST(Amplifier, VolumeOrExpressionAtZeroSilencesIt) {
    // The first pass clears expression and the second volume, each in a fresh Rig, so either one
    // must silence the output by itself. The zero is exact from the first sample, which rules out
    // a fade.
    for (int which = 0; which < 2; ++which) {
        Rig rig;
        (which ? rig.controls.volume : rig.controls.expression) = 0.0f;
        AmpCabinet amp(rig.controls, rig.scales);
        amp.designFilters();
        std::vector<float> l(1024, 0.5f), r(1024, 0.5f);
        amp.process(l.data(), r.data(), 0, 1024, rig.feedback, rig.strings.loudestLevel);
        for (float v : l) ASSERT_EQ(v, 0.0f);
    }
}

class Effects : public ::testing::Test {
protected:
    void run(int fx, std::vector<float>& l, std::vector<float>& r) {
        if (fx < kFxMstChorus)
            amp.process(fx, l.data(), r.data(), 0, static_cast<int>(l.size()), rig.strings);
        else
            master->process(fx, l.data(), r.data(), 0, static_cast<int>(l.size()));
    }
    static std::vector<float> impulse(size_t n) {
        std::vector<float> x(n, 0.0f);
        x[0] = 1.0f;
        return x;
    }
    Rig rig;
    AmpEffects amp{rig.controls, rig.scales, rig.effects};
    std::unique_ptr<MasterEffects> master = std::make_unique<MasterEffects>(rig.controls, rig.scales, rig.effects);
};

TEST_F(Effects, ChorusTapsAre412SamplesOld) {
    rig.set(kFxPar2, 0.0f);
    rig.set(kFxPar1, 0.5f);
    std::vector<float> l = impulse(1024), r = impulse(1024);
    run(kFxMstChorus, l, r);
    for (size_t n = 0; n < l.size(); ++n) {
        // The impulse appears exactly twice. With feedback, a further echo would show at 824,
        // still inside the 1024 samples.
        const float expected = n == 0 || n == 412 ? 0.8f : 0.0f;
        ASSERT_NEAR(l[n], expected, 1e-6f) << n;
        ASSERT_NEAR(r[n], expected, 1e-6f) << n;
    }
}

// At other rates the chorus and flanger taps are as old in seconds as at
// 44.1 kHz, between two samples where that falls there: the delayed impulse's
// weighted position is the design's age times the rate's ratio.
TEST(EffectTaps, ChorusAndFlangerTapsKeepTheirAgeInSecondsAtEveryRate) {
    for (float rate : {22050.0f, 48000.0f, 96000.0f, 192000.0f}) {
        for (int fx : {kFxMstChorus, kFxMstFlanger}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + kEffectNames[fx]);
            Rig rig(rate);
            rig.set(kFxPar1, 0.5f);
            rig.set(kFxPar2, 0.0f);
            MasterEffects effect(rig.controls, rig.scales, rig.effects);
            effect.setSampleRate(rate);
            const int n = static_cast<int>(rate * 0.03f);
            std::vector<float> l(n, 0.0f), r(n, 0.0f);
            l[0] = r[0] = 1.0f;
            effect.process(fx, l.data(), r.data(), 0, n);
            // the first echo: the chorus's only one, the flanger's first pass through its feedback
            const double age = (fx == kFxMstChorus ? 412.0 : 482.0) * rate / 44100.0;
            double sum = 0, weighted = 0;
            for (int i = static_cast<int>(age) - 2; i <= static_cast<int>(age) + 3; ++i) {
                sum += l[i];
                weighted += l[i] * i;
            }
            EXPECT_NEAR(weighted / sum, age, 0.01);
        }
    }
}

TEST_F(Effects, DubDelayAtZeroDelaysTheLeftByOneSample) {
    rig.set(kFxPar1, 0.0f);
    std::vector<float> x(64), l, r;
    // The ramp 1, 2, 3, ... makes each value name its own position, so the left must read 0, 1, 2,
    // ... and a wrong delay length shows at once.
    for (size_t n = 0; n < x.size(); ++n) x[n] = static_cast<float>(n + 1);
    l = r = x;
    run(kFxMstDubDelay, l, r);
    EXPECT_EQ(l[0], 0.0f);
    for (size_t n = 1; n < x.size(); ++n) EXPECT_EQ(l[n], x[n - 1]);
    EXPECT_EQ(r, x);
}

TEST_F(Effects, MultitapWithoutFeedback) {
    rig.set(kFxPar1, 0.0f);  // a quarter beat: D = 5512 at 120 beats per minute
    rig.set(kFxPar2, 0.0f);
    rig.controls.tempo = 120.0f;
    // 4000 samples end before D = 5512, so the full-length delay can't add to either side yet.
    std::vector<float> l = impulse(4000), r = impulse(4000);
    run(kFxMstMultitap, l, r);
    // The right side gets its direct sound 64 samples late. Its half-length tap is due at 5512 / 2
    // + 1 = 2757, counted from the impulse and not from the late direct sound.
    const int S = 64, half = 5512 / 2 + 1;
    for (size_t n = 0; n < l.size(); ++n) ASSERT_FLOAT_EQ(l[n], n == 0 ? 0.7f : 0.0f) << n;
    for (int n = 0; n < half; ++n) ASSERT_FLOAT_EQ(r[n], n == S ? 0.7f : 0.0f) << n;
    // The tap runs through a one-pole smoother that takes in 0.2 of the new value and keeps 0.8 of
    // the old: 0.14 first, then 0.112.
    EXPECT_NEAR(r[half], 0.7f * 0.2f, 1e-6f);
    EXPECT_NEAR(r[half + 1], 0.7f * 0.2f * 0.8f, 1e-6f);
}

TEST_F(Effects, MultitapAtTempoZeroUsesTheShortestLength) {
    // Without a tempo there is no beat: the delays take their shortest length,
    // one sample, as they do when a beat is shorter than a sample.
    auto response = [&](float tempo) {
        Rig fresh;
        fresh.set(kFxPar1, 1.0f);
        fresh.set(kFxPar2, 0.5f);
        fresh.controls.tempo = tempo;
        MasterEffects effect(fresh.controls, fresh.scales, fresh.effects);
        std::vector<float> l = impulse(256), r = impulse(256);
        effect.process(kFxMstMultitap, l.data(), r.data(), 0, 256);
        l.insert(l.end(), r.begin(), r.end());
        return l;
    };
    const std::vector<float> atZero = response(0.0f);
    EXPECT_EQ(atZero, response(1e9f));
    // the left line of one sample feeds half of each output back: 0.7, 0.35, 0.175, ...
    for (int n = 0; n < 8; ++n) EXPECT_NEAR(atZero[n], 0.7f * std::pow(0.5f, n), 1e-6f) << n;
    // the right's half-beat tap (0.8/0.2 smoothed) comes one sample after the impulse, not a beat later
    EXPECT_NEAR(atZero[256 + 0], 0.0f, 1e-7f);
    EXPECT_NEAR(atZero[256 + 1], 0.7f * 0.2f, 1e-6f);
}

TEST_F(Effects, MasterPhaserSumsToTwiceTheInput) {
    rig.set(kFxPar1, 0.7f);
    rig.set(kFxPar2, 0.6f);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> x(2048);
    for (float& v : x) v = u(random);
    std::vector<float> l = x, r = x;
    run(kFxMstPhaser, l, r);
    // Whatever the effect adds on one side it must take away on the other, so it cancels in the
    // sum. The expected value includes kAntiDenormal because the effect adds it to the input.
    for (size_t n = 0; n < x.size(); ++n) ASSERT_NEAR(l[n] + r[n], 2 * (x[n] + kAntiDenormal), 1e-5f);
}

TEST_F(Effects, TremoloCycleIsHalfASecondAt120Bpm) {
    rig.set(kFxPar1, 1.0f);  // multiplier 2: one cycle per beat
    rig.set(kFxPar2, 1.0f);
    rig.controls.tempo = 120.0f;
    for (int fx : {kFxAmpTremolo, kFxMstTremolo}) {
        // Both effects run on the one shared tremolo, so without a restart the second would begin
        // at whatever phase the first had reached.
        rig.effects.tremolo.restart();
        std::vector<float> l(22051, 1.0f), r(22051, 1.0f);
        run(fx, l, r);
        SCOPED_TRACE(fx);
        // On a constant 1 the output is the gain itself, which follows 1 + cos over a cycle of
        // 22050 samples: 2 at the start, 1 after a quarter, 0 at half and 2 again at the end.
        EXPECT_NEAR(l[0], 2.0f, 1e-3f);
        EXPECT_NEAR(l[5512], 1.0f, 1e-3f);
        EXPECT_NEAR(l[11024], 0.0f, 1e-3f);
        EXPECT_NEAR(l[22049], 2.0f, 1e-3f);
        EXPECT_EQ(l, r);
    }
}

TEST_F(Effects, FuzzBoxQuantisesToItsSteps) {
    rig.set(kFxPar1, 1.0f);
    rig.set(kFxPar2, 1.0f);
    std::vector<float> l(2001), r;
    for (size_t n = 0; n < l.size(); ++n) l[n] = static_cast<float>(n) / 1000.0f - 1.0f;
    r = l;
    run(kFxAmpFuzz, l, r);
    const float q = 0.1001f;
    std::set<int> steps;
    for (float v : l) {
        // Dividing by the step size must give a whole number, for example 0.4004 / 0.1001 = 4. The
        // set then shows that the steps from −4 to 4 all occur and, although the input reaches ±1,
        // none beyond.
        const float k = v / q;
        ASSERT_NEAR(k, std::round(k), 1e-3f) << v;
        steps.insert(static_cast<int>(std::lround(k)));
    }
    EXPECT_EQ(steps, (std::set<int>{-4, -3, -2, -1, 0, 1, 2, 3, 4}));
}

TEST_F(Effects, HarmonizerAtZeroZeroPassesTheSignal) {
    rig.set(kFxPar1, 0.0f);
    rig.set(kFxPar2, 0.0f);
    std::vector<float> x(4096);
    for (size_t n = 0; n < x.size(); ++n) x[n] = 0.4f * std::sin(0.05f * n);
    std::vector<float> l = x, r = x;
    run(kFxAmpHarmonizer, l, r);
    // Exact equality, and x[0] is exactly 0, so even a tiny offset added to the signal would fail
    // here.
    EXPECT_EQ(l, x);
    EXPECT_EQ(r, x);
}

// After the last string every effect, with the amplifier, rings on from
// silence until what it gives out has died away below −120 dBFS; only then
// does the engine let them stand still, and its output is exactly zero.
TEST(EffectTails, EveryEffectRingsOnUntilItsTailHasDiedAway) {
    constexpr int kSlice = 220;
    constexpr float kQuiet = 1e-6f;  // −120 dBFS
    for (int fx = 0; fx < kFxCount; ++fx) {
        SCOPED_TRACE(kEffectNames[fx]);
        EngineControls controls;
        GuitarEngine engine(controls);
        engine.reset();
        const float patch[][2] = {{kPlugType, 1.0f / 6.0f}, {kAid, 0.0f},        {kAmpType, 1.0f / 3.0f},
                                  {kCabType, 1.0f / 3.0f},  {kFeedback, 0.0f},   {kLatch, 0.0f},
                                  {kFxPar1, 0.5f},          {kFxPar2, 0.5f},     {kEqLow, 0.5f},
                                  {kEqMid, 0.5f},           {kEqHigh, 0.5f},     {kDrive, 0.5f},
                                  {kFx, (static_cast<float>(fx) + 0.5f) / 15.99f}};
        for (const auto& [index, value] : patch) controls.paramValues[static_cast<int>(index)] = value;
        ASSERT_EQ(controls.effect(), fx);
        EXPECT_TRUE(engine.idle());  // nothing has sounded yet
        std::vector<float> out;
        std::vector<bool> idleAfter;  // per slice
        auto slice = [&] {
            engine.updateStringEnvelopes();
            float left[kSlice] = {}, right[kSlice] = {};
            float* outs[2] = {left, right};
            engine.renderStrings(outs, 0, kSlice);
            engine.renderAmpAndEffects(outs, 0, kSlice);
            for (int n = 0; n < kSlice; ++n) out.push_back(std::max(std::fabs(left[n]), std::fabs(right[n])));
            idleAfter.push_back(engine.idle());
        };
        slice();
        engine.noteOn(52, 1.0f, 0);
        for (int i = 0; i < 40; ++i) slice();
        EXPECT_FALSE(engine.idle());
        engine.noteOff(52, 0.0f);
        int lastStringSlice = -1;
        for (int i = 0; i < 20 * 200 && !engine.idle(); ++i) {
            slice();
            if (engine.stringsRendered().sounded) lastStringSlice = static_cast<int>(idleAfter.size()) - 1;
        }
        ASSERT_TRUE(engine.idle()) << "still running after 20 s";
        const int idleSlice = static_cast<int>(idleAfter.size()) - 1;
        for (int i = 0; i < 200; ++i) slice();  // a second more
        // the chain ran on after the strings, for at least the amplifier's hold
        EXPECT_GE(idleSlice - lastStringSlice, 4);
        // it stood still only after its output had stayed quiet for 20 ms
        for (size_t n = static_cast<size_t>(idleSlice + 1) * kSlice - 882; n < out.size(); ++n)
            ASSERT_LT(out[n], kQuiet) << n;
        for (size_t n = static_cast<size_t>(idleSlice + 1) * kSlice; n < out.size(); ++n) ASSERT_EQ(out[n], 0.0f) << n;
        for (size_t i = static_cast<size_t>(idleSlice); i < idleAfter.size(); ++i) ASSERT_TRUE(idleAfter[i]);
        // nothing fell to exact zero from an audible level on the way
        for (size_t n = 1; n < out.size(); ++n) {
            ASSERT_FALSE(out[n] == 0.0f && out[n - 1] >= 1e-3f) << "cut at sample " << n;
        }
    }
}

// A phase step gives the wrapped sum to the bit, whether the sum stays
// inside (−1, 1) or is wrapped, in the default rounding and the block's.
TEST(EffectPhases, StepIsTheWrappedSum) {
    // The pairs surround the limits: 0.25 + 0.5 stays inside, 0.75 + 0.25 lands on 1 exactly, −0.9
    // − 0.3 = −1.2 leaves at the bottom, and 0.2 + 2.5 = 2.7 overshoots by more than a whole unit.
    const float cases[][2] = {{0.0f, 0.0f},     {0.25f, 0.5f},      {0.9999999f, 1e-7f}, {0.75f, 0.25f},
                              {0.5f, 0.75f},    {0.3f, 1.9f},       {0.1f, -0.05f},      {0.1f, -0.6f},
                              {-0.9f, -0.3f},   {-0.0f, 0.0f},      {0.999f, 0.0011f},   {0.2f, 2.5f}};
    auto check = [&] {
        for (const auto& c : cases) {
            float phase = c[0];
            advancePhase(phase, c[1]);
            const float wrapped = wrapPhase(c[0] + c[1]);
            // 0.0 and −0.0 compare equal, so the sign needs a check of its own; the pair −0.0 and
            // 0.0 depends on it.
            EXPECT_EQ(std::signbit(phase), std::signbit(wrapped)) << c[0] << " + " << c[1];
            EXPECT_EQ(phase, wrapped) << c[0] << " + " << c[1];
        }
    };
    check();
    const platform::TruncatingBlockScope block;
    check();
}

}  // namespace

namespace {

TEST(LadderLowpass, LoudInputStaysBounded) {
    zorvek::LadderLowpass loud;
    float peak = 0;
    // A square wave with a period of 50 samples. Without the clip, even the DC gain of 1.823 at
    // these settings would turn 400 into about 729.
    for (int n = 0; n < 10000; ++n) peak = std::max(peak, std::fabs(loud.tick(n % 50 < 25 ? 400.0f : -400.0f, 0.25f, 0.5f)));
    EXPECT_LT(peak, 4.0f * 2.99f);  // the pass-band gain of 4 times the top of the output's soft clip, 2.98
}

// The steady gain for a quiet sine (or, at 0 Hz, a constant), well below the soft clip.
double ladderGain(float f, float r, double cyclesPerSample) {
    zorvek::LadderLowpass filter;
    constexpr double kAmplitude = 0.001;
    constexpr int kSettle = 8192, kMeasure = 16384;
    double inPhase = 0, quadrature = 0;
    for (int n = 0; n < kSettle + kMeasure; ++n) {
        const double phase = 2 * zorvek::kPi * cyclesPerSample * n;
        const double x = cyclesPerSample == 0 ? kAmplitude : kAmplitude * std::sin(phase);
        const double y = filter.tick(static_cast<float>(x), f, r);
        if (n < kSettle) continue;
        if (cyclesPerSample == 0) {
            inPhase += y / kMeasure;
        } else {
            inPhase += y * std::sin(phase) * 2 / kMeasure;
            quadrature += y * std::cos(phase) * 2 / kMeasure;
        }
    }
    return std::hypot(inPhase, quadrature) / kAmplitude;
}

TEST(LadderLowpass, FourPolesWithAGainOfFourAtDcAndAQuarterOfThatAtTheCutOff) {
    // Each of the four poles is a one-pole lowpass whose −3 dB point (the
    // cut-off) the frequency control places at these shares of the rate:
    const struct {
        float f;
        double cutOff;
    } cases[] = {{0.1f, 0.065168}, {0.25f, 0.187169}, {0.5f, 0.370887}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_NEAR(ladderGain(c.f, 0.0f, 0.0), 4.0, 0.01);
        // four times −3 dB: −12 dB
        EXPECT_NEAR(ladderGain(c.f, 0.0f, c.cutOff), 1.0, 0.01);
        // a quarter of the cut-off passes almost everything, twice the cut-off (where below Nyquist) little
        EXPECT_GT(ladderGain(c.f, 0.0f, c.cutOff / 4), 3.5);
        // At f = 0.5 twice the cut-off is 0.742 of the rate, which would alias, so that case is
        // left out.
        if (c.cutOff * 2 < 0.5) {
            EXPECT_LT(ladderGain(c.f, 0.0f, c.cutOff * 2), 0.4);
        }
    }
}

// The ladder away from 44.1 kHz as its equations are written: the steps
// between two inputs, each fed back the output `feedbackDelay` steps ago
// through the allpass for its fraction, and the passband's make-up.
struct PlainSteppedLadder {
    const LadderTuning& tuning;
    float y[4]{}, prevIn = 0, lastInput = 0, history[16]{}, allpassIn = 0, allpassOut = 0;
    int latest = 0;

    float tick(float x, float f, float r) {
        const float designed = 2.0f * r / (f * 20000.0f + 5050.0f) * 12000.0f;
        const LadderTuning::Setting at = tuning.at(f);
        const float feedback = designed * at.feedbackScale;
        const float kk = at.pole, p = (kk + 1.0f) * 0.5f;
        for (int i = 1; i <= tuning.steps(); ++i) {
            const float in = lastInput + (x - lastInput) * tuning.stepFraction(i);
            const int whole = static_cast<int>(tuning.feedbackDelay());
            const float fraction = tuning.feedbackDelay() - static_cast<float>(whole);
            const float a = (1.0f - fraction) / (1.0f + fraction);
            const float back = history[(latest + 1 - whole) & 15];
            const float delayed = a * back + allpassIn - a * allpassOut;
            allpassIn = back;
            allpassOut = delayed;
            const float xin = in - feedback * delayed;
            float previous = xin, stageIn = prevIn;
            for (float& stage : y) {
                const float n = p * (previous + stageIn) - kk * stage;
                stageIn = stage;
                previous = stage = n;
            }
            float& n4 = y[3];
            n4 = std::clamp(n4, -4.4717f, 4.4717f);
            n4 = n4 - 0.01667f * n4 * n4 * n4;
            prevIn = xin;
            latest = (latest + 1) & 15;
            history[latest] = n4;
        }
        lastInput = x;
        return (40000.0f - f) * y[3] * 0.0001f * (1.0f + feedback) / (1.0f + designed);
    }
};

void expectStepsAsWritten() {
    // one step per sample with a delay of one step and a fraction (48 kHz), of
    // whole steps (88.2 kHz) and of several with a fraction (96, 192 kHz);
    // several steps per sample (22.05, 11.025 kHz)
    for (const float rate : {48000.0f, 88200.0f, 96000.0f, 192000.0f, 22050.0f, 11025.0f, 32000.0f}) {
        SCOPED_TRACE(rate);
        LadderTuning tuning;
        tuning.setRateScale(44100.0f / rate);
        ASSERT_FALSE(tuning.atDesignRate());
        for (const float r : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(r);
            LadderLowpass filter;
            PlainSteppedLadder plain{tuning};
            std::minstd_rand noise(7);
            int different = 0;
            for (int n = 0; n < 4000; ++n) {
                // a loud square under noise, so that the output's clip takes part
                const float x = (n % 90 < 45 ? 3.0f : -3.0f) + static_cast<float>(noise() % 2001) * 0.001f - 1.0f;
                const float f = 0.2f + 0.1f * static_cast<float>(n % 7);
                different += filter.tick(x, f, r, tuning) != plain.tick(x, f, r);
            }
            EXPECT_EQ(different, 0);
        }
    }
}

TEST(LadderLowpass, AwayFromTheDesignRateItStepsAsItsEquationsSay) {
    expectStepsAsWritten();
    // and as the audio thread rounds
    const platform::TruncatingBlockScope block;
    expectStepsAsWritten();
}

TEST(LadderLowpass, ResonanceLowersTheDcGainAndRaisesAPeakBelowTheCutOff) {
    const double cutOff = 0.187169;  // f = 0.25
    const double dc = ladderGain(0.25f, 0.5f, 0.0);
    EXPECT_NEAR(dc, 1.823, 0.005);  // 4 / (1 + 1.194): resonance 0.5 feeds back 1.194 of the output at f = 0.25
    double peak = 0, peakAt = 0;
    // The scan stops short of Nyquist. Its step of 0.005 is fine enough for the limits checked
    // below, 0.094 and 0.187.
    for (double share = 0.02; share < 0.49; share += 0.005) {
        const double gain = ladderGain(0.25f, 0.5f, share);
        if (gain > peak) peak = gain, peakAt = share;
    }
    EXPECT_GT(peak, 2 * dc);
    // the feedback comes a sample late, which pulls the peak below the cut-off
    EXPECT_GT(peakAt, 0.5 * cutOff);
    EXPECT_LT(peakAt, cutOff);
}

}  // namespace
