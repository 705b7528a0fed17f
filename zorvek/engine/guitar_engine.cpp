#include "guitar_engine.h"

#include <cmath>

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
    strings.setSampleRate(rate);
    // The ring delay between the amplifier and the strings: one 5 ms slice.
    shared.fbWriteIndex = (shared.fbReadIndex + 1 + static_cast<int>(0.005f * rate)) & kFeedbackRingMask;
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
