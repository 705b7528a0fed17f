#include "master_effects.h"

#include <algorithm>
#include <cmath>

#include "amp_effects.h"
#include "rate_scaling.h"

namespace zorvek {

namespace {

// Non-negative remainder, so a shared index left anywhere by another effect
// still addresses the ring.
int wrapIndex(int index, int length) {
    const int r = index % length;
    return r < 0 ? r + length : r;
}

}  // namespace

MasterEffects::MasterEffects(const EngineControls& engineControls, EngineShared& engineShared, EffectShared& effectShared)
    : controls(engineControls), shared(engineShared), effects(effectShared) {}

void MasterEffects::clearState() {
    for (float* ring : {fxLineA, fxLineB, fxLineC, fxLineD}) std::fill(ring, ring + kRingSize, 0.0f);
    fxSmooth1 = fxSmooth2 = fxSmooth3 = fxSmooth4 = 0.0f;
}

void MasterEffects::setSampleRate(float rate) {
    modSpan = std::max(static_cast<int>(std::lround(kModSpanAt44k * static_cast<double>(rate) / 44100.0)), 4);
    int ring = 1;
    while (ring < modSpan) ring <<= 1;
    modMask = std::min(ring, kRingSize) - 1;
    modSpan = std::min(modSpan, modMask + 1);
}

void MasterEffects::process(int fx, float* left, float* right, int offset, int frames) {
    if (!shared.stringSounded && !kRunsWithoutStrings[fx]) return;
    switch (fx) {
        case kFxMstChorus: chorus(left, right, offset, frames); break;
        case kFxMstFlanger: flanger(left, right, offset, frames); break;
        case kFxMstPhaser: phaser(left, right, offset, frames); break;
        case kFxMstLeslie: leslie(left, right, offset, frames); break;
        case kFxMstTremolo: tremolo(controls, shared, left, right, offset, frames); break;
        case kFxMstDubDelay: dubDelay(left, right, offset, frames); break;
        case kFxMstMultitap: multitap(left, right, offset, frames); break;
        default: break;
    }
}

// A tap of length d reads the span − d samples back (the ring was just written at fxIndex).
float MasterEffects::readTap(const float* ring, float length, int extra) const {
    const int whole = static_cast<int>(length);
    const float f = length - static_cast<float>(whole);
    const int p = fxIndex + whole + extra - modSpan;
    return (1.0f - f) * ring[p & modMask] + f * ring[(p + 1) & modMask];
}

void MasterEffects::chorus(float* left, float* right, int offset, int frames) {
    const float rate = controls.sampleRate;
    const float base = static_cast<float>(static_cast<int>(rate * 0.0022675737f));
    const float depth = controls.param(kFxPar2) * rate * 0.0029024943f;
    const float increment = controls.param(kFxPar1) * 4.41f * shared.invRate;
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        fxLineA[fxIndex & modMask] = x;
        const float t = triangle(effects.fxPhase);
        const float r1 = readTap(fxLineA, 2.0f * t * depth + base, 0);
        const float r2 = readTap(fxLineA, (2.0f - 2.0f * t) * depth + base, 0);
        left[n] = (x + r2) * 0.8f;
        right[n] = (x + r1) * 0.8f;
        advancePhase(effects.fxPhase, increment);
        stepIndex();
    }
}

void MasterEffects::flanger(float* left, float* right, int offset, int frames) {
    const float rate = controls.sampleRate;
    const float base = static_cast<float>(static_cast<int>(rate * 0.0006802721f));
    const float depth = controls.param(kFxPar2) * rate * 0.0029024943f;
    const float increment = controls.param(kFxPar1) * 1.764f * shared.invRate;
    const Smoothing damping = smoothingAtRate(0.7f, 0.3f, shared.rateScale);
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        fxLineA[fxIndex & modMask] = x + 0.8f * fxSmooth1;
        fxLineB[fxIndex & modMask] = x + 0.8f * fxSmooth2;
        const float t = triangle(effects.fxPhase);
        const float rA = readTap(fxLineA, 2.0f * t * depth + base, 0);
        const float rB = readTap(fxLineB, (2.0f - 2.0f * t) * depth + base, 0);
        damping.tick(fxSmooth1, rA);
        damping.tick(fxSmooth2, rB);
        advancePhase(effects.fxPhase, increment);
        stepIndex();
        left[n] = (x + rA) * 0.8f;
        right[n] = (x + rB) * 0.8f;
    }
}

void MasterEffects::phaser(float* left, float* right, int offset, int frames) {
    const float increment = controls.param(kFxPar1) * 8.82f * shared.invRate;
    const float feedback = controls.param(kFxPar2) * 0.8f;
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n] + kAntiDenormal;
        advancePhase(effects.phaserPhase, increment);
        const float y = effects.shifter.tick(x + feedback * effects.phaserFeedback, effects.phaserPhase);
        effects.phaserFeedback = y;
        left[n] = x - y;
        right[n] = x + y;
    }
}

