#include "amp_effects.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <emmintrin.h>

#include "angles.h"
#include "finite_state.h"
#include "library_sine.h"
#include "rate_scaling.h"

namespace zorvek {

namespace {
constexpr float kTwoPi = static_cast<float>(kDesignTwoPi);
// The ring modulator's right carrier leads the left by this rough quarter turn.
constexpr float kRingQuadrature = 1.57f;
constexpr float kLowestNoteHz = 8.17575f;
}  // namespace

// Only references are kept, so the controls, the scales and the shared effects must outlive this
// object.
AmpEffects::AmpEffects(const EngineControls& engineControls, const RateScales& rateScales, SharedEffects& shared)
    : controls(engineControls), scales(rateScales), effects(shared) {}

// A NaN that enters one of these recursions would feed itself from sample to sample, so a new
// recursive member belongs both here and in clearState().
bool AmpEffects::finite() const {
    for (const StateVariableFilter& f : formants)
        if (!allFinite({f.low, f.band, f.high})) return false;
    return wahFilter.finite() && harmonizerFilter.finite() &&
           allFinite({wahEnv, wahPhase, ringPhase, envFast, envSlow, dcTrack, lastZ, flip, subOsc, talkboxPhase});
}

void AmpEffects::clearState() {
    wahFilter.reset();
    harmonizerFilter.reset();
    // With flip at 0 the harmonizer's sub-octave stays silent until the first falling zero
    // crossing, which sets it to -1.
    wahEnv = wahPhase = ringPhase = envFast = envSlow = dcTrack = lastZ = flip = subOsc = talkboxPhase = 0.0f;
    for (StateVariableFilter& f : formants) f = StateVariableFilter{};
}

void AmpEffects::process(int fx, float* left, float* right, int offset, int frames, const StringsRendered& strings) {
    switch (fx) {
        case kFxAmpPhaser: phaser(left, right, offset, frames); break;
        case kFxAmpTremolo: effects.tremolo.process(controls, left + offset, right + offset, frames); break;
        case kFxAmpWahWah: wahWah(left, right, offset, frames); break;
        case kFxAmpWahLfo: wahLfo(left, right, offset, frames); break;
        case kFxAmpRingmod: ringModulator(left, right, offset, frames, strings.glidePitch); break;
        case kFxAmpFuzz: fuzzBox(left, right, offset, frames); break;
        case kFxAmpHarmonizer: harmonizer(left, right, offset, frames); break;
        case kFxAmpTalkbox: talkbox(left, right, offset, frames); break;
        default: break;
    }
}

void Tremolo::process(const EngineControls& controls, float* left, float* right, int frames) {
    const float multiplier = kTempoMultipliers[controls.beatChoice()];
    const float tempo = controls.tempo, sampleRate = controls.sampleRate;
    const float increment =
        phaseStep.get({tempo, sampleRate, multiplier}, [&] { return tempo / (sampleRate * 30.0f) / multiplier; });
    const float depth = controls.param(kFxPar2);
    // a run of phases first, then the gains four samples at a time
    constexpr int kRun = 64;
    float phases[kRun];
    const __m128 half = _mm_set1_ps(0.5f), two = _mm_set1_ps(2.0f), one = _mm_set1_ps(1.0f);
    const __m128 depths = _mm_set1_ps(depth);
    float local = phase;  // a local: the output stores cannot touch it
    for (int start = 0; start < frames; start += kRun) {
        const int count = std::min(kRun, frames - start);
        for (int i = 0; i < count; ++i) {
            advancePhase(local, increment);
            phases[i] = local;
        }
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            // 1 + depth · bipolar(phase)
            const __m128 swing = _mm_mul_ps(two, _mm_sub_ps(triangles(_mm_loadu_ps(phases + i)), half));
            const __m128 gain = _mm_add_ps(one, _mm_mul_ps(depths, swing));
            _mm_storeu_ps(left + start + i, _mm_mul_ps(_mm_loadu_ps(left + start + i), gain));
            _mm_storeu_ps(right + start + i, _mm_mul_ps(_mm_loadu_ps(right + start + i), gain));
        }
        for (; i < count; ++i) {
            const float gain = 1.0f + depth * bipolar(phases[i]);
            left[start + i] *= gain;
            right[start + i] *= gain;
        }
    }
    phase = local;
}

