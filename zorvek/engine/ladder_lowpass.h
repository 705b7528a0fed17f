// A four-pole resonant lowpass with a cubic soft clip on its output. The
// frequency argument is a normalised 0..~1 control as designed at 44.1 kHz;
// `limitFrequency` caps the pole coefficient at 1 (the wah and harmonizer
// instances).
#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "finite_state.h"

namespace zorvek {

// How the ladder runs at the current rate so that it filters as at 44.1 kHz.
// Its resonance comes back through one sample of delay, so the filter depends
// on the time of a sample as well as on its four stages. Below 44.1 kHz it
// runs several steps per sample, at 44.1 kHz or above; the resonance returns
// after 1/44100 s, and each stage, a one-pole lowpass p · (x + x₋₁) − kk · y₋₁,
// turns the frequency at which the filter resonates as far as it does at
// 44.1 kHz, so that it resonates there. The feedback is scaled so that the
// stages pass as much of that frequency around the loop as at 44.1 kHz, and
// the level makes up for what that scaling does to the passband.
class LadderTuning {
public:
    struct Setting {
        float pole;           // kk
        float feedbackScale;  // of the resonance feedback as designed
    };

    // Builds the settings for the rate, or takes those another instance built
    // for it; while no block is processed (user interface thread; locks).
    void setRateScale(float rateScale);

    bool atDesignRate() const { return designRate; }
    int steps() const { return stepsPerSample; }
    float feedbackDelay() const { return delaySteps; }  // in steps, at least 1
    // How far step i (1..steps) of a sample lies between the last input and this one.
    float stepFraction(int i) const {
        if (stepsPerSample > kMostSteps) return static_cast<float>(i) / static_cast<float>(stepsPerSample);
        return stepFractions[i];
    }
    Setting at(float f) const {
        const float position = std::clamp(f, 0.0f, 1.0f) * static_cast<float>(kTableSteps);
        const int i = std::min(static_cast<int>(position), kTableSteps - 1);
        const float fraction = position - static_cast<float>(i);
        return {poles[i] + fraction * (poles[i + 1] - poles[i]),
                feedbackScales[i] + fraction * (feedbackScales[i + 1] - feedbackScales[i])};
    }

    static float designPole(float f) { return 3.6f * f - 1.6f * f * f - 1.0f; }

private:
    static constexpr int kTableSteps = 512;  // over the controls 0..1

    void build(float rateScale);

    bool designRate = true;
    int stepsPerSample = 1;
    float delaySteps = 1.0f;
    static constexpr int kMostSteps = 64;  // tabled for rates of 689 Hz and up
    float stepFractions[kMostSteps + 1]{};
    float poles[kTableSteps + 1]{};
    float feedbackScales[kTableSteps + 1]{};
};

// Runs run(std::true_type{}) at 44.1 kHz and run(std::false_type{}) at any
// other rate: a loop whose filter's form is decided once, not per sample.
template <class Run>
void atLadderRate(const LadderTuning& tuning, Run&& run) {
    if (tuning.atDesignRate())
        run(std::true_type{});
    else
        run(std::false_type{});
}

class LadderLowpass {
public:
    explicit LadderLowpass(bool limitFrequency = false) : limited(limitFrequency) {}

    // What a control frequency f and resonance r make of the filter at the
    // rate of `tuning`: once per call where they stay the same.
    struct Setting {
        float pole;
        float feedback;     // of the resonance, at the stepping rate
        float outputScale;  // 40000 − f
        float gainUp, gainDown;  // the passband's make-up away from 44.1 kHz
        float outputGain;        // 0.0001 as designed
        // Away from 44.1 kHz, the resonance's delay: whole steps, and the
        // coefficient of the allpass that delays by the fraction (1 when
        // there is none: its products are then the values themselves).
        int delayWhole;
        float allpass;
        bool wholeSteps;
    };
    Setting setting(float f, float r, const LadderTuning& tuning) const {
        const float designed = designFeedback(f, r);
        if (tuning.atDesignRate())
            return {LadderTuning::designPole(limit(f)), designed, 40000.0f - f, 1.0f, 1.0f, kOutputGain, 1, 1.0f, true};
        const LadderTuning::Setting at = tuning.at(limit(f));
        const float feedback = designed * at.feedbackScale;
        const float delay = tuning.feedbackDelay();
        const int whole = static_cast<int>(delay);
        const float fraction = delay - static_cast<float>(whole);
        return {at.pole, feedback,           40000.0f - f, 1.0f + feedback, 1.0f + designed, kOutputGain,
                whole,   allpassOf(fraction), fraction == 0.0f};
    }

