#include "guitar_engine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "rate_scaling.h"

namespace zorvek {

namespace {
constexpr float kSilenceThreshold = 1e-6f;
// Strings stay silent after set-up and reset until the next note.
constexpr int kSilentStart = 5;
}  // namespace

GuitarEngine::GuitarEngine(const EngineControls& engineControls)
    : controls(engineControls),
      strings(engineControls, shared),
      playModes(engineControls, shared, strings),
      ampEffects(engineControls, shared, effects),
      amp(engineControls, shared),
      masterEffects(engineControls, shared, effects) {
    sineTable();  // build the shared table now, not on the audio thread
    shared.silenceCount = kSilentStart;
    shared.fbReadIndex = 0;
    setSampleRate(controls.sampleRate);
}

void GuitarEngine::setSampleRate(float rate) {
    shared.invRate = 1.0f / rate;
    shared.rateScale = 44100.0f * shared.invRate;
    shared.ladderTuning.setRateScale(shared.rateScale);
    const float scale = shared.rateScale;
    shared.svfDamping005.setRateScale(scale, kTalkboxDamping, 2.0f * std::sin(kSvfLimitDamping005));
    shared.svfDamping05.setRateScale(scale, 0.5f, kHarmonicCap);
    shared.svfDamping07.setRateScale(scale, 0.7f, 2.0f * std::sin(kSvfLimitDamping07));
    shared.svfDamping1.setRateScale(scale, 1.0f, 2.0f * std::sin(kSvfLimitDamping1));
    masterEffects.setSampleRate(rate);
    // The ring delay between the amplifier and the strings: one 5 ms slice and
    // a sample at 44.1 kHz (221 samples), as long at other rates, where the
    // strings read between two samples of the ring for its fraction.
    const float ringDelay = static_cast<float>(1 + static_cast<int>(0.005f * 44100.0f)) / shared.rateScale;
    const int ringWhole = std::max(static_cast<int>(ringDelay), 1);
    shared.fbReadFraction = std::max(ringDelay - static_cast<float>(ringWhole), 0.0f);
    shared.fbWriteIndex = (shared.fbReadIndex + ringWhole) & kFeedbackRingMask;
}

void GuitarEngine::renderAmpAndEffects(float* const* outputs, int offset, int frames) {
    float* left = outputs[0];
    float* right = outputs[1];
    amp.designFilters();
    const int fx = controls.choice(kFx, kFxCount);
    if (controls.sustain() != 0) {
        float sum = 0.0f;
        for (int n = offset; n < offset + frames; ++n) sum += std::fabs(left[n]);
        if (sum < kSilenceThreshold) shared.silenceCount += 1;
    }
    if (fx >= kFxAmpPhaser && fx <= kFxAmpTalkbox) ampEffects.process(fx, left, right, offset, frames);
    if (shared.stringSounded) amp.process(left, right, offset, frames);
    if (fx >= kFxMstChorus) masterEffects.process(fx, left, right, offset, frames);

    float sum = 0.0f;
    for (int n = offset; n < offset + frames; ++n) sum += left[n] + right[n];
    if (!std::isfinite(sum) || !amp.finite() || !ampEffects.finite() || !effects.finite() || !masterEffects.finite())
        recoverFromNonFinite(left, right, offset, frames);
}

// Whatever recirculates starts again from silence (the feedback ring too,
// which the resonator fills), and the span that carried the fault is silent.
void GuitarEngine::recoverFromNonFinite(float* left, float* right, int offset, int frames) {
    amp.clearState();
    std::fill(std::begin(shared.feedbackRing), std::end(shared.feedbackRing), 0.0f);
    ampEffects.clearState();
    effects.clearState();
    masterEffects.clearState();
    if (!allFinite({shared.tremoloPhase, shared.wahPhase, shared.loudestLevel}))
        shared.tremoloPhase = shared.wahPhase = shared.loudestLevel = 0.0f;
    std::fill(left + offset, left + offset + frames, 0.0f);
    std::fill(right + offset, right + offset + frames, 0.0f);
}

void GuitarEngine::releaseAll() {
    strings.releaseAllSounding();
    shared.heldNotes.clear();
    shared.strumCount = 0;
}

void GuitarEngine::reset() {
    releaseAll();
    shared.strumClock = 0;
    strings.clearDelayLines();
    shared.silenceCount = kSilentStart;
}

}  // namespace zorvek