void AmpEffects::phaser(float* left, float* right, int offset, int frames) {
    const float increment = controls.param(kFxPar1) * 8.82f * scales.invRate;
    const float feedback = controls.param(kFxPar2) * 0.8f;
    Phaser phaser = effects.phaser;  // in locals: the output stores cannot touch it
    for (int n = offset; n < offset + frames; ++n) {
        // The small offset keeps the phaser's feedback from decaying into denormal numbers, which
        // are slow to compute.
        const float x = left[n] + kAntiDenormal;
        const float y = phaser.tick(x, increment, feedback);
        left[n] = x + y;
        right[n] = x + y;
    }
    effects.phaser = phaser;
}

// Flattened: the ladder's setting for each sample inline, not a call that its
// states and the envelope wait around.
[[gnu::flatten]] void AmpEffects::wahWah(float* left, float* right, int offset, int frames) {
    const float pole = controls.param(kFxPar1) * 0.0049f + 0.995f;
    const float a = wahPole.get({pole, scales.rateScale}, [&] { return poleAtRate(pole, scales.rateScale); });
    const float sweep = controls.param(kFxPar2) * 3.0f;
    const LadderTuning& tuning = scales.ladderTuning;
    float env = wahEnv;  // locals: the output stores cannot touch them
    LadderLowpass filter = wahFilter;
    // the filter inline, its rate decided once for the call
    auto run = [&](auto designRate) {
        for (int n = offset; n < offset + frames; ++n) {
            const float x = left[n];
            env = a * env + (1.0f - a) * std::fabs(x);
            const LadderLowpass::Setting setting = filter.setting(sweep * env + 0.015f, 0.75f, tuning);
            const float y = filter.tick<decltype(designRate)::value>(x, setting, tuning);
            left[n] = right[n] = (x + 1.5f * y) * 0.5f;
        }
    };
    atLadderRate(tuning, run);
    wahEnv = env;
    wahFilter = filter;
}

[[gnu::flatten]] void AmpEffects::wahLfo(float* left, float* right, int offset, int frames) {
    const float increment = (controls.param(kFxPar1) + 0.1f) * 8.82f * scales.invRate;
    const float sweep = controls.param(kFxPar2) * 4.0f;
    const Smoothing follower =
        wahFollower.get({scales.rateScale}, [&] { return smoothingAtRate(0.997f, 0.003000021f, scales.rateScale); });
    const LadderTuning& tuning = scales.ladderTuning;
    float env = wahEnv, phase = wahPhase;  // locals: the output stores cannot touch them
    LadderLowpass filter = wahFilter;
    // the filter inline, its rate decided once for the call
    auto run = [&](auto designRate) {
        for (int n = offset; n < offset + frames; ++n) {
            const float x = left[n];
            follower.tick(env, std::fabs(x));
            advancePhase(phase, increment);
            const float lfo = 2.0f * triangle(phase);
            const LadderLowpass::Setting setting = filter.setting(lfo * env * env * sweep + 0.015f, 0.75f, tuning);
            const float y = filter.tick<decltype(designRate)::value>(x, setting, tuning);
            left[n] = right[n] = (x + 1.5f * y) * 0.5f;
        }
    };
    atLadderRate(tuning, run);
    wahEnv = env;
    wahPhase = phase;
    wahFilter = filter;
}

void AmpEffects::ringModulator(float* left, float* right, int offset, int frames, float glidePitch) {
    const float ratioParam = controls.param(kFxPar1);
    const float sampleRate = controls.sampleRate;
    const float increment = ringIncrement.get({ratioParam, glidePitch, sampleRate}, [&] {
        const int ratio = static_cast<int>(ratioParam * 15.0f + 1.0f);
        return kLowestNoteHz * std::pow(2.0f, glidePitch / 12.0f) / sampleRate * static_cast<float>(ratio) * 0.0625f;
    });
    // the carriers' sines for a run of samples at once
    constexpr int kRun = 64;
    float carriers[2][kRun];
    float phase = ringPhase;  // a local: the output stores cannot touch it
    for (int start = offset; start < offset + frames; start += kRun) {
        const int count = std::min(kRun, offset + frames - start);
        for (int i = 0; i < count; ++i) {
            advancePhase(phase, increment);
            carriers[0][i] = kTwoPi * phase;
            carriers[1][i] = kTwoPi * phase + kRingQuadrature;
        }
        for (float* carrier : carriers) librarySines(carrier, carrier, count);
        for (int i = 0; i < count; ++i) {
            left[start + i] = 2.0f * left[start + i] * carriers[0][i];
            right[start + i] = 2.0f * right[start + i] * carriers[1][i];
        }
    }
    ringPhase = phase;
}

