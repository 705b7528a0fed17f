#include "master_effects.h"

#include <algorithm>
#include <cmath>

#include "amp_effects.h"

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

// A tap of length d reads 512 − d samples back (the ring was just written at fxIndex).
float MasterEffects::readTap(const float* ring, float length, int extra) const {
    const int whole = static_cast<int>(length);
    const float f = length - static_cast<float>(whole);
    const int p = fxIndex + whole + extra;
    return (1.0f - f) * ring[p & kModMask] + f * ring[(p + 1) & kModMask];
}

void MasterEffects::chorus(float* left, float* right, int offset, int frames) {
    const float rate = controls.sampleRate;
    const float base = static_cast<float>(static_cast<int>(rate * 0.0022675737f));
    const float depth = controls.param(kFxPar2) * rate * 0.0029024943f;
    const float increment = controls.param(kFxPar1) * 4.41f * shared.invRate;
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        fxLineA[fxIndex & kModMask] = x;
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
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        fxLineA[fxIndex & kModMask] = x + 0.8f * fxSmooth1;
        fxLineB[fxIndex & kModMask] = x + 0.8f * fxSmooth2;
        const float t = triangle(effects.fxPhase);
        const float rA = readTap(fxLineA, 2.0f * t * depth + base, 0);
        const float rB = readTap(fxLineB, (2.0f - 2.0f * t) * depth + base, 0);
        fxSmooth1 = 0.7f * fxSmooth1 + 0.3f * rA;
        fxSmooth2 = 0.7f * fxSmooth2 + 0.3f * rB;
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
        fxLineA[fxIndex & kModMask] = left[n];
        const float t = triangle(effects.fxPhase + 0.25f);
        const float r1 = readTap(fxLineA, 2.0f * t * excursion, 3) + 0.001f;
        const float r2 = readTap(fxLineA, (2.0f - 2.0f * t) * excursion, 3) + 0.001f;
        advancePhase(effects.fxPhase, increment);
        stepIndex();
        const float co = bipolar(effects.fxPhase);
        const float g = (co + 1.0f) * 0.5f;
        const float h = (1.0f - co) * 0.5f;
        const float coeff[2] = {2.0f * std::sin(0.8f * (0.1f + 0.9f * g * g) * shared.rateScale),
                                2.0f * std::sin(0.8f * (0.1f + 0.9f * h * h) * shared.rateScale)};
        const float input[2] = {r2, r1};
        for (int i = 0; i < 2; ++i) {
            effects.formLow[i] += coeff[i] * effects.formBand[i];
            effects.formHigh[i] = 0.7f * input[i] - effects.formLow[i] - 0.7f * effects.formBand[i];
            effects.formBand[i] += coeff[i] * effects.formHigh[i];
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
    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        fxIndex3 = wrapIndex(fxIndex3 + 1, spread);
        const float early = fxLineD[fxIndex3];
        fxLineD[fxIndex3] = x;

        fxIndex2 = wrapIndex(fxIndex2 + 1, halfLength);
        fxSmooth1 = 0.8f * fxSmooth1 + 0.2f * fxLineC[fxIndex2];
        fxLineC[fxIndex2] = x;

        fxIndex = wrapIndex(fxIndex + 1, length);
        const float leftOut = x + feedback * (0.8f * fxSmooth3 + 0.2f * fxLineA[fxIndex]);
        fxLineA[fxIndex] = leftOut;
        fxSmooth3 = leftOut;
        const float rightOut = fxSmooth1 + feedback * (0.2f * fxLineB[fxIndex] + 0.8f * fxSmooth4);
        fxLineB[fxIndex] = rightOut;
        fxSmooth4 = rightOut;

        left[n] = 0.7f * leftOut;
        right[n] = 0.7f * (early + rightOut);
    }
}

}  // namespace zorvek
