#include "string_bank.h"

#include <algorithm>
#include <cmath>

#include "finite_state.h"
#include "rate_scaling.h"
#include "zorvek/resources/excitations.h"

namespace zorvek {

namespace {

constexpr float kPickupPattern[6] = {1.0f, 1.166f, 1.333f, 1.5f, 1.666f, 1.83319f};
constexpr float kAttackStep = 19.995396f;  // the attack completes within one slice
constexpr float kLowestNoteHz = 8.17575f;
constexpr float kFretNoiseHz = 441.0f;
constexpr float kFretNoiseDecay = 0.9997f;  // per sample at 44.1 kHz
// A released string's age grows by its formant factor for every 44.1 kHz
// sample of time; it is no longer rendered from this age on, and is free for a
// new note from the second one.
constexpr float kSilentAge = 0.2f * 44100.0f;
constexpr float kStaleAge = 0.3f * 44100.0f;

float moveToward(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    if (value > target) return std::max(value - step, target);
    return value;
}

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
// The lowpass delays the loop by (1 − c) / c samples.
double lowpassDelay(double c) { return (1.0 - c) / c; }

// At 44.1 kHz the designed coefficient and the natural period. At other rates
// the loop is read between samples without damping it (see renderVoice), and
// the string is to lose as much per round trip, at each low frequency, as it
// does at 44.1 kHz, where the lowpass and the reading between two samples damp
// it together (a frequency is rateScale times as many radians per sample
// here); its round trip is to take as long, lowpass delay included.
LoopTuning tuneLoop(float naturalPeriod, float coefficientAt44k, float rateScale) {
    if (rateScale == 1.0f) return {coefficientAt44k, std::max(naturalPeriod, 1.0f)};
    const double scale = rateScale;
    const double wanted = (lowpassDamping(coefficientAt44k) + interpolationDamping(naturalPeriod * scale)) /
                          (scale * scale);
    const double c = lowpassWithDamping(wanted);
    const double period = naturalPeriod + lowpassDelay(coefficientAt44k) / scale - lowpassDelay(c);
    return {static_cast<float>(c), static_cast<float>(std::max(period, 1.0))};
}

// Reads a delay line `whole + fraction` samples back through the four
// samples around that point (Lagrange), which passes the low frequencies
// without loss.
struct CubicRead {
    explicit CubicRead(float f)
        : later(-f * (f - 1.0f) * (f - 2.0f) / 6.0f),
          at((f + 1.0f) * (f - 1.0f) * (f - 2.0f) * 0.5f),
          after(-(f + 1.0f) * f * (f - 2.0f) * 0.5f),
          earlier((f + 1.0f) * f * (f - 1.0f) / 6.0f) {}
    float read(const float* line, int w, int whole) const {
        return later * line[(w - whole + 1) & kStringLineMask] + at * line[(w - whole) & kStringLineMask] +
               after * line[(w - whole - 1) & kStringLineMask] + earlier * line[(w - whole - 2) & kStringLineMask];
    }
    float later, at, after, earlier;
};

// A tap `delay` samples back in a string's line, read between two samples
// when the delay has a fraction (never at 44.1 kHz, where taps are whole).
struct LineTap {
    explicit LineTap(float delay)
        : whole(static_cast<int>(std::min(delay, 1.0e9f))), fraction(delay - static_cast<float>(whole)) {}
    float read(const float* line, int w) const {
        const float at = line[(w - whole) & kStringLineMask];
        return at + fraction * (line[(w - whole - 1) & kStringLineMask] - at);
    }
    int whole;
    float fraction;
};

}  // namespace

StringBank::StringBank(const EngineControls& engineControls, EngineShared& engineShared)
    : controls(engineControls), shared(engineShared) {
    clearVoices();
    // the pattern as the design computes it for its 44.1 kHz
    for (int k = 0; k < 128; ++k) pickupSpacing[k] = kPickupPattern[k % 6] * 44100.0f / 44100.0f;
}

void StringBank::clearVoices() {
    for (auto& s : strings) s.clear();
}

void StringBank::clearDelayLines() {
    for (auto& s : strings) s.clearLines();
}

StringVoice* StringBank::firstSounding(int note) {
    for (auto& s : strings)
        if (s.sounding() && s.noteNumber() == note) return &s;
    return nullptr;
}

void StringBank::releaseVoice(StringVoice& s) {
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
    s.samplePos = 0.0f;
    s.exciteLowpass = 0.0f;
    s.loopLowpass = 0.0f;
    s.detuneCents = static_cast<int8_t>(static_cast<uint8_t>(detune & 0xFF));
    s.velocity = velocity;
    s.releaseAge = -1.0f;
    s.renderCount = 0;
    s.exciteEnv = 0.0f;
    s.startDelay = std::max(startDelay, 0);
    shared.tremoloPhase = 0.0f;
    shared.wahPhase = 0.5f;
    shared.silenceCount = 0;
}

void StringBank::followPlayMode() {
    const int mode = controls.choice(kAid, 6);
    if (mode == lastSeenMode) return;
    const bool first = lastSeenMode < 0;
    lastSeenMode = mode;
    if (first) return;
    releaseAllSounding();
    shared.strumCount = 0;
    shared.heldNotes.clear();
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

void StringBank::render(float* const* outputs, int offset, int frames) {
    shared.stringSounded = false;

    followPlayMode();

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
        if (s.releaseAge >= kSilentAge || shared.silenceCount >= 4) {
            if (StringVoice* playing = firstSounding(s.noteNumber())) releaseVoice(*playing);
            if (sustainWord != 0) s.releaseAge = 1e9f;
        }
    }

    shared.strumClock += 1;
    shared.loudestLevel = 0.0f;
    const int readStart = shared.fbReadIndex;
    if (shared.silenceCount < 4) {
        for (int j = 0; j < kStringCount; ++j) {
            renderVoice(j, outputs[0], offset, frames, readStart);
            if (!voiceFinite(j)) silenceVoice(j);
        }
    }
    if (!allFinite({fretNoisePhase, shared.fretNoiseLevel, shared.glidePitch})) {
        fretNoisePhase = shared.fretNoiseLevel = 0.0f;
        shared.glidePitch = static_cast<float>(shared.glideTarget);
    }
    shared.fbReadIndex = (readStart + frames) & kFeedbackRingMask;
    std::copy(outputs[0] + offset, outputs[0] + offset + frames, outputs[1] + offset);
}

bool StringBank::voiceFinite(int j) const {
    const StringVoice& s = strings[j];
    return allFinite({s.loopLowpass, s.exciteLowpass, s.exciteEnv, s.samplePos, s.releaseAge, harmLow[j], harmBand[j],
                      harmHigh[j]});
}

void StringBank::silenceVoice(int j) {
    strings[j].clear();
    harmLow[j] = harmBand[j] = harmHigh[j] = 0.0f;
}

void StringBank::renderVoice(int j, float* out, int offset, int frames, int readStart) {
    StringVoice& s = strings[j];
    const float sampleRate = controls.sampleRate;
    s.renderCount += 1;
    if (s.startDelay != 0 || s.releaseAge >= kSilentAge) return;

    shared.stringSounded = true;
    if (s.gate > 0.5f) shared.loudestLevel = s.velocity * 1.5f;
    shared.loudestLevel = std::min(shared.loudestLevel, 1.0f);

    const int plug = controls.choice(kPlugType, 7);
    const float target = plug != 0 ? 1.0f : s.noiseTarget;
    float env = s.exciteEnv;
    const float envAtStart = env;
    const int note = std::clamp(s.noteNumber(), 0, 127);
    const float noteScale = (s.note - 64.0f) * 0.03125f + 1.0f;
    const float v = s.velocity;
    const float velCurve = 1.0f + 3.0f * (v - 1.0f) / (2.0f * (1.0f - v) + 1.0f);

    const float damp = controls.param(kDamp);
    const float velDScale = controls.param(kVelDScale);
    const float velVScale = controls.param(kVelVScale);
    const float dampingBase = ((1.0f - damp) * (1.0f - velDScale) + velDScale * velCurve) * noteScale;
    const float highBoost = (128.0f - s.note) * 0.0078125f;
    const float boost = highBoost * highBoost * 16.0f + 1.0f;

    const float fretLevel = controls.param(kFretLevel);
    if (controls.bendRatio != previousBendRatio) {
        previousBendRatio = controls.bendRatio;
        shared.fretNoiseLevel = (1.0f - fretLevel) * 0.05f + fretLevel * s.velocity * 0.08f;
    }

    if (controls.choice(kAid, 6) >= kModeSoloFixed)
        shared.glidePitch = moveToward(shared.glidePitch, static_cast<float>(shared.glideTarget), shared.glideStep);
    else
        shared.glidePitch = s.note;
    const int detune = std::max<int>(s.detuneCents, -127);
    const float naturalPeriod = 2.0f * sampleRate /
                         (kLowestNoteHz * std::pow(2.0f, shared.glidePitch / 12.0f) * controls.bendRatio *
                          (1.0f + 0.1224f * controls.modWheel)) *
                         cents.ratio(detune);
    const LoopTuning loop = tuneLoop(naturalPeriod, std::clamp(dampingBase, 0.03f, 0.999f), shared.rateScale);
    const float loopCoeff = loop.coefficient;
    const float period = loop.period;
    const int periodWhole = static_cast<int>(std::min(period, 1.0e9f));
    const float periodFraction = period - static_cast<float>(periodWhole);
    // At 44.1 kHz the loop is read between two samples, as designed, damping
    // it a little; at other rates that damping is the lowpass's (tuneLoop).
    const bool readCubic = shared.rateScale != 1.0f && periodWhole >= 2;
    const CubicRead cubic(periodFraction);

    if (s.gate > 0.5f) s.velocityLatch = s.velocity;
    const float excitationLowpass = lowpassAtRate(
        std::clamp((velVScale * velVScale * s.velocityLatch * s.velocityLatch + 1.0f - velVScale) * 0.97f * noteScale,
                   0.03f, 1.0f),
        shared.rateScale);

    const float feedback = controls.param(kFeedback);
    const float fbGain = feedback * feedback * 0.001f;
    const float loopGain = (1.0f - damp) * 0.01f + 0.99f;

    const float formant = controls.param(kFormant) * 0.5f + 0.25f;
    const float formantFactor = formant < 0.5f ? formant * 1.5f + 0.25f : (formant - 0.5f) * 6.0f + 1.0f;
    const float ageStep = formantFactor * shared.rateScale;
    const float velGain = velVScale * s.velocity + 1.0f - velVScale;

    const float slap = controls.param(kSlapLevel);
    const float clipRoot = 1.0f - slap * 0.95f;
    const float clip = clipRoot * clipRoot;
    const float outputGain = 1.0f / (1.0f - slap * 0.98f + kAntiDenormal);

    const SvfTuning::Setting harmonic = shared.svfDamping05.at(std::min(
        svfCoefficient((controls.param(kHarmonic) * 6000.0f + 1000.0f) * shared.designInvRate * 3.14159f,
                       kSvfLimitDamping05),
        kHarmonicCap));
    const float harmonicFreq = harmonic.frequency;
    const float harmonicDamping = harmonic.damping;

    // The taps are placed in 44.1 kHz samples, as designed, and read as long
    // ago at other rates (between two samples when that falls there).
    const int tapOffset =
        static_cast<int>((controls.param(kPickupPos) + 0.05f) * pickupSpacing[note] * 100.0f);
    int nearTapAt44k = 0;
    int farTapAt44k = 0;
    float nearGain = 0.0f;
    float farGain = 0.0f;
    switch (controls.choice(kPickupType, 3)) {
        case 1:
            nearTapAt44k = tapOffset;
            farTapAt44k = 2 * tapOffset;
            nearGain = -1.0f;
            farGain = 1.0f;
            break;
        case 2:
            nearTapAt44k = static_cast<int>(
                std::min(static_cast<float>(tapOffset) * (period * shared.rateScale) * 0.002f, 1.0e9f));
            farTapAt44k = 2 * (nearTapAt44k & kStringLineMask);
            nearGain = -1.0f;
            farGain = 1.0f;
            break;
        default:
            break;
    }
    const LineTap nearTap(static_cast<float>(nearTapAt44k) / shared.rateScale);
    const LineTap farTap(static_cast<float>(farTapAt44k) / shared.rateScale);

    const Recording* recording = nullptr;
    if (plug != 0) {
        const ExcitationChoice choice = chooseExcitation(plug, note, s.velocityLatch);
        s.sampleSlot = static_cast<uint8_t>(choice.slot);
        s.sampleRateFactor = choice.rateFactor;
        s.sampleGain = choice.gain;
        recording = &excitation(choice.slot);
    }
    const float level = velGain * formantFactor * boost;
    const float sampleAmp = level * s.sampleGain * envAtStart * (1.0f / 32768.0f);
    const float sampleInc = ageStep * s.sampleRateFactor;
    bool samplePlaying = true;

    const float envStep = 1.0f / (0.005f * sampleRate);
    const float fretStep = kFretNoiseHz * shared.invRate;
    const float fretDecay = poleAtRate(kFretNoiseDecay, shared.rateScale);
    const float noiseLevel = level * 0.125f;
    const float rateScale = shared.rateScale;
    const bool released = s.gate < 0.5f;
    const bool excited = s.rampState != kRampOff;
    const float* ring = shared.feedbackRing;
    const float ringFraction = shared.fbReadFraction;
    float& low = harmLow[j];
    float& band = harmBand[j];
    float& high = harmHigh[j];
    int w = s.writeIndex;
    int readIndex = readStart;

    for (int n = 0; n < frames; ++n) {
        float g = kAntiDenormal;
        if (excited) {
            env = moveToward(env, target, envStep);
            if (recording) {
                // a "Formant" outside 0..1 can run the recording backwards: it ends at its start too
                if (s.samplePos >= 0.0f && s.samplePos < static_cast<float>(recording->count - 1)) {
                    const int i = static_cast<int>(s.samplePos);
                    const float f = s.samplePos - static_cast<float>(i);
                    g = (recording->samples[i] * (1.0f - f) + recording->samples[i + 1] * f) * sampleAmp;
                    s.samplePos += sampleInc;
                } else {
                    samplePlaying = false;
                }
            } else {
                g = noise.next(rateScale) * env * noiseLevel;
            }
        }
        if (shared.fretNoiseLevel > 0.005f) {
            const float fn = (fretNoisePhase - 0.5f) * shared.fretNoiseLevel * velGain;
            fretNoisePhase += fretStep;
            fretNoisePhase -= static_cast<float>(static_cast<int>(fretNoisePhase));
            shared.fretNoiseLevel *= fretDecay;
            g = excitationLowpass * (fn + g) + (1.0f - excitationLowpass) * s.exciteLowpass;
            s.exciteLowpass = g;
        }
        const float direct = g * fretLevel;

        w = (w + 1) & kStringLineMask;
        const float y = readCubic ? cubic.read(s.loopLine, w, periodWhole)
                                  : (1.0f - periodFraction) * s.loopLine[(w - periodWhole) & kStringLineMask] +
                                        periodFraction * s.loopLine[(w - periodWhole - 1) & kStringLineMask];
        const float returned = ring[readIndex];
        float sum = y * loopGain + g +
                    (returned + ringFraction * (ring[(readIndex - 1) & kFeedbackRingMask] - returned)) * fbGain;
        readIndex = (readIndex + 1) & kFeedbackRingMask;
        sum = std::clamp(sum, -clip, clip);
        s.loopLowpass = sum * loopCoeff + (1.0f - loopCoeff) * s.loopLowpass;
        s.loopLine[w] = s.loopLowpass;

        float o = sum + direct;
        if (released) {
            s.releaseAge += ageStep;
            env = moveToward(env, 0.0f, envStep);
            o *= env;
        }
        o = std::clamp(o, -clip, clip);
        s.pickupLine[w] = o;

        low += harmonicFreq * band;
        const float x = (o + farGain * farTap.read(s.pickupLine, w) + nearGain * nearTap.read(s.pickupLine, w) +
                         kAntiDenormal) *
                        0.5f;
        high = x - low - harmonicDamping * band;
        band += harmonicFreq * high;
        out[offset + n] += outputGain * low;
    }

    s.writeIndex = w;
    if (!samplePlaying) s.rampState = kRampOff;
    s.exciteEnv = env;
}

}  // namespace zorvek