void AmpEffects::fuzzBox(float* left, float* right, int offset, int frames) {
    const float kf = (controls.param(kFxPar1) + 0.5f) * 4.0f;
    // The small addend keeps the step above zero at parameter 0, since the loop divides by it.
    const float step = controls.param(kFxPar2) * 0.1f + 0.0001f;
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        // The curve has slope 1 at zero, steepens outwards and stops at ±0.5, with both halves
        // mirrored. For kf = 2 the limit is met at x = 0.35, for kf = 6 already at 0.23.
        const float y = x >= 0.0f ? std::min((std::exp(kf * x) - 1.0f) / kf, 0.5f)
                                  : std::max((1.0f - std::exp(-kf * x)) / kf, -0.5f);
        // The cast cuts towards zero, so values smaller than one step become silence. With a step
        // of 0.1001, 0.25 turns into two steps, 0.2002.
        left[n] = right[n] = step * static_cast<float>(static_cast<int>(y / step));
    }
}

void AmpEffects::harmonizer(float* left, float* right, int offset, int frames) {
    const float upAmount = controls.param(kFxPar1);
    const float downAmount = controls.param(kFxPar2);
    const float rateScale = scales.rateScale;
    auto atRate = [&](Remembered<1, Smoothing>& kept, float keep, float take) {
        return kept.get({rateScale}, [&] { return smoothingAtRate(keep, take, rateScale); });
    };
    const Smoothing toFast = atRate(harmonizerToFast, 0.997f, 0.03f);
    const Smoothing toSlow = atRate(harmonizerToSlow, 0.99f, 0.01f);
    const Smoothing toCentre = atRate(harmonizerToCentre, 0.995f, 0.005f);
    const Smoothing soften = atRate(harmonizerSoften, 0.992f, 0.008f);
    const LadderTuning& tuning = scales.ladderTuning;
    // locals: the output stores cannot touch them
    float fast = envFast, slow = envSlow, dc = dcTrack, previousZ = lastZ, sign = flip, sub = subOsc;
    LadderLowpass filter = harmonizerFilter;
    // The filter's setting once for the call, in the block's rounding: its
    // corner is a member, which the compiler cannot work out beforehand in
    // its own. It has no resonance; only the signs of its output matter.
    const LadderLowpass::Setting setting = filter.setting(harmonizerCorner, 0.0f, tuning);
    auto run = [&](auto designRate) {
        for (int n = offset; n < offset + frames; ++n) {
            const float x = left[n];
            const float magnitude = std::fabs(x);
            toFast.tick(fast, magnitude);
            toSlow.tick(slow, magnitude);
            const float up = (magnitude - slow) * fast;
            toCentre.tick(dc, x);
            const float z = filter.tickUnresonant<decltype(designRate)::value>(x - dc, setting, tuning);
            if (previousZ > 0.0f && z < 0.0f) sign = sign < 0.0f ? 1.0f : -1.0f;
            previousZ = z;
            soften.tick(sub, sign);
            left[n] = right[n] = x + sub * fast * downAmount - up * upAmount;
        }
    };
    atLadderRate(tuning, run);
    envFast = fast;
    envSlow = slow;
    dcTrack = dc;
    lastZ = previousZ;
    flip = sign;
    subOsc = sub;
    harmonizerFilter = filter;
}

