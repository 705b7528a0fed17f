#include "string_bank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "angles.h"
#include "finite_state.h"
#include "rate_scaling.h"
#include "remembered.h"
#include "zorvek/resources/excitations.h"

namespace zorvek {

namespace {

constexpr float kPickupPattern[6] = {1.0f, 1.166f, 1.333f, 1.5f, 1.666f, 1.83319f};
constexpr float kAttackStep = 19.995396f;  // the attack completes within one slice
constexpr float kLowestNoteHz = 8.17575f;  // MIDI note 0
constexpr float kSemitonesPerOctave = 12.0f;
// The period is twice a note's standard one: a string sounds an octave below
// its note, as guitar parts are written.
constexpr float kOctavesBelow = 2.0f;
constexpr float kFretNoiseHz = 441.0f;
constexpr float kFretNoiseDecay = 0.9997f;  // per sample at 44.1 kHz
// A released string's age grows by its formant factor for every 44.1 kHz
// sample of time; it is no longer rendered from this age on, and is free for a
// new note from the second one.
constexpr float kSilentAge = 0.2f * 44100.0f;
constexpr float kStaleAge = 0.3f * 44100.0f;
constexpr float kStoppedAge = 1e9f;  // as long released as no string ever is: not rendered, free for a note
constexpr float kEntryStep = 1.0f / 32.0f;  // the entry ramp: 32 samples at 44.1 kHz, 0.7 ms
// What a run takes as the excitation of a string whose noise rests at zero
// (StringLoop::restingNoise()) where another string's excitation is taken.
constexpr float kRestingNoise[kLaneFrames] = {};

struct ExcitationChoice {
    int slot;
    float rateFactor;
    float gain;
};

float bassRate(int note) {
    if (note < 48) return 0.9f;
    if (note < 58) return 1.125f;
    if (note < 68) return 1.5f;
    return 1.95f;
}

// The recording, playback rate and level of a plug type for a note; plug 0
// ("Noise") uses none.
ExcitationChoice chooseExcitation(int plug, int note, float velocityLatch) {
    switch (plug) {
        case 1: {
            const int zone = note < 50 ? 0 : note < 60 ? 1 : note < 70 ? 2 : note < 80 ? 3 : 4;
            return {kSixString1Zone1 + zone, 1.0f, 0.125f};
        }
        case 2: {
            const int zone = note < 50 ? 0 : note < 60 ? 1 : note < 70 ? 2 : 3;
            return {kSixString2Zone1 + zone, 1.0f, zone < 2 ? 0.0833f : 0.125f};
        }
        case 3: {
            const float rate = note < 48   ? 0.78f
                               : note < 56 ? 0.975f
                               : note < 62 ? 1.3f
                               : note < 70 ? 1.69f
                               : note < 78 ? 2.21f
                                           : 2.86f;
            return {kSixString3, rate, 0.0416f};
        }
        case 4: {
            constexpr float gains[3] = {0.0526f, 0.0625f, 0.03125f};
            const int layer = choiceIndex(velocityLatch, 3);
            const float rate = bassRate(note) * (layer == 2 ? 2.0f : 1.0f);
            return {kSlapSoft + layer, rate, gains[layer]};
        }
        case 5:
            return {kEbass, bassRate(note), 0.125f};
        default:
            return {kFretless, bassRate(note), 0.0416f};
    }
}

// The string loop at the current rate: the loop lowpass's coefficient and the
// delay-line period.
struct LoopTuning {
    float coefficient;
    float period;
};

// How much a one-pole lowpass y = c·x + (1 − c)·y damps low frequencies: its
// power gain there is 1 − damping · ω².
double lowpassDamping(double c) { return (1.0 - c) / (c * c); }
// The lowpass with a given damping (none for a damping of 0 or less).
double lowpassWithDamping(double damping) {
    if (damping <= 0.0) return 1.0;
    const double p = ((2.0 * damping + 1.0) - std::sqrt(4.0 * damping + 1.0)) / (2.0 * damping);
    return 1.0 - p;
}
// Reading the loop between two samples, (1 − f) + f · z⁻¹, damps it too.
double interpolationDamping(double period) {
    const double fraction = period - std::floor(period);
    return fraction * (1.0 - fraction);
}
constexpr double kTwoPi = 2.0 * kPi;

// How long the loop lowpass delays a frequency of ω radians per sample, in
// samples (its phase delay): (1 − c) / c at the lowest, less above.
double lowpassPhaseDelay(double c, double omega) {
    const double keep = 1.0 - c;
    return std::atan2(keep * std::sin(omega), 1.0 - keep * std::cos(omega)) / omega;
}
// The same for reading the loop between two samples, (1 − f) + f · z⁻¹: f
// samples at the lowest.
double linearReadDelay(double fraction, double omega) {
    return std::atan2(fraction * std::sin(omega), 1.0 - fraction + fraction * std::cos(omega)) / omega;
}
// Where to read between two samples for a phase delay of `delay` samples at ω.
double linearReadFor(double delay, double omega) {
    const double whole = std::floor(delay);
    const double wanted = delay - whole;
    double fraction = wanted;
    // the delay grows with the fraction at very nearly one sample per sample
    for (int step = 0; step < 3; ++step) fraction += wanted - linearReadDelay(fraction, omega);
    return whole + std::clamp(fraction, 0.0, 1.0);
}

// The loop lowpass's coefficient and the period to read the loop at. At 44.1
// kHz the coefficient is the designed one. At other rates the loop is read
// between samples without damping it (see StringLoop), and the string is to
// lose as much per round trip, at each low frequency, as it does at 44.1 kHz,
// where the lowpass and the reading between two samples damp it together (a
// frequency is rateScale times as many radians per sample here). At every
// rate a round trip of the loop at the string's fundamental, sampleRate /
// naturalPeriod, is to take naturalPeriod samples: the lowpass's delay there
// is taken off the read, and at 44.1 kHz the read falls where reading between
// two samples delays the fundamental by the rest (the four-sample read of
// other rates delays it by its position).
LoopTuning tuneLoop(float naturalPeriod, float coefficientAt44k, float rateScale) {
    const double natural = static_cast<double>(naturalPeriod);
    double c = static_cast<double>(coefficientAt44k);
    if (rateScale != 1.0f) {
        const double scale = static_cast<double>(rateScale);
        const double wanted = (lowpassDamping(c) + interpolationDamping(natural * scale)) /
                              (scale * scale);
        c = lowpassWithDamping(wanted);
    }
    const double omega = std::min(kTwoPi / std::max(natural, 2.0), kTwoPi / 2.0);
    const double read = natural - lowpassPhaseDelay(c, omega);
    const bool readLinear = rateScale == 1.0f || read < 2.0;  // see StringLoop::readCubic
    const double period = readLinear ? linearReadFor(read, omega) : read;
    return {static_cast<float>(c), static_cast<float>(std::max(period, 1.0))};
}

// The string's tuning (tune()), as designed at 44.1 kHz.
// Low notes are damped more and excited more darkly: both lowpasses scale by
// noteScale, 1 at note 64, one thirty-second less per semitone below.
constexpr float kNoteScaleCentre = 64.0f;
constexpr float kNoteScalePerSemitone = 0.03125f;
constexpr float kDampingLeast = 0.03f, kDampingMost = 0.999f;  // range of the loop lowpass's coefficient
constexpr float kExcitationBrightness = 0.97f;
constexpr float kExcitationLeast = 0.03f;
// Low notes are excited louder: 1 + 16 · ((128 − note) / 128)².
constexpr float kBoostTop = 128.0f, kBoostPerSemitone = 0.0078125f, kBoostDepth = 16.0f;
// The modulation wheel at full raises the pitch by this factor.
constexpr float kWheelRaise = 0.1224f;
constexpr float kFeedbackDepth = 0.001f;  // of "Feedback"²
// "Damp" 0 keeps 1 of the loop each round trip, "Damp" 1 0.99.
constexpr float kLoopLossAtDamp = 0.01f, kLoopKeptAtDamp1 = 0.99f;
// "Formant" maps to N in 0.25..0.75, and N to a factor of 0.625..1..2.5 on
// the excitation's level, playback rate and a released string's ageing.
constexpr float kFormantSpan = 0.5f, kFormantLow = 0.25f, kFormantKnee = 0.5f;
constexpr float kFormantSlopeLow = 1.5f, kFormantSlopeHigh = 6.0f;
// "Slap level": the loop's clip level, (1 − 0.95 · slap)², and the output
// gain that makes up for it, 1 / (1 − 0.98 · slap).
constexpr float kSlapClipDepth = 0.95f, kSlapGainDepth = 0.98f;
// The "Harmonic" filter from 1 to 7 kHz.
constexpr float kHarmonicSpanHz = 6000.0f, kHarmonicLowestHz = 1000.0f;
// The pickup's near tap: ("Pickup pos" + 0.05) × spacing × 100 samples; the
// "Double" pickup's is that times the period / 500.
constexpr float kPickupPosOffset = 0.05f, kPickupTapSamples = 100.0f, kDoubleTapPerPeriod = 0.002f;
constexpr float kNoiseLevel = 0.125f;  // of the recording's level
// the excitation envelope moves from 0 to 1 in 5 ms
constexpr float kEnvelopeSeconds = 0.005f;
constexpr float kLongestPeriod = 1.0e9f;  // an integer can hold it

}  // namespace

StringBank::StringBank(const EngineControls& engineControls, const RateScales& rateScales)
    : controls(engineControls), scales(rateScales) {
    clearVoices();
    for (int j = 0; j < kStringCount; ++j) {
        StringLoop& loop = tunings[j].loop;
        loop.loopLine = linesOf(j);
        loop.pickupLine = loop.loopLine + kStringLineSize;
        loop.voice = j;
        silenceLoop(loop);
    }
    for (int k = 0; k < 128; ++k) pickupSpacing[k] = kPickupPattern[k % 6] * 44100.0f / 44100.0f;
    std::fill(std::begin(noExcitation), std::end(noExcitation), kAntiDenormal);
    std::fill(std::begin(noFade), std::end(noFade), 1.0f);
}

void StringBank::clearVoices() {
    for (auto& s : strings) s.clear();
}

void StringBank::clearDelayLines() { lines.clear(); }

void StringBank::clearLoopState(StringLoop& loop) {
    loop.env = loop.loopLowpass = loop.exciteLowpass = loop.samplePos = loop.entry = loop.releaseFade = 0.0f;
    loop.playing = true;
}

void StringBank::silenceLoop(StringLoop& loop) {
    clearLoopState(loop);
    loop.writeIndex = 0;
    loop.harmonic = StateVariableFilter{};
}

StringVoice* StringBank::firstSounding(int note) {
    for (auto& s : strings)
        if (s.sounding() && s.noteNumber() == note) return &s;
    return nullptr;
}

void StringBank::releaseVoice(StringVoice& s) {
    if (s.gate != 0.0f) tunings[&s - strings].loop.releaseFade = 1.0f;
    s.keyHeld = false;
    s.gate = 0.0f;
    s.rampState = kRampRelease;
    s.rampStartLevel = s.rampLevel;
    s.rampPhase = 0.0f;
}

void StringBank::release(int note, bool honourSustain) {
    if (note < 0 || note > 127) return;
    StringVoice* s = firstSounding(note);
    if (!s) return;
    s->keyHeld = false;
    if (controls.sustain() != 0 && honourSustain) return;
    releaseVoice(*s);
}

void StringBank::releaseAllSounding() {
    for (auto& s : strings) {
        const int n = s.noteNumber();
        if (n < 0 || n > 127) continue;
        if (StringVoice* playing = firstSounding(n)) releaseVoice(*playing);
    }
}

void StringBank::stopAll() {
    for (auto& s : strings) {
        if (s.sounding()) releaseVoice(s);
        s.keyHeld = false;
        s.releaseAge = kStoppedAge;
    }
}

StringVoice& StringBank::allocate(int note) {
    const float wanted = static_cast<float>(note);
    for (auto& s : strings)
        if (s.note == wanted) return s;
    for (auto& s : strings)
        if (s.releaseAge >= kStaleAge) return s;
    for (auto& s : strings)
        if (s.gate < 0.5f) return s;
    StringVoice* oldest = &strings[0];
    for (auto& s : strings)
        if (s.renderCount > oldest->renderCount) oldest = &s;
    return *oldest;
}

void StringBank::start(int note, float velocity, int detune, int startDelay) {
    if (note < 0 || note > 127) return;
    StringVoice& s = allocate(note);
    s.gate = 1.0f;
    s.keyHeld = true;
    s.note = static_cast<float>(note);
    s.rampState = kRampAttack;
    s.rampLevel = 0.0f;
    s.rampPhase = 0.0f;
    clearLoopState(tunings[&s - strings].loop);
    s.detuneCents = static_cast<int8_t>(static_cast<uint8_t>(detune & 0xFF));
    s.velocity = velocity;
    s.releaseAge = -1.0f;
    s.renderCount = 0;
    s.startDelay = std::max(startDelay, 0);
    started = true;
}

void StringBank::updateEnvelopes() {
    const float a = (1.0f - (controls.param(kFormant) * 0.5f + 0.25f)) * 0.89226997f + 0.10773f;
    const float decayStep = 20.0f / (800.0f * a * a * a);
    const float releaseStep = 20.0f / (800.0f * decayStep * decayStep * decayStep);
    for (auto& s : strings) {
        if (s.rampState == kRampOff) continue;
        if (s.startDelay > 0) {
            --s.startDelay;
            continue;
        }
        switch (s.rampState) {
            case kRampAttack:
                s.rampPhase += kAttackStep;
                if (s.rampPhase >= 1.0f) {
                    s.rampState = kRampDecay;
                    s.rampPhase = 0.0f;
                    s.rampLevel = 1.0f;
                } else {
                    s.rampLevel = s.rampPhase;
                }
                break;
            case kRampDecay:
                s.rampPhase += decayStep;
                if (s.rampPhase >= 1.0f) {
                    s.rampState = kRampSilent;
                    s.rampPhase = 0.0f;
                    s.rampLevel = 0.0f;
                } else {
                    s.rampLevel = 1.0f - s.rampPhase;
                }
                break;
            case kRampSilent:
                s.rampLevel = 0.0f;
                break;
            default:  // release
                s.rampPhase += releaseStep;
                if (s.rampPhase >= 1.0f) {
                    s.rampState = kRampOff;
                    s.rampLevel = 0.0f;
                } else {
                    s.rampLevel = (1.0f - s.rampPhase) * s.rampStartLevel;
                }
                break;
        }
        s.noiseTarget = s.rampLevel;
    }
}

void StringBank::beginSlice(const FeedbackRing& feedback, const Glide& glide, bool silenced,
                            StringsRendered& rendered) {
    rendered.sounded = false;
    rendered.loudestLevel = 0.0f;

    const int32_t sustainWord = controls.sustain();
    if (sustainWord != previousSustainWord) {
        previousSustainWord = sustainWord;
        if (sustainWord == 0) {
            for (auto& s : strings) {
                const int n = s.noteNumber();
                if (s.keyHeld || n < 0 || n > 127) continue;
                if (StringVoice* playing = firstSounding(n)) releaseVoice(*playing);
            }
        }
    }

    for (auto& s : strings) {
        if (!s.sounding()) continue;
        if (s.releaseAge >= kSilentAge || silenced) {
            if (StringVoice* playing = firstSounding(s.noteNumber())) releaseVoice(*playing);
            if (sustainWord != 0) s.releaseAge = 1e9f;
        }
    }

    sliceCount = 0;
    if (silenced) return;
    const CallControls call = takeCallControls();
    // each string renders in its tuning's copy of the loop
    for (int j = 0; j < kStringCount; ++j)
        if (prepare(j, glide, call, rendered)) {
            sliceLoops[sliceCount] = &tunings[j].loop;
            sliceLoops[sliceCount++]->ringFraction = feedback.readFraction;
        }
    rendered.glidePitch = glidePitchValue;
}

void StringBank::render(float* const* outputs, int offset, int frames, FeedbackRing& feedback, const Glide& glide) {
    const int readStart = feedback.readIndex;
    if (sliceCount > 0) {
        float* out = outputs[0] + offset;
        float agesBefore[kStringCount];
        for (int k = 0; k < sliceCount; ++k) agesBefore[k] = sliceLoops[k]->releaseAge;
        FretNoise fret{fretNoiseLevel, fretNoisePhase};
        renderAll(sliceLoops, sliceCount, out, frames, feedback.samples, readStart, fret);
        fretNoiseLevel = fret.level;
        fretNoisePhase = fret.phase;
        // A released string's age grows by a step per sample, and a smaller
        // step at a higher rate loses more to rounding toward zero: at 192 kHz
        // a string would stop a slice later than at 44.1 kHz, its line then
        // holding another part of its wave for the next note to ring on. Away
        // from 44.1 kHz the age moves by the whole stretch at once.
        const bool ageByStretch = scales.rateScale != 1.0f;
        int kept = 0;
        for (int k = 0; k < sliceCount; ++k) {
            StringLoop& loop = *sliceLoops[k];
            if (ageByStretch && loop.released) loop.releaseAge = agesBefore[k] + static_cast<float>(frames) * loop.ageStep;
            strings[loop.voice].releaseAge = loop.releaseAge;
            if (voiceFinite(loop.voice))
                sliceLoops[kept++] = &loop;
            else
                silenceVoice(loop.voice);  // and it renders no more in this slice
        }
        sliceCount = kept;
    }
    if (!allFinite({fretNoisePhase, fretNoiseLevel, glidePitchValue})) {
        fretNoisePhase = fretNoiseLevel = 0.0f;
        glidePitchValue = static_cast<float>(glide.target);
    }
    feedback.readIndex = (readStart + frames) & kFeedbackRingMask;
    std::copy(outputs[0] + offset, outputs[0] + offset + frames, outputs[1] + offset);
}

void StringBank::endSlice() {
    for (int k = 0; k < sliceCount; ++k) {
        StringLoop& loop = *sliceLoops[k];
        // the excitation ends with the recording (a string plucked again since has a new one)
        if (!loop.playing) strings[loop.voice].rampState = kRampOff;
    }
    sliceCount = 0;
}

StringBank::CallControls StringBank::takeCallControls() {
    const float fretLevel = controls.param(kFretLevel);
    const float inputs[kSharedInputs] = {
        controls.param(kPlugType),  controls.param(kPickupType), controls.param(kPickupPos),
        controls.param(kFormant),   controls.param(kSlapLevel),  fretLevel,
        controls.param(kHarmonic),  controls.param(kDamp),       controls.param(kVelVScale),
        controls.param(kVelDScale), controls.param(kFeedback),   controls.bendRatio,
        controls.modWheel,          controls.sampleRate,         scales.invRate,
        scales.rateScale,
    };
    if (!sameBits(inputs, sharedInputs)) {
        std::memcpy(sharedInputs, inputs, sizeof inputs);
        sharedGeneration += 1;
    }
    const bool wheelGlides = controls.modWheel != sliceWheel && controls.bendRatio == sliceBend;
    sliceWheel = controls.modWheel;
    sliceBend = controls.bendRatio;
    const float glideFrames = std::max(std::floor(controls.sampleRate * kEnvelopeSeconds), 1.0f);
    return {controls.playMode(), controls.plugType(), fretLevel, sharedGeneration, wheelGlides, glideFrames};
}

// Inline in the render's loop over the strings: what the strings of a call
// share, and what they hand on, then stay in registers.
[[gnu::always_inline]] inline bool StringBank::prepare(int j, const Glide& glide, const CallControls& call,
                                                       StringsRendered& rendered) {
    StringVoice& s = strings[j];
    s.renderCount += 1;
    if (s.startDelay != 0 || s.releaseAge >= kSilentAge) return false;

    rendered.sounded = true;
    if (s.gate > 0.5f) rendered.loudestLevel = s.velocity * 1.5f;
    rendered.loudestLevel = std::min(rendered.loudestLevel, 1.0f);

    const float fretLevel = call.fretLevel;
    if (controls.bendRatio != previousBendRatio) {
        previousBendRatio = controls.bendRatio;
        fretNoiseLevel = (1.0f - fretLevel) * 0.05f + fretLevel * s.velocity * 0.08f;
    }
    if (call.playMode >= kModeSoloFixed)
        glidePitchValue = moveToward(glidePitchValue, static_cast<float>(glide.target), glide.step);
    else
        glidePitchValue = s.note;
    if (s.gate > 0.5f) s.velocityLatch = s.velocity;

    // The values of the call, computed again only when one of their inputs has changed.
    Tuning& t = tunings[j];
    const float inputs[Tuning::kInputs] = {glidePitchValue, s.note, s.velocity, s.velocityLatch,
                                           static_cast<float>(s.detuneCents)};
    // where the loop is read now, and whether the string goes on from the
    // slice before with the same note
    const float readingAt = t.loop.periodStep != 0.0f ? t.loop.glidingPeriod : t.loop.period;
    const bool goesOn = t.valid && s.renderCount > 1 && t.inputs[1] == s.note;
    if (!keeping || !t.valid || t.generation != call.generation || !sameBits(inputs, t.inputs)) {
        std::memcpy(t.inputs, inputs, sizeof inputs);
        t.generation = call.generation;
        t.valid = true;
        tune(s, t);
    }
    glidePeriod(t.loop, call.wheelGlides && goesOn, readingAt, call.glideFrames);
    // The call's values go into the tuning's loop, over those of the last
    // call, beside the running state it keeps; tune() writes only the tuned
    // values.
    StringLoop& v = t.loop;
    const float level = v.level, ageStep = v.ageStep;

    const int plug = call.plug;
    if (plug != kPlugNoise) {
        s.sampleSlot = static_cast<uint8_t>(t.slot);
        s.sampleRateFactor = t.rateFactor;
        s.sampleGain = t.gain;
    }
    v.sampleAmp = level * s.sampleGain * v.env * (1.0f / 32768.0f);
    v.sampleInc = ageStep * s.sampleRateFactor;
    // A note's first call runs through the recording unheard (its level is
    // that of the envelope at the call's start, zero); the next comes in
    // where the recording has got to, in the middle of its waveform, and
    // rises from zero over a short ramp instead of with a step.
    v.entryStep = v.env == 0.0f ? 0.0f : kEntryStep * scales.rateScale;
    v.target = plug != 0 ? 1.0f : s.noiseTarget;
    v.excitation = s.rampState == kRampOff ? Excitation::None
                   : plug != 0             ? Excitation::Recording
                                           : Excitation::Noise;
    v.released = s.gate < 0.5f;
    v.releaseAge = s.releaseAge;
    v.playing = true;
    return true;
}

void StringBank::tune(const StringVoice& s, Tuning& t) {
    StringLoop& v = t.loop;
    const float sampleRate = controls.sampleRate;
    const int plug = controls.plugType();
    const int note = std::clamp(s.noteNumber(), 0, 127);
    const float noteScale = (s.note - kNoteScaleCentre) * kNoteScalePerSemitone + 1.0f;
    const float vel = s.velocity;
    const float velCurve = 1.0f + 3.0f * (vel - 1.0f) / (2.0f * (1.0f - vel) + 1.0f);

    const float damp = controls.param(kDamp);
    const float velDScale = controls.param(kVelDScale);
    const float velVScale = controls.param(kVelVScale);
    const float dampingBase = ((1.0f - damp) * (1.0f - velDScale) + velDScale * velCurve) * noteScale;
    const float highBoost = (kBoostTop - s.note) * kBoostPerSemitone;
    const float boost = highBoost * highBoost * kBoostDepth + 1.0f;
    const float fretLevel = controls.param(kFretLevel);
    const int detune = std::max<int>(s.detuneCents, -127);
    const float noteHz = kLowestNoteHz * std::pow(2.0f, glidePitchValue / kSemitonesPerOctave);
    const float naturalPeriod =
        kOctavesBelow * sampleRate / (noteHz * controls.bendRatio * (1.0f + kWheelRaise * controls.modWheel)) *
        cents.ratio(detune);
    const LoopTuning loop =
        tuneLoop(naturalPeriod, std::clamp(dampingBase, kDampingLeast, kDampingMost), scales.rateScale);
    const float loopCoeff = loop.coefficient;
    const float period = loop.period;
    // At 44.1 kHz the loop is read between two samples, as designed, damping
    // it a little; at other rates that damping is the lowpass's (tuneLoop).
    v.readCubic = scales.rateScale != 1.0f && static_cast<int>(std::min(period, kLongestPeriod)) >= 2;
    v.period = period;
    v.periodStep = 0.0f;
    v.readAt(period);

    v.excitationLowpass = lowpassAtRate(
        std::clamp((velVScale * velVScale * s.velocityLatch * s.velocityLatch + 1.0f - velVScale) *
                       kExcitationBrightness * noteScale,
                   kExcitationLeast, 1.0f),
        scales.rateScale);

    const float feedback = controls.param(kFeedback);
    v.fbGain = feedback * feedback * kFeedbackDepth;
    v.loopGain = (1.0f - damp) * kLoopLossAtDamp + kLoopKeptAtDamp1;
    v.loopCoeff = loopCoeff;
    v.loopKeep = 1.0f - loopCoeff;

    const float formant = controls.param(kFormant) * kFormantSpan + kFormantLow;
    const float formantFactor = formant < kFormantKnee ? formant * kFormantSlopeLow + kFormantLow
                                                     : (formant - kFormantKnee) * kFormantSlopeHigh + 1.0f;
    v.ageStep = formantFactor * scales.rateScale;
    const float velGain = velVScale * s.velocity + 1.0f - velVScale;
    v.fretVelGain = velGain;
    v.fretLevel = fretLevel;
    v.fretStep = kFretNoiseHz * scales.invRate;
    v.fretDecay = poleAtRate(kFretNoiseDecay, scales.rateScale);

    const float slap = controls.param(kSlapLevel);
    const float clipRoot = 1.0f - slap * kSlapClipDepth;
    v.clip = clipRoot * clipRoot;
    v.outputGain = 1.0f / (1.0f - slap * kSlapGainDepth + kAntiDenormal);

    const SvfTuning::Setting harmonicSetting = scales.svfDamping05.at(std::min(
        svfCoefficient(
            (controls.param(kHarmonic) * kHarmonicSpanHz + kHarmonicLowestHz) * scales.designInvRate * kDesignPi,
            kSvfLimitDamping05),
        kHarmonicCap));
    v.harmonicFreq = harmonicSetting.frequency;
    v.harmonicDamping = harmonicSetting.damping;

    // The taps are placed in 44.1 kHz samples, as designed, and read as long
    // ago at other rates (between two samples when that falls there). Their
    // gains are 1 and −1 or both 0, nothing else: the steady runs add and
    // take away the taps instead of multiplying (SteadyRun::pickup).
    const int tapOffset =
        static_cast<int>((controls.param(kPickupPos) + kPickupPosOffset) * pickupSpacing[note] * kPickupTapSamples);
    int nearTapAt44k = 0;
    int farTapAt44k = 0;
    v.nearGain = v.farGain = 0.0f;
    switch (controls.pickupType()) {
        case kPickupSingle:
            nearTapAt44k = tapOffset;
            farTapAt44k = 2 * tapOffset;
            v.nearGain = -1.0f;
            v.farGain = 1.0f;
            break;
        case kPickupDouble:
            nearTapAt44k = static_cast<int>(std::min(
                static_cast<float>(tapOffset) * (naturalPeriod * scales.rateScale) * kDoubleTapPerPeriod, kLongestPeriod));
            farTapAt44k = 2 * (nearTapAt44k & kStringLineMask);
            v.nearGain = -1.0f;
            v.farGain = 1.0f;
            break;
        default:
            break;
    }
    v.nearTap = LineTap(static_cast<float>(nearTapAt44k) / scales.rateScale);
    v.farTap = LineTap(static_cast<float>(farTapAt44k) / scales.rateScale);

    v.samples = nullptr;
    v.lastSamplePos = 0.0f;
    t.slot = 0;
    t.rateFactor = t.gain = 0.0f;
    if (plug != kPlugNoise) {
        const ExcitationChoice choice = chooseExcitation(plug, note, s.velocityLatch);
        t.slot = choice.slot;
        t.rateFactor = choice.rateFactor;
        t.gain = choice.gain;
        const Recording& recording = excitation(choice.slot);
        v.samples = recording.samples;
        v.lastSamplePos = static_cast<float>(recording.count - 1);
    }
    v.level = velGain * formantFactor * boost;
    v.noiseLevel = v.level * kNoiseLevel;
    v.rateScale = scales.rateScale;
    v.ringFraction = 0.0f;  // set for the call
    v.envStep = 1.0f / (kEnvelopeSeconds * sampleRate);
    v.tunedRun = v.longestRun = v.runLimit();
}

// A period that the wheel moved glides there over the slice from where the
// loop was read, sample by sample (a step would tick at every slice); the
// runs of the slice reach no further than the shorter period allows. One
// that did not move is read where it was tuned.
void StringBank::glidePeriod(StringLoop& v, bool glides, float from, float frames) {
    if (glides && from != v.period) {
        v.glidingPeriod = from;
        v.periodStep = (v.period - from) / frames;
        v.readAt(from);
        v.longestRun = std::min(v.tunedRun, v.runLimit());
        return;
    }
    v.longestRun = v.tunedRun;
    if (v.periodStep == 0.0f) return;
    v.periodStep = 0.0f;  // a glide that rounding left a little short of its end
    v.readAt(v.period);
}

bool StringBank::voiceFinite(int j) const {
    const StringLoop& v = tunings[j].loop;
    return allFinite({v.loopLowpass, v.exciteLowpass, v.env, v.samplePos, strings[j].releaseAge, v.harmonic.low,
                      v.harmonic.band, v.harmonic.high});
}

void StringBank::silenceVoice(int j) {
    strings[j].clear();
    silenceLoop(tunings[j].loop);
    tunings[j].valid = false;
    float* line = linesOf(j);
    std::fill(line, line + 2 * kStringLineSize, 0.0f);
}

namespace {

// Calls body with a flag of the call as a constant (std::true_type or
// std::false_type), for the loop templates that fix it at compile time.
template <class Body>
void withFlag(bool flag, Body&& body) {
    if (flag)
        body(std::true_type{});
    else
        body(std::false_type{});
}

// The same with the string's excitation.
template <class Body>
void withExcitation(Excitation excitation, Body&& body) {
    switch (excitation) {
        case Excitation::None:
            body(std::integral_constant<Excitation, Excitation::None>{});
            break;
        case Excitation::Recording:
            body(std::integral_constant<Excitation, Excitation::Recording>{});
            break;
        case Excitation::Noise:
            body(std::integral_constant<Excitation, Excitation::Noise>{});
            break;
    }
}

// One run of K strings in one loop, their excitation and release fixed, each
// on its own copy in locals (the line stores cannot touch them): the lanes'
// inputs, the k-th string's in lane firstLane + k.
template <int K, Excitation kExcitation, bool kReleased, bool kFretNoise, bool kDesignRate>
void feedStrings(StringLoop* const* loops, FretNoise* frets, int frames, const float* __restrict ring, int readStart,
                 LaneBuffers& lanes, int firstLane, float (*__restrict picked)[kLaneFrames]) {
    StringLoop v[K];
    FretNoise buzz[K];
    for (int k = 0; k < K; ++k) {
        v[k] = *loops[k];
        v[k].runStart = v[k].writeIndex;
        buzz[k] = frets[k];
    }
    float(*__restrict scaled)[kLaneFrames] = lanes.scaled + firstLane;
    int readIndex = readStart;
    for (int n = 0; n < frames; ++n) {
#pragma GCC unroll 2
        for (int k = 0; k < K; ++k)
            v[k].template feed<kExcitation, kReleased, kFretNoise, kDesignRate>(ring, readIndex, buzz[k],
                                                                              &scaled[k][n], &picked[k][n]);
        readIndex = (readIndex + 1) & kFeedbackRingMask;
    }
    float(*__restrict harmonic)[kLaneFrames] = lanes.harmonic + firstLane;
    for (int n = 0; n < frames; ++n)
#pragma GCC unroll 2
        for (int k = 0; k < K; ++k) harmonic[k][n] = v[k].template pickup<kDesignRate>(n, picked[k][n]);
    for (int k = 0; k < K; ++k) {
        *loops[k] = v[k];
        frets[k] = buzz[k];
    }
}

// One run of K strings of a kind (alike()) in one loop.
template <int K>
void feedGroup(StringLoop* const* loops, FretNoise* frets, int frames, const float* ring, int readStart,
               LaneBuffers& lanes, int firstLane, float (*picked)[kLaneFrames], bool buzzing, bool designRate) {
    withExcitation(loops[0]->excitation, [&](auto kind) {
        withFlag(loops[0]->released, [&](auto released) {
            withFlag(buzzing, [&](auto fretNoise) {
                withFlag(designRate, [&](auto atDesignRate) {
                    feedStrings<K, decltype(kind)::value, decltype(released)::value, decltype(fretNoise)::value,
                                decltype(atDesignRate)::value>(loops, frets, frames, ring, readStart, lanes, firstLane,
                                                               picked);
                });
            });
        });
    });
}

// Which of a run's rows of excitation and fade a string takes: an excited
// string the excitation, a released one the fade.
void takeRows(const StringLoop& loop, bool buzzing, float* excitation, float* fade, SteadyRun& run) {
    if (loop.excitation != Excitation::None || buzzing) run.excitation = excitation;
    if (loop.released) run.fade = fade;
}

// A run's excitation and fade, computed sample by sample for a run of an
// excited or released string at 44.1 kHz.
void exciteAtDesignRate(StringLoop& loop, FretNoise& fret, bool buzzing, int frames, float* excitation, float* fade,
                        SteadyRun& run) {
    withExcitation(loop.excitation, [&](auto kind) {
        withFlag(loop.released, [&](auto released) {
            withFlag(buzzing, [&](auto fretNoise) {
                loop.exciteRun<decltype(kind)::value, decltype(released)::value, decltype(fretNoise)::value>(
                    frames, fret, excitation, fade);
            });
        });
    });
    takeRows(loop, buzzing, excitation, fade, run);
}

// A run of a string whose noise rests at zero (StringLoop::restingNoise())
// takes a constant zero as every sample's excitation and no rows; true for
// such a run, set up so.
bool restAtDesignRate(const StringLoop& loop, bool buzzing, SteadyRun& run) {
    if (buzzing || !loop.restingNoise()) return false;
    run.g = 0.0f;  // the excitation of every sample
    run.direct = run.g * loop.fretLevel;
    return true;
}

// Which rows a run set up by beginAtDesignRate() takes (takeRows()).
struct RowsTaken {
    bool excitation, fade;
};

// Sets up one run of a string at 44.1 kHz that fits its steadyReach(), its
// excitation and fade computed first. Inline: a held string, the most
// common, needs no more than the run's values. The rows it takes are
// returned, not read back from the run just after it stored them.
[[gnu::always_inline]] inline RowsTaken beginAtDesignRate(StringLoop& loop, FretNoise& fret, bool buzzing, int frames,
                                                          const float* ring, int readIndex, float* excitation,
                                                          float* fade, SteadyRun& run) {
    loop.startSteady(ring, readIndex, run);
    if (restAtDesignRate(loop, buzzing, run)) return {false, false};
    const RowsTaken rows{loop.excitation != Excitation::None || buzzing, loop.released};
    if (rows.excitation || rows.fade) exciteAtDesignRate(loop, fret, buzzing, frames, excitation, fade, run);
    return rows;
}

// One run of a string that fits its steadyReach() into its lanes' inputs,
// four or eight samples at a time; `between` away from 44.1 kHz, where the
// loop, the ring and the taps are read between samples (four at a time).
void feedSteadyRun(StringLoop& loop, FretNoise& fret, bool buzzing, int frames, const float* ring, int readIndex,
                   float* scaled, float* harmonic, float* excitation, float* fade, bool wide, bool between) {
    SteadyRun run;
    const RowsTaken rows = beginAtDesignRate(loop, fret, buzzing, frames, ring, readIndex, excitation, fade, run);
    withFlag(rows.excitation, [&](auto excited) {
        withFlag(rows.fade, [&](auto released) {
            withFlag(between, [&](auto readBetween) {
                feedRun<decltype(excited)::value, decltype(released)::value, decltype(readBetween)::value>(
                    run, frames, scaled, harmonic, wide);
            });
        });
    });
    loop.endSteady(frames);
}

// A run of one string alone at 44.1 kHz (set up by startSteady()): its
// excitation and its inputs computed four samples at a time in the lanes'
// own loop, the last samples into lane 0's buffers for StringLanes::run().
template <Excitation kExcitation, bool kReleased, bool kFretNoise, bool kBetween>
void renderAlone(StringLanes& lanes, StringLoop& loop, const SteadyRun& run, FretNoise& fret, int frames,
                 float* lowpassTo, float* out, LaneBuffers& buffers, float* excitation, float* fade) {
    constexpr bool kExcited = kExcitation != Excitation::None || kFretNoise;
    StringLoop v = loop;  // in locals: the stores cannot touch it
    FretNoise buzz = fret;
    const int whole = frames & ~3;
    lanes.runOne(lowpassTo, out, whole, [&](int n, __m128& scaledIn, __m128& harmonicIn) {
        if constexpr (kExcited || kReleased)
            v.template exciteRun<kExcitation, kReleased, kFretNoise>(4, buzz, excitation + n, fade + n);
        run.four<kExcited, kReleased, kBetween>(n, scaledIn, harmonicIn);
    });
    if constexpr (kExcited || kReleased)
        v.template exciteRun<kExcitation, kReleased, kFretNoise>(frames - whole, buzz, excitation + whole,
                                                                 fade + whole);
    for (int n = whole; n < frames; ++n)
        run.one<kExcited, kReleased, kBetween>(n, buffers.scaled[0][n], buffers.harmonic[0][n]);
    v.endSteady(frames);
    loop = v;
    fret = buzz;
}

void renderAlone(StringLanes& lanes, StringLoop& loop, const SteadyRun& run, FretNoise& fret, bool buzzing,
                 bool resting, bool between, int frames, float* lowpassTo, float* out, LaneBuffers& buffers,
                 float* excitation, float* fade) {
    withExcitation(resting ? Excitation::None : loop.excitation, [&](auto kind) {
        withFlag(loop.released, [&](auto released) {
            withFlag(buzzing, [&](auto fretNoise) {
                withFlag(between, [&](auto readBetween) {
                    renderAlone<decltype(kind)::value, decltype(released)::value, decltype(fretNoise)::value,
                                decltype(readBetween)::value>(lanes, loop, run, fret, frames, lowpassTo, out, buffers,
                                                              excitation, fade);
                });
            });
        });
    });
}

// A run of several strings, each set up by beginAtDesignRate(): their
// inputs computed eight or four samples at a time in the lanes' own loop
// (StringLanes::runSideBySide()), the last samples one by one into the
// lanes' buffers for StringLanes::run(); `between` away from 44.1 kHz.
template <int kVectors, bool kExcited, bool kReleased, bool kBetween>
void renderSideBySide(StringLanes& lanes, SteadyRun* runs, int count, int frames, float* const* lowpassTo,
                      float* out, LaneBuffers& buffers) {
    const int whole = lanes.runSideBySide<kExcited, kReleased, kBetween>(runs, count, frames, lowpassTo, out);
    for (int k = 0; k < count; ++k)
        for (int n = whole; n < frames; ++n)
            runs[k].one<kExcited, kReleased, kBetween>(n, buffers.scaled[k][n], buffers.harmonic[k][n]);
    if (whole < frames) lanes.run<kVectors>(buffers, lowpassTo, out, count, frames, whole);
}

template <int kVectors>
void renderSideBySide(StringLanes& lanes, SteadyRun* runs, int count, int frames, float* const* lowpassTo,
                      float* out, LaneBuffers& buffers, bool excited, bool released, bool between) {
    withFlag(excited, [&](auto takesExcitation) {
        withFlag(released, [&](auto takesFade) {
            withFlag(between, [&](auto readBetween) {
                renderSideBySide<kVectors, decltype(takesExcitation)::value, decltype(takesFade)::value,
                                 decltype(readBetween)::value>(lanes, runs, count, frames, lowpassTo, out, buffers);
            });
        });
    });
}

bool alike(const StringLoop& a, const StringLoop& b) {
    return a.excitation == b.excitation && a.released == b.released;
}

// The fret buzz after `frames` samples of one string, as its excitation
// moves it on.
FretNoise buzzAfter(FretNoise fret, const StringLoop& loop, int frames) {
    for (int n = 0; n < frames && fret.level > 0.005f; ++n) {
        fret.phase += loop.fretStep;
        fret.phase -= static_cast<float>(static_cast<int>(fret.phase));
        fret.level *= loop.fretDecay;
    }
    return fret;
}

}  // namespace

// The buzz and the noise of a call, passed on from string to string: the
// strings sound as if rendered one after another over the whole call, each
// taking them on where the one before it leaves them after the call. Fixed
// here in advance, so that the strings can run side by side.
void StringBank::handOnExcitations(StringLoop* const* loops, int count, int frames, bool designRate,
                                   FretNoise& fret, FretNoise* frets) {
    const bool buzzing = fret.level > 0.005f;
    for (int k = 0; k < count; ++k) {
        frets[k] = fret;
        if (buzzing && k + 1 < count) fret = buzzAfter(fret, *loops[k], frames);
    }
    if (designRate) {
        // a value a sample; moved on as one word: copying the whole noise
        // just after a step stored part of it would wait for that store
        const NoiseGenerator::Jump call = NoiseGenerator::jump(static_cast<uint32_t>(frames));
        uint32_t position = noise.drawPosition();
        for (int k = 0; k < count; ++k) {
            if (loops[k]->excitation != Excitation::Noise) continue;
            loops[k]->noise = noise;
            loops[k]->noise.moveDrawsTo(position);
            position = NoiseGenerator::skipped(position, call);
        }
        noise.moveDrawsTo(position);
    } else {
        ResampledNoise drawn = noise;
        noiseSteps.follow(scales.rateScale);
        for (int k = 0; k < count; ++k) {
            if (loops[k]->excitation != Excitation::Noise) continue;
            loops[k]->noise = drawn;
            drawn.skip(frames, loops[k]->rateScale, &noiseSteps);
        }
        noise = drawn;
    }
}

void StringBank::loadLanes(StringLoop* const* loops, int count) {
    for (int k = 0; k < count; ++k)
        lanes.load(k, loops[k]->loopKeep, loops[k]->loopLowpass, loops[k]->harmonic, loops[k]->harmonicFreq,
                   loops[k]->harmonicDamping, loops[k]->outputGain);
    // Lanes that no string uses in this call run on zeros, which keep them at
    // zero: only those that a string used in the last call are cleared.
    for (int k = count; k < filledLanes; ++k) {
        lanes.load(k, 0.0f, 0.0f, StateVariableFilter{}, 0.0f, 0.0f, 0.0f);
        std::fill(laneBuffers.scaled[k], laneBuffers.scaled[k] + kLaneFrames, 0.0f);
        std::fill(laneBuffers.harmonic[k], laneBuffers.harmonic[k] + kLaneFrames, 0.0f);
    }
    filledLanes = count;
}

StringBank::Strategy StringBank::chooseStrategy(StringLoop* const* loops, int count, bool designRate) const {
    bool gliding = false;  // the runs four or eight at a time read at one period
    bool between = true;   // away from 44.1 kHz they read through four samples
    for (int k = 0; k < count; ++k) {
        gliding = gliding || loops[k]->periodStep != 0.0f;
        between = between && loops[k]->readCubic;
    }
    if (!pairing || gliding) return Strategy::SampleBySample;
    if (!designRate && !between) return Strategy::SampleBySample;
    if (count == 1) return Strategy::Alone;
    return wide ? Strategy::SideBySide : Strategy::SteadyOneByOne;
}

void StringBank::renderAll(StringLoop* const* loops, int count, float* out, int frames, const float* ring,
                           int readStart, FretNoise& fret) {
    const bool designRate = scales.rateScale == 1.0f;
    const bool buzzing = fret.level > 0.005f;
    FretNoise frets[kStringCount];
    handOnExcitations(loops, count, frames, designRate, fret, frets);
    loadLanes(loops, count);

    // At 44.1 kHz the strings run four or eight samples at a time, in runs
    // that end where one of their indices wraps; otherwise (or when asked to
    // render as plainly as it is stated) sample by sample.
    const Strategy strategy = chooseStrategy(loops, count, designRate);
    const StringsCall call{loops, count, frets, buzzing, designRate, ring};
    int limit = kLaneFrames;
    for (int k = 0; k < count; ++k) limit = std::min(limit, loops[k]->longestRun);
    for (int start = 0; start < frames;) {
        RunSpan span;
        span.readIndex = (readStart + start) & kFeedbackRingMask;
        span.frames = std::min(limit, frames - start);
        Strategy runStrategy = strategy;
        if (strategy != Strategy::SampleBySample) {
            for (int k = 0; k < count; ++k) span.frames = std::min(span.frames, loops[k]->steadyReach(span.readIndex));
            if (span.frames == 0) {  // read between the ring's first sample and its last: one sample by itself
                span.frames = 1;
                runStrategy = Strategy::SampleBySample;
            }
        }
        for (int k = 0; k < kLaneCount; ++k)
            span.lowpassTo[k] =
                k < count ? loops[k]->lowpassTo(span.frames, laneBuffers.lowpass[k]) : laneBuffers.lowpass[k];
        span.out = out + start;
        switch (runStrategy) {
            case Strategy::Alone: runAlone(call, span); break;
            case Strategy::SideBySide: runSideBySide(call, span); break;
            default: runOneByOne(call, span, runStrategy == Strategy::SteadyOneByOne); break;
        }
        // a run that wraps around a loop line's end went into the lanes' buffer
        for (int k = 0; k < count; ++k)
            if (span.lowpassTo[k] == laneBuffers.lowpass[k]) loops[k]->takeLowpass(laneBuffers.lowpass[k], span.frames);
        start += span.frames;
    }
    for (int k = 0; k < count; ++k) lanes.store(k, loops[k]->loopLowpass, loops[k]->harmonic);
    fret = frets[count - 1];  // as the last string left it
}

// One string alone: its whole sample computed in the lanes' loop, where its
// work fills the time the recursions wait.
void StringBank::runAlone(const StringsCall& call, const RunSpan& span) {
    StringLoop& loop = *call.loops[0];
    SteadyRun single;
    loop.startSteady(call.ring, span.readIndex, single);
    const bool resting = restAtDesignRate(loop, call.buzzing, single);
    const bool between = !call.designRate;
    single.broadcast();
    if (between) single.broadcastBetween();
    if (!resting) takeRows(loop, call.buzzing, excitationRows[0], fadeRows[0], single);
    renderAlone(lanes, loop, single, call.frets[0], call.buzzing, resting, between, span.frames, span.lowpassTo[0],
                span.out, laneBuffers, excitationRows[0], fadeRows[0]);
    lanes.run<1>(laneBuffers, span.lowpassTo, span.out, call.count, span.frames, span.frames & ~3);
}

// All strings' runs side by side, with 256-bit vectors; the run fits every
// string's steadyReach(), which away from 44.1 kHz keeps the reads between
// samples inside the lines too.
void StringBank::runSideBySide(const StringsCall& call, const RunSpan& span) {
    SteadyRun runs[kStringCount];
    bool excited = false, released = false;
    for (int k = 0; k < call.count; ++k) {
        const RowsTaken rows = beginAtDesignRate(*call.loops[k], call.frets[k], call.buzzing, span.frames, call.ring,
                                                 span.readIndex, excitationRows[k], fadeRows[k], runs[k]);
        excited = excited || rows.excitation;
        released = released || rows.fade;
    }
    // where one string takes an excitation or a fade, the others take ones
    // that leave their samples as they are
    for (int k = 0; k < call.count; ++k) {
        if (excited && !runs[k].excitation) runs[k].excitation = runs[k].g == 0.0f ? kRestingNoise : noExcitation;
        if (released && !runs[k].fade) runs[k].fade = noFade;
    }
    const bool between = !call.designRate;
    if (call.count > 4)
        renderSideBySide<2>(lanes, runs, call.count, span.frames, span.lowpassTo, span.out, laneBuffers, excited,
                            released, between);
    else
        renderSideBySide<1>(lanes, runs, call.count, span.frames, span.lowpassTo, span.out, laneBuffers, excited,
                            released, between);
    for (int k = 0; k < call.count; ++k) call.loops[k]->endSteady(span.frames);
}

// String after string into the lanes' inputs, then the lanes: each string's
// run four or eight samples at a time where `steady`, otherwise sample by
// sample, where two neighbouring strings of a kind share one loop so that
// their lines are read while the other's excitation is computed.
void StringBank::runOneByOne(const StringsCall& call, const RunSpan& span, bool steady) {
    for (int k = 0; k < call.count;) {
        if (steady) {
            feedSteadyRun(*call.loops[k], call.frets[k], call.buzzing, span.frames, call.ring, span.readIndex,
                          laneBuffers.scaled[k], laneBuffers.harmonic[k], excitationRows[k], fadeRows[k], wide,
                          !call.designRate);
            k += 1;
        } else if (pairing && k + 1 < call.count && alike(*call.loops[k], *call.loops[k + 1])) {
            feedGroup<2>(call.loops + k, call.frets + k, span.frames, call.ring, span.readIndex, laneBuffers, k,
                         picked + k, call.buzzing, call.designRate);
            k += 2;
        } else {
            feedGroup<1>(call.loops + k, call.frets + k, span.frames, call.ring, span.readIndex, laneBuffers, k,
                         picked + k, call.buzzing, call.designRate);
            k += 1;
        }
    }
    if (call.count > 4)
        lanes.run<2>(laneBuffers, span.lowpassTo, span.out, call.count, span.frames);
    else
        lanes.run<1>(laneBuffers, span.lowpassTo, span.out, call.count, span.frames);
}

}  // namespace zorvek