    // At 44.1 kHz.
    float tick(float x, float f, float r) {
        step(x, LadderTuning::designPole(limit(f)), designFeedback(f, r) * y4);
        return output(40000.0f - f, kOutputGain);
    }
    // At the rate `tuning` was built for.
    float tick(float x, float f, float r, const LadderTuning& tuning) {
        if (tuning.atDesignRate()) return tick(x, f, r);
        return tick<false>(x, setting(f, r, tuning), tuning);
    }
    // With a setting made for `tuning`; kDesignRate says whether that is 44.1 kHz.
    template <bool kDesignRate>
    [[gnu::always_inline]] float tick(float x, const Setting& s, const LadderTuning& tuning) {
        if constexpr (kDesignRate) {
            step(x, s.pole, s.feedback * y4);
            return output(s.outputScale, s.outputGain);
        }
        // The steps lie between the last input and x; the last of them at x
        // itself, where the fraction of the way is 1 and its product the
        // distance.
        const int steps = tuning.steps();
        const float rise = x - lastInput;
        for (int i = 1; i < steps; ++i) stepAt(lastInput + rise * tuning.stepFraction(i), s);
        stepAt(lastInput + rise, s);
        lastInput = x;
        // the passband's level is 1 / (1 + feedback) of what the stages pass
        return output(s.outputScale, s.outputGain) * s.gainUp / s.gainDown;
    }

    // The same for a setting without resonance (r = 0): its feedback is zero,
    // so nothing comes back around the loop and a sample does not wait on the
    // last one's output. The filter gives the same numbers, but for the sign
    // of a zero in its states, which no sum with another number keeps.
    template <bool kDesignRate>
    [[gnu::always_inline]] float tickUnresonant(float x, const Setting& s, const LadderTuning& tuning) {
        if constexpr (kDesignRate) {
            step(x, s.pole, 0.0f);
            return output(s.outputScale, s.outputGain);
        }
        const int steps = tuning.steps();
        const float rise = x - lastInput;
        for (int i = 1; i < steps; ++i) step(lastInput + rise * tuning.stepFraction(i), s.pole, 0.0f);
        step(lastInput + rise, s.pole, 0.0f);
        lastInput = x;
        return output(s.outputScale, s.outputGain) * s.gainUp / s.gainDown;
    }

    void reset() { *this = LadderLowpass(limited); }
    bool finite() const { return allFinite({y1, y2, y3, y4, prevIn, lastInput, allpassOut}); }

private:
    static constexpr float kCubic = 0.01667f;
    static constexpr float kCubicTurn = 4.4717f;  // 1 / sqrt(3 × kCubic), where the slope of x − kCubic·x³ is 0
    static constexpr int kHistoryMask = 15;       // a feedback delay of up to 14 steps

    float limit(float f) const { return limited ? std::min(f, 1.0f) : f; }
    static float designFeedback(float f, float r) { return 2.0f * r / (f * 20000.0f + 5050.0f) * 12000.0f; }
    static constexpr float kOutputGain = 0.0001f;
    float output(float scale, float gain) const { return scale * y4 * gain; }  // scale: 40000 − f

    static float allpassOf(float fraction) { return (1.0f - fraction) / (1.0f + fraction); }

    // One step away from 44.1 kHz. The resonance returns the output
    // s.delayWhole steps back (1: the previous step's, which is y4 itself)
    // through a first-order allpass for the fraction of a step, which delays
    // without taking anything from the resonance it carries.
    [[gnu::always_inline]] void stepAt(float in, const Setting& s) {
        const float back = s.delayWhole == 1 ? y4 : history[(latest + 1 - s.delayWhole) & kHistoryMask];
        const float delayed = s.wholeSteps ? back + allpassIn - allpassOut
                                           : s.allpass * back + allpassIn - s.allpass * allpassOut;
        allpassIn = back;
        allpassOut = delayed;
        step(in, s.pole, s.feedback * delayed);
        latest = (latest + 1) & kHistoryMask;
        history[latest] = y4;
    }

    void step(float x, float kk, float returned) {
        const float p = (kk + 1.0f) * 0.5f;
        const float xin = x - returned;
        const float n1 = p * (xin + prevIn) - kk * y1;
        const float n2 = p * (n1 + y1) - kk * y2;
        const float n3 = p * (n2 + y2) - kk * y3;
        float n4 = p * (n3 + y3) - kk * y4;
        // The cubic only limits while it rises: beyond ±kCubicTurn it would turn
        // a loud signal into a larger one and the filter would run away.
        n4 = std::clamp(n4, -kCubicTurn, kCubicTurn);
        n4 = n4 - kCubic * n4 * n4 * n4;
        prevIn = xin;
        y1 = n1;
        y2 = n2;
        y3 = n3;
        y4 = n4;
    }

    bool limited;
    float y1 = 0.0f, y2 = 0.0f, y3 = 0.0f, y4 = 0.0f, prevIn = 0.0f;
    float lastInput = 0.0f;
    float history[kHistoryMask + 1]{};
    int latest = 0;
    float allpassIn = 0.0f, allpassOut = 0.0f;
};

}  // namespace zorvek