namespace {

constexpr int kTalkboxRun = 64;

// The talkbox's vowel sweep (a triangle of the phase) in place of its
// phases, and its three formants' angles, held below their limit; `count`
// is a multiple of four. Four lanes at a time, each rounding as one value
// alone would.
void formantAngles(float* sweep, int count, float scale, float toRadians, float (*angles)[kTalkboxRun]) {
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 scaleVector = _mm_set1_ps(scale), radians = _mm_set1_ps(toRadians);
    const __m128 limit = _mm_set1_ps(kSvfLimitDamping005);
    auto angle = [&](__m128 hertz) { return _mm_min_ps(limit, _mm_mul_ps(_mm_mul_ps(scaleVector, hertz), radians)); };
    for (int i = 0; i < count; i += 4) {
        const __m128 w = triangles(_mm_loadu_ps(sweep + i));
        const __m128 a = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(0.97f), w), half);
        _mm_storeu_ps(sweep + i, w);
        _mm_storeu_ps(angles[0] + i, angle(_mm_sub_ps(_mm_set1_ps(2250.0f), _mm_mul_ps(_mm_set1_ps(1400.0f), w))));
        _mm_storeu_ps(angles[1] + i, angle(_mm_sub_ps(_mm_set1_ps(2900.0f), _mm_mul_ps(_mm_set1_ps(700.0f), w))));
        const __m128 bend = _mm_sub_ps(_mm_mul_ps(a, a), _mm_set1_ps(0.25f));
        _mm_storeu_ps(angles[2] + i, angle(_mm_sub_ps(_mm_set1_ps(270.0f), _mm_mul_ps(_mm_set1_ps(1560.0f), bend))));
    }
}

}  // namespace

void AmpEffects::talkbox(float* left, float* right, int offset, int frames) {
    constexpr float kFormantPi = 3.1399198f;  // the talk box's own, a little short of the design's π
    constexpr float kDamping = kTalkboxDamping;  // also the input's level
    const float scale = controls.param(kFxPar2) * 1.5f + 0.5f;
    const float increment = controls.param(kFxPar1) * 2.205f * scales.invRate;
    const float toRadians = scales.designInvRate * kFormantPi;
    const SvfTuning& tuning = scales.svfDamping005;
    // at 44.1 kHz the design's own coefficients, decided once for the call
    const bool designRate = tuning.atDesignRate();
    // The formants follow the vowel sweep alone: a run of its phases is
    // worked out first, then the formants' angles and their sines, several
    // at once, then the filters.
    constexpr int kRun = kTalkboxRun;
    float sweep[kRun], frequencies[3][kRun], dampings[3][kRun];
    // locals: the output stores cannot touch them
    float phase = talkboxPhase;
    StateVariableFilter first = formants[0], second = formants[1], third = formants[2];
    for (int start = offset; start < offset + frames; start += kRun) {
        const int count = std::min(kRun, offset + frames - start);
        // whole vectors of four, the last phase repeated past the run's end
        const int lanes = (count + 3) & ~3;
        for (int i = 0; i < count; ++i) {
            sweep[i] = phase;
            advancePhase(phase, increment);
        }
        for (int i = count; i < lanes; ++i) sweep[i] = sweep[count - 1];
        formantAngles(sweep, lanes, scale, toRadians, frequencies);
        for (float* angles : frequencies) librarySines(angles, angles, lanes);
        // the design's coefficients, then (away from 44.1 kHz) the rate's
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < lanes; ++i) frequencies[k][i] *= 2.0f;
            if (designRate)
                std::fill(dampings[k], dampings[k] + count, kDamping);
            else
                tuning.atMany(frequencies[k], frequencies[k], dampings[k], lanes);
        }
        const float* in = left + start;
        float* outLeft = left + start;
        float* outRight = right + start;
        for (int i = 0; i < count; ++i) {
            const float w = sweep[i];
            const float xs = (in[i] + 0.001f) * kDamping;
            first.step(xs, frequencies[0][i], dampings[0][i]);
            second.step(xs, frequencies[1][i], dampings[1][i]);
            third.step(xs, frequencies[2][i], dampings[2][i]);
            const float centre = w - 0.5f;
            outLeft[i] = outRight[i] = 8.0f * (first.band * (1.0f - 0.3f * w * w) + 0.9f * second.band +
                                               third.band * (0.4f - 1.6f * (centre * centre - 0.25f)));
        }
    }
    talkboxPhase = phase;
    formants[0] = first;
    formants[1] = second;
    formants[2] = third;
}

}  // namespace zorvek
