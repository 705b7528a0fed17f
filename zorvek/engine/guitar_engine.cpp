#include "guitar_engine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "finite_state.h"
#include "rate_scaling.h"

namespace zorvek {

namespace {
constexpr float kSilenceThreshold = 1e-6f;
// Strings stay silent after set-up and reset until the next note.
constexpr int kSilentStart = 5;
// How long the amplifier's own tail may stay quiet before it gives out a
// sound again: the cabinet's line and the effects' modulated taps are
// shorter.
constexpr float kTailHoldSeconds = 0.02f;
// The fade before a program change: within one control slice (5 ms), so
// that it has ended when the slice does.
constexpr float kFadeSeconds = 0.0049f;
}  // namespace

GuitarEngine::GuitarEngine(const EngineControls& engineControls)
    : controls(engineControls),
      silentCalls(kSilentStart),
      strings(engineControls, scales),
      playModes(engineControls, strings),
      ampEffects(engineControls, scales, effects),
      amp(engineControls, scales),
      masterEffects(engineControls, scales, effects) {
    sineTable();  // build the shared table now, not on the audio thread
    setSampleRate(controls.sampleRate);
}

void GuitarEngine::setSampleRate(float sampleRate) {
    scales.invRate = 1.0f / sampleRate;
    scales.rateScale = 44100.0f * scales.invRate;
    const float scale = scales.rateScale;
    scales.ladderTuning.setRateScale(scale);
    scales.svfDamping005.setRateScale(scale, kTalkboxDamping, 2.0f * std::sin(kSvfLimitDamping005));
    scales.svfDamping05.setRateScale(scale, 0.5f, kHarmonicCap);
    scales.svfDamping07.setRateScale(scale, 0.7f, 2.0f * std::sin(kSvfLimitDamping07));
    scales.svfDamping1.setRateScale(scale, 1.0f, 2.0f * std::sin(kSvfLimitDamping1));
    masterEffects.setSampleRate(sampleRate);
    // The ring delay between the amplifier and the strings: one 5 ms slice and
    // a sample at 44.1 kHz (221 samples), as long at other rates, where the
    // strings read between two samples of the ring for its fraction.
    // (bounded by the ring before it becomes an integer: at an absurd rate the
    // delay in samples would exceed any int)
    const float ringDelay = std::min(static_cast<float>(1 + static_cast<int>(0.005f * 44100.0f)) / scale,
                                     static_cast<float>(kFeedbackRingMask));
    const int ringWhole = std::max(static_cast<int>(ringDelay), 1);
    feedback.readFraction = std::max(ringDelay - static_cast<float>(ringWhole), 0.0f);
    feedback.writeIndex = (feedback.readIndex + ringWhole) & kFeedbackRingMask;
    // the zeros counted lie behind the old write index; a ring all silent stays so
    if (feedback.zerosWritten < kFeedbackRingSize) feedback.zerosWritten = 0;
    aheadReach = ringWhole;
    aheadStart = aheadEnd = 0;  // what was rendered ahead was for the old rate
}

void GuitarEngine::takeStarts() {
    if (!strings.takeStarted()) return;
    silentCalls = 0;
    sliceCounts = false;
    sliceOutputQuiet = false;
    effects.tremolo.restart();
    ampEffects.restartWah();
}

void GuitarEngine::noteOn(int note, float velocity, int detune) {
    playModes.noteOn(note, velocity, detune);
    takeStarts();
}

void GuitarEngine::noteOff(int note, float velocity) {
    playModes.noteOff(note, velocity);
    takeStarts();
}

void GuitarEngine::updateStringEnvelopes() {
    if (tailFrames > 0) {
        const int hold =
            static_cast<int>(kTailHoldSeconds * controls.sampleRate) + masterEffects.heldFrames(controls.effect());
        tail.heard(tailLoudest, tailFrames, hold);
        tailLoudest = 0.0f;
        tailFrames = 0;
    }
    if ((sliceCounts && sliceLoudness < kSilenceThreshold) || sliceOutputQuiet) silentCalls += 1;
    sliceCounts = false;
    sliceOutputQuiet = false;
    strings.endSlice();
    strings.updateEnvelopes();
    sliceBegun = false;
}

void GuitarEngine::startSlice() {
    takeStarts();
    playModes.followPlayMode();
    playModes.countRender();
    strings.beginSlice(feedback, playModes.glide(), silentCalls >= 4, rendered);
    sliceBegun = true;
    sliceCounts = controls.sustain() != 0;
    sliceLoudness = 0.0f;
    sliceOutputQuiet = sliceCounts;
}

void GuitarEngine::renderStrings(float* const* outputs, int offset, int frames) {
    if (!sliceBegun) startSlice();
    strings.render(outputs, offset, frames, feedback, playModes.glide());
    // the sum only grows: once it has reached the threshold the slice is not silent
    for (int n = offset; sliceCounts && n < offset + frames; ++n) {
        sliceLoudness += std::fabs(outputs[0][n]);
        if (!(sliceLoudness < kSilenceThreshold)) sliceCounts = false;
    }
}

void GuitarEngine::beginSlice(int frames) {
    sliceLeft = frames;
    aheadStart = aheadEnd = 0;
    renderAhead(frames);
}

void GuitarEngine::renderAhead(int wanted) {
    const int frames = std::clamp(sliceLeft > 0 ? sliceLeft : wanted, 1, kAheadFrames);
    if (!sliceBegun) startSlice();
    sliceLeft -= frames;
    aheadStart = 0;
    aheadEnd = frames;
    // No string sounds and the chain stands still: the slice is silence, as
    // the strings and the chain would give it. The strings read on in the
    // ring, which goes on with zeros.
    aheadSilent = !rendered.sounded && !tail.running() && !fading;
    if (aheadSilent) {
        feedback.readIndex = (feedback.readIndex + frames) & kFeedbackRingMask;
        feedback.writeSilence(frames);
        return;
    }
    std::fill(ahead[0], ahead[0] + frames, 0.0f);
    float* const channels[2] = {ahead[0], ahead[1]};
    for (int done = 0; done < frames;) {
        const int piece = std::min(frames - done, aheadReach);
        renderStrings(channels, done, piece);
        renderAmpAndEffects(channels, done, piece);
        done += piece;
    }
}

void GuitarEngine::render(float* const* outputs, int offset, int frames) {
    while (frames > 0) {
        if (aheadStart == aheadEnd) renderAhead(frames);
        const int n = std::min(frames, aheadEnd - aheadStart);
        if (!aheadSilent)
            for (int c = 0; c < 2; ++c) std::copy_n(ahead[c] + aheadStart, n, outputs[c] + offset);
        aheadStart += n;
        offset += n;
        frames -= n;
    }
}

void GuitarEngine::renderAmpAndEffects(float* const* outputs, int offset, int frames) {
    float* left = outputs[0];
    float* right = outputs[1];
    amp.designFilters();
    const int fx = controls.effect();
    // After the last string the amplifier and the effects ring on from
    // silence until their tail has died away; then they stand still.
    if (rendered.sounded) tail.wake();
    const bool running = tail.running();
    const bool ampEffect = running && fx >= kFxAmpPhaser && fx <= kFxAmpTalkbox;
    const bool masterEffect = running && fx >= kFxMstChorus;
    if (ampEffect) ampEffects.process(fx, left, right, offset, frames, rendered);
    if (running) {
        amp.process(left, right, offset, frames, feedback, rendered.loudestLevel);
        feedback.wrote();
    } else {
        feedback.writeSilence(frames);
    }
    if (masterEffect) masterEffects.process(fx, left, right, offset, frames);
    if (running && !rendered.sounded) {
        // heard once the slice is over: the chain stands still at a slice's
        // end, the same whatever stretches the host's blocks cut
        tailLoudest = std::max(tailLoudest, TailWatch::loudest(left + offset, right + offset, frames));
        tailFrames += frames;
    }

    // Only a part that ran in this call can have gone non-finite: the others
    // were checked after they last ran, and nothing else gives them values
    // that are not finite.
    if (!allFinite(left + offset, right + offset, frames) || (running && !amp.finite()) ||
        (ampEffect && !ampEffects.finite()) || ((ampEffect || masterEffect) && !effects.finite()) ||
        (masterEffect && !masterEffects.finite()))
        recoverFromNonFinite(left, right, offset, frames);
    // mostly over at the first sample
    for (int n = offset; sliceOutputQuiet && n < offset + frames; ++n)
        if (!(std::fabs(left[n]) < TailWatch::kQuiet && std::fabs(right[n]) < TailWatch::kQuiet)) sliceOutputQuiet = false;
    if (fading) applyFade(left + offset, right + offset, frames);
}

bool GuitarEngine::fadeOut() {
    if (fading) return true;
    if (idle()) return false;
    fading = true;
    fadeFrames = std::max(static_cast<int>(kFadeSeconds * controls.sampleRate), 1);
    fadeDone = 0;
    fadedEffect = controls.effect();
    return true;
}

// A straight line from the gain of 1 down to 0, which it reaches at the end
// of the fade and keeps until the program changes.
void GuitarEngine::applyFade(float* left, float* right, int frames) {
    const float step = 1.0f / static_cast<float>(fadeFrames);
    int done = fadeDone;
    for (int n = 0; n < frames; ++n) {
        done = std::min(done + 1, fadeFrames);
        const float gain = 1.0f - static_cast<float>(done) * step;
        left[n] *= gain;
        right[n] *= gain;
    }
    fadeDone = done;
}

void GuitarEngine::endFade() {
    if (!fading) return;
    fading = false;
    playModes.forgetKeys();
    strings.stopAll();
    amp.clearState();
    feedback.clear();
    ampEffects.clearState();
    effects.clearState();
    masterEffects.clearEffect(fadedEffect);
    tail.sleep();
    tailLoudest = 0.0f;
    tailFrames = 0;
}

// Whatever recirculates starts again from silence (the feedback ring too,
// which the resonator fills), and the span that carried the fault is silent.
void GuitarEngine::recoverFromNonFinite(float* left, float* right, int offset, int frames) {
    amp.clearState();
    feedback.clear();
    ampEffects.clearState();
    effects.clearState();
    masterEffects.clearState();
    if (!std::isfinite(rendered.loudestLevel)) rendered.loudestLevel = 0.0f;
    std::fill(left + offset, left + offset + frames, 0.0f);
    std::fill(right + offset, right + offset + frames, 0.0f);
}

void GuitarEngine::releaseAll() {
    strings.releaseAllSounding();
    playModes.forgetKeys();
}

void GuitarEngine::reset() {
    strings.releaseAllSounding();
    playModes.reset();
    strings.clearDelayLines();
    strings.takeStarted();  // a note before the reset does not wake the strings
    silentCalls = kSilentStart;
    sliceBegun = sliceCounts = false;  // what is left of the slice renders no string
    aheadStart = aheadEnd = 0;
    tail.sleep();  // the host stopped the sound: the amplifier and the effects stand still at once
    tailLoudest = 0.0f;
    tailFrames = 0;
}

}  // namespace zorvek
