#include "amp_effects.h"

#include <cmath>

#include "rate_scaling.h"

namespace zorvek {

namespace {
constexpr float kTwoPi = 6.28318f;
constexpr float kLowestNoteHz = 8.17575f;
}  // namespace

AmpEffects::AmpEffects(const EngineControls& engineControls, EngineShared& engineShared, EffectShared& effectShared)
    : controls(engineControls), shared(engineShared), effects(effectShared) {}

bool AmpEffects::finite() const {
    return wahFilter.finite() && harmonizerFilter.finite() &&
           allFinite({wahEnv, ringPhase, envFast, envSlow, dcTrack, lastZ, flip, subOsc});
}

void AmpEffects::clearState() {
    wahFilter.reset();
    harmonizerFilter.reset();
    wahEnv = ringPhase = envFast = envSlow = dcTrack = lastZ = flip = subOsc = 0.0f;
}

void AmpEffects::process(int fx, float* left, float* right, int offset, int frames) {
    if (!shared.stringSounded && !kRunsWithoutStrings[fx]) return;
    switch (fx) {
        case kFxAmpPhaser: phaser(left, right, offset, frames); break;
        case kFxAmpTremolo: tremolo(controls, shared, left, right, offset, frames); break;
        case kFxAmpWahWah: wahWah(left, right, offset, frames); break;
        case kFxAmpWahLfo: wahLfo(left, right, offset, frames); break;
        case kFxAmpRingmod: ringModulator(left, right, offset, frames); break;
        case kFxAmpFuzz: fuzzBox(left, right, offset, frames); break;
        case kFxAmpHarmonizer: harmonizer(left, right, offset, frames); break;
        case kFxAmpTalkbox: talkbox(left, right, offset, frames); break;
        default: break;
    }
}

void tremolo(const EngineControls& controls, EngineShared& shared, float* left, float* right, int offset,
             int frames) {
    const float multiplier = kTempoMultipliers[controls.choice(kFxPar1, 4)];
    const float increment = controls.tempo / (controls.sampleRate * 30.0f) / multiplier;
    const float depth = controls.param(kFxPar2);
    for (int n = offset; n < offset + frames; ++n) {
        advancePhase(shared.tremoloPhase, increment);
        const float gain = 1.0f + depth * bipolar(shared.tremoloPhase);
        left[n] *= gain;
        right[n] *= gain;
    }
}

void AmpEffects::phaser(float* left, float* right, int offset, int frames) {
    const float increment = controls.param(kFxPar1) * 8.82f * shared.invRate;
    const float feedback = controls.param(kFxPar2) * 0.8f;
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n] + kAntiDenormal;
        advancePhase(effects.phaserPhase, increment);
        const float y = effects.shifter.tick(x + feedback * effects.phaserFeedback, effects.phaserPhase);
        effects.phaserFeedback = y;
        left[n] = x + y;
        right[n] = x + y;
    }
}

void AmpEffects::wahWah(float* left, float* right, int offset, int frames) {
    const float a = poleAtRate(controls.param(kFxPar1) * 0.0049f + 0.995f, shared.rateScale);
    const float sweep = controls.param(kFxPar2) * 3.0f;
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        wahEnv = a * wahEnv + (1.0f - a) * std::fabs(x);
        const float y = wahFilter.tick(x, sweep * wahEnv + 0.015f, 0.75f, shared.ladderTuning);
        left[n] = right[n] = (x + 1.5f * y) * 0.5f;
    }
}

void AmpEffects::wahLfo(float* left, float* right, int offset, int frames) {
    const float increment = (controls.param(kFxPar1) + 0.1f) * 8.82f * shared.invRate;
    const float sweep = controls.param(kFxPar2) * 4.0f;
    const Smoothing follower = smoothingAtRate(0.997f, 0.003000021f, shared.rateScale);
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        follower.tick(wahEnv, std::fabs(x));
        advancePhase(shared.wahPhase, increment);
        const float lfo = 2.0f * triangle(shared.wahPhase);
        const float y = wahFilter.tick(x, lfo * wahEnv * wahEnv * sweep + 0.015f, 0.75f, shared.ladderTuning);
        left[n] = right[n] = (x + 1.5f * y) * 0.5f;
    }
}