void MasterEffects::leslie(float* left, float* right, int offset, int frames) {
    const float speed = controls.param(kFxPar1);
    const float excursion = (1.0f - speed) * controls.sampleRate * 0.0009070295f;
    const float increment = (speed + 0.2f) * 8.82f * shared.invRate;
    const float modulation = controls.param(kFxPar2);
    for (int n = offset; n < offset + frames; ++n) {
        fxLineA[fxIndex & modMask] = left[n];
        const float t = triangle(effects.fxPhase + 0.25f);
        const float r1 = readTap(fxLineA, 2.0f * t * excursion, 3) + 0.001f;
        const float r2 = readTap(fxLineA, (2.0f - 2.0f * t) * excursion, 3) + 0.001f;
        advancePhase(effects.fxPhase, increment);
        stepIndex();
        const float co = bipolar(effects.fxPhase);
        const float g = (co + 1.0f) * 0.5f;
        const float h = (1.0f - co) * 0.5f;
        const SvfTuning::Setting rotors[2] = {
            shared.svfDamping07.at(svfCoefficient(0.8f * (0.1f + 0.9f * g * g), kSvfLimitDamping07)),
            shared.svfDamping07.at(svfCoefficient(0.8f * (0.1f + 0.9f * h * h), kSvfLimitDamping07))};
        const float input[2] = {r2, r1};
        for (int i = 0; i < 2; ++i) {
            const float f = rotors[i].frequency;
            effects.formLow[i] += f * effects.formBand[i];
            effects.formHigh[i] = 0.7f * input[i] - effects.formLow[i] - rotors[i].damping * effects.formBand[i];
            effects.formBand[i] += f * effects.formHigh[i];
        }
        left[n] = (1.0f + co * modulation) * effects.formLow[0] * 1.8f;
        right[n] = (1.0f - co * modulation) * effects.formLow[1] * 1.8f;
    }
}

void MasterEffects::dubDelay(float* left, float* right, int offset, int frames) {
    const int delay = static_cast<int>(controls.param(kFxPar1) * controls.sampleRate * 0.09287982f);
    for (int n = offset; n < offset + frames; ++n) {
        fxIndex = wrapIndex(fxIndex + 1, kDubMask + 1);
        const float x = left[n];
        left[n] = fxLineA[(fxIndex - delay - 1) & kDubMask];
        fxLineA[fxIndex] = x;
        right[n] = x;
    }
}

void MasterEffects::multitap(float* left, float* right, int offset, int frames) {
    const float rate = controls.sampleRate;
    const float beats = kTempoMultipliers[controls.choice(kFxPar1, 4)];
    int length = 1;  // a tempo of 0 leaves no beat length: the lower clamp
    if (controls.tempo > 0.0f) {
        const double samples = static_cast<double>(beats) * rate * 60.0 / controls.tempo;
        length = static_cast<int>(std::clamp(samples, 1.0, static_cast<double>(kRingSize)));
    }
    const int spread = std::clamp(static_cast<int>(rate * 0.0014512471f), 1, kRingSize);
    const int halfLength = length / 2 + 1;
    const float feedback = controls.param(kFxPar2);
    const Smoothing soften = smoothingAtRate(0.8f, 0.2f, shared.rateScale);
    // Each output feeds back 0.8 of itself a sample later and 0.2 of itself
    // an echo later. At other rates than 44.1 kHz the sample-later part keeps
    // its time constant (it smooths the echoes), and what enters it is scaled
    // so that the dry sound and each echo keep their level.
    const bool designRate = shared.rateScale == 1.0f;
    const Smoothing recursion = smoothingAtRate(0.8f * feedback, 1.0f, shared.rateScale);
    const float echoShare = 0.2f * feedback;
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        fxIndex3 = wrapIndex(fxIndex3 + 1, spread);
        const float early = fxLineD[fxIndex3];
        fxLineD[fxIndex3] = x;

        fxIndex2 = wrapIndex(fxIndex2 + 1, halfLength);
        soften.tick(fxSmooth1, fxLineC[fxIndex2]);
        fxLineC[fxIndex2] = x;

        fxIndex = wrapIndex(fxIndex + 1, length);
        const float leftOut = designRate ? x + feedback * (0.8f * fxSmooth3 + 0.2f * fxLineA[fxIndex])
                                         : recursion.keep * fxSmooth3 +
                                               recursion.take * (x + echoShare * fxLineA[fxIndex]);
        fxLineA[fxIndex] = leftOut;
        fxSmooth3 = leftOut;
        const float rightOut = designRate ? fxSmooth1 + feedback * (0.2f * fxLineB[fxIndex] + 0.8f * fxSmooth4)
                                          : recursion.keep * fxSmooth4 +
                                                recursion.take * (fxSmooth1 + echoShare * fxLineB[fxIndex]);
        fxLineB[fxIndex] = rightOut;
        fxSmooth4 = rightOut;

        left[n] = 0.7f * leftOut;
        right[n] = 0.7f * (early + rightOut);
    }
}

}  // namespace zorvek