void AmpEffects::ringModulator(float* left, float* right, int offset, int frames) {
    const int ratio = static_cast<int>(controls.param(kFxPar1) * 15.0f + 1.0f);
    const float increment = kLowestNoteHz * std::pow(2.0f, shared.glidePitch / 12.0f) / controls.sampleRate *
                            static_cast<float>(ratio) * 0.0625f;
    for (int n = offset; n < offset + frames; ++n) {
        advancePhase(ringPhase, increment);
        left[n] = 2.0f * left[n] * std::sin(kTwoPi * ringPhase);
        right[n] = 2.0f * right[n] * std::sin(kTwoPi * ringPhase + 1.57f);
    }
}

void AmpEffects::fuzzBox(float* left, float* right, int offset, int frames) {
    const float kf = (controls.param(kFxPar1) + 0.5f) * 4.0f;
    const float step = controls.param(kFxPar2) * 0.1f + 0.0001f;
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        const float y = x >= 0.0f ? std::min((std::exp(kf * x) - 1.0f) / kf, 0.5f)
                                  : std::max((1.0f - std::exp(-kf * x)) / kf, -0.5f);
        left[n] = right[n] = step * static_cast<float>(static_cast<int>(y / step));
    }
}

void AmpEffects::harmonizer(float* left, float* right, int offset, int frames) {
    const float upAmount = controls.param(kFxPar1);
    const float downAmount = controls.param(kFxPar2);
    const float rateScale = shared.rateScale;
    const Smoothing fast = smoothingAtRate(0.997f, 0.03f, rateScale);
    const Smoothing slow = smoothingAtRate(0.99f, 0.01f, rateScale);
    const Smoothing centre = smoothingAtRate(0.995f, 0.005f, rateScale);
    const Smoothing soften = smoothingAtRate(0.992f, 0.008f, rateScale);
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        const float magnitude = std::fabs(x);
        fast.tick(envFast, magnitude);
        slow.tick(envSlow, magnitude);
        const float up = (magnitude - envSlow) * envFast;
        centre.tick(dcTrack, x);
        const float z = harmonizerFilter.tick(x - dcTrack, 0.005f, 0.0f, shared.ladderTuning);
        if (lastZ > 0.0f && z < 0.0f) flip = flip < 0.0f ? 1.0f : -1.0f;
        lastZ = z;
        soften.tick(subOsc, flip);
        left[n] = right[n] = x + subOsc * envFast * downAmount - up * upAmount;
    }
}

void AmpEffects::talkbox(float* left, float* right, int offset, int frames) {
    constexpr float kPi = 3.1399198f;
    constexpr float kDamping = kTalkboxDamping;  // also the input's level
    const float scale = controls.param(kFxPar2) * 1.5f + 0.5f;
    const float increment = controls.param(kFxPar1) * 2.205f * shared.invRate;
    const float toRadians = shared.designInvRate * kPi;
    const SvfTuning& tuning = shared.svfDamping005;
    for (int n = offset; n < offset + frames; ++n) {
        const float w = triangle(effects.fxPhase);
        const float xs = (left[n] + 0.001f) * kDamping;
        const float a = 0.97f * w - 0.5f;
        const SvfTuning::Setting sections[3] = {
            tuning.at(svfCoefficient(scale * (2250.0f - 1400.0f * w) * toRadians, kSvfLimitDamping005)),
            tuning.at(svfCoefficient(scale * (2900.0f - 700.0f * w) * toRadians, kSvfLimitDamping005)),
            tuning.at(svfCoefficient(scale * (270.0f - 1560.0f * (a * a - 0.25f)) * toRadians, kSvfLimitDamping005)),
        };
        for (int i = 0; i < 3; ++i) {
            const float f = sections[i].frequency;
            effects.formLow[i] += f * effects.formBand[i];
            effects.formHigh[i] = xs - effects.formLow[i] - sections[i].damping * effects.formBand[i];
            effects.formBand[i] += f * effects.formHigh[i];
        }
        const float centre = w - 0.5f;
        left[n] = right[n] = 8.0f * (effects.formBand[0] * (1.0f - 0.3f * w * w) + 0.9f * effects.formBand[1] +
                                     effects.formBand[2] * (0.4f - 1.6f * (centre * centre - 0.25f)));
        advancePhase(effects.fxPhase, increment);
    }
}

}  // namespace zorvek
