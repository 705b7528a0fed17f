// One string voice as one render call plays it: the values computed once for
// the call and the running state, held apart from the voice's record so that
// the sample loop works on locals. A string's sample is made in two halves:
// here the excitation, the loop's delay-line read and clamp, the release fade
// and the pickup taps, which give the lanes' inputs (the loop sum times the
// lowpass coefficient, and the "Harmonic" filter's input); the loop lowpass
// and the "Harmonic" filter then run for all strings at once (StringLanes),
// and the lowpass goes back into the loop line. feed() does the first half of
// one sample; which excitation runs, whether the string is released and
// whether the rate is the design's 44.1 kHz (where every delay is read at
// whole samples) are fixed for the call and chosen at compile time. At 44.1
// kHz a run of samples goes four or eight at a time instead (SteadyRun), its
// excitation computed sample by sample first; with 256-bit vectors, several
// strings' runs go eight samples at a time inside the lanes' own loop
// (StringLanes::runSideBySide()). Audio thread.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "engine_links.h"
#include "engine_tables.h"
#include "noise_generator.h"
#include "state_variable_filter.h"
#include "string_voice.h"

namespace zorvek {

enum class Excitation : uint8_t { None, Recording, Noise };

// The fret noise: a 441 Hz sawtooth buzz that every semitone step of the bend
// starts. One for all strings: each string rendered takes it on, decayed, from
// the string before.
struct FretNoise {
    float level;
    float phase;
};

inline float moveToward(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    if (value > target) return std::max(value - step, target);
    return value;
}

// Reads a delay line `whole + fraction` samples back through the four
// samples around that point (Lagrange), which passes the low frequencies
// without loss.
struct CubicRead {
    CubicRead() = default;
    explicit CubicRead(float f)
        : later(-f * (f - 1.0f) * (f - 2.0f) / 6.0f),
          at((f + 1.0f) * (f - 1.0f) * (f - 2.0f) * 0.5f),
          after(-(f + 1.0f) * f * (f - 2.0f) * 0.5f),
          earlier((f + 1.0f) * f * (f - 1.0f) / 6.0f) {}
    float read(const float* line, int w, int whole) const {
        return later * line[(w - whole + 1) & kStringLineMask] + at * line[(w - whole) & kStringLineMask] +
               after * line[(w - whole - 1) & kStringLineMask] + earlier * line[(w - whole - 2) & kStringLineMask];
    }
    float later = 0.0f, at = 0.0f, after = 0.0f, earlier = 0.0f;
};

// A tap `delay` samples back in a string's line, read between two samples
// when the delay has a fraction (never at 44.1 kHz, where taps are whole).
struct LineTap {
    LineTap() = default;
    explicit LineTap(float delay)
        : whole(static_cast<int>(std::min(delay, 1.0e9f))), fraction(delay - static_cast<float>(whole)) {}
    float read(const float* line, int w) const {
        const float at = line[(w - whole) & kStringLineMask];
        return at + fraction * (line[(w - whole - 1) & kStringLineMask] - at);
    }
    float readWhole(const float* line, int w) const { return line[(w - whole) & kStringLineMask]; }
    int whole = 0;
    float fraction = 0.0f;
};

struct SteadyRun;

struct StringLoop {
    // for the call
    Excitation excitation;
    bool released;
    float target, envStep;
    const int16_t* samples;
    float lastSamplePos;  // a recording plays while its position is below this
    float sampleAmp, sampleInc;
    float entryStep;  // how fast the recording's entry ramp rises in this call (0 while it is not heard)
    float level, noiseLevel;  // and level × 0.125, the noise's
    float rateScale;
    float excitationLowpass, fretVelGain, fretStep, fretDecay;
    float fretLevel;
    int periodWhole;
    float periodFraction, periodRest;  // f and 1 − f of the loop's read position
    bool readCubic;                    // away from 44.1 kHz, for periods of 2 samples and more
    CubicRead cubic;
    // The period as tuned, and while it glides there from where it was (the
    // modulation wheel moved), where it is and how far it moves a sample;
    // no glide with a step of 0.
    float period;
    float glidingPeriod, periodStep;
    float ringFraction;  // how far before the ring's read position the strings read
    float loopGain, fbGain;
    float loopCoeff, loopKeep;  // c and 1 − c of the loop lowpass
    float clip;
    float ageStep;
    LineTap nearTap, farTap;
    float nearGain, farGain;
    float harmonicFreq, harmonicDamping, outputGain;
    float* __restrict loopLine;
    float* __restrict pickupLine;
    int voice;       // which string
    int longestRun;  // runLimit() over the slice's periods
    int tunedRun;    // runLimit() at the period tuned

    // running
    int writeIndex;
    int runStart;  // the write index before the current run
    float env, loopLowpass, exciteLowpass, releaseAge, samplePos;
    // A released string's output fades out from where it was, over the
    // envelope's 5 ms: 1 at the release. Its gain is the larger of this and
    // the excitation's envelope, which, once the noise excitation has decayed
    // with the ramp, is near 0 at the release and would cut the string off.
    float releaseFade;
    float entry;  // the recording's entry ramp, 0 to 1 over its first heard samples
    StateVariableFilter harmonic;
    bool playing;
    ResampledNoise noise;

    // The excitation of one sample: the recording or the noise, or the bare
    // anti-denormal offset once the string is no longer excited.
    template <Excitation kExcitation>
    [[gnu::always_inline]] float excite() {
        float g = kAntiDenormal;
        if constexpr (kExcitation != Excitation::None) {
            env = moveToward(env, target, envStep);
            if constexpr (kExcitation == Excitation::Recording) {
                // a "Formant" outside 0..1 can run the recording backwards: it ends at its start too
                if (samplePos >= 0.0f && samplePos < lastSamplePos) {
                    const int i = static_cast<int>(samplePos);
                    const float f = samplePos - static_cast<float>(i);
                    g = (samples[i] * (1.0f - f) + samples[i + 1] * f) * sampleAmp;
                    if (entry < 1.0f) {
                        g *= entry;
                        entry = std::min(entry + entryStep, 1.0f);
                    }
                    samplePos += sampleInc;
                } else {
                    playing = false;
                }
            } else {
                g = noise.next(rateScale) * env * noiseLevel;
            }
        }
        return g;
    }

    // A noise excitation whose envelope rests at zero, as it does from the
    // end of a held note's decay on: each sample's excitation is a draw times
    // zero, a zero (of either sign, which no later sum or product tells from
    // the other: the samples are the same numbers), so no draw is needed.
    bool restingNoise() const {
        return excitation == Excitation::Noise && !released && env == 0.0f && target == 0.0f;
    }

    // The buzz added to the excitation through the excitation lowpass, which
    // runs only while the buzz does.
    [[gnu::always_inline]] float addFretNoise(float g, FretNoise& fret) {
        if (!(fret.level > 0.005f)) return g;
        const float fn = (fret.phase - 0.5f) * fret.level * fretVelGain;
        fret.phase += fretStep;
        fret.phase -= static_cast<float>(static_cast<int>(fret.phase));
        fret.level *= fretDecay;
        g = excitationLowpass * (fn + g) + (1.0f - excitationLowpass) * exciteLowpass;
        exciteLowpass = g;
        return g;
    }

    // How many samples one run of the strings may span: within it, every loop
    // read falls on a sample written before the run, and no pickup tap on a
    // sample that the run overwrites. So the run's loop lowpass can go into
    // the line after the lanes have computed it, and the taps can be read
    // once the run's pickup samples are stored.
    int runLimit() const { return runLimit(periodWhole); }
    int runLimit(int whole) const {
        auto age = [](int back) { return ((back - 1) & kStringLineMask) + 1; };  // of what a read `back` finds
        int limit = std::min(age(whole), age(whole + 1));
        if (readCubic) limit = std::min({limit, age(whole - 1), age(whole + 2)});
        for (const LineTap* tap : {&nearTap, &farTap})
            for (int back : {tap->whole, tap->whole + 1})
                limit = std::min(limit, kStringLineSize - (back & kStringLineMask));
        return limit;
    }

    // Reads the loop `period` samples back from now on.
    void readAt(float at) {
        periodWhole = static_cast<int>(std::min(at, 1.0e9f));
        periodFraction = at - static_cast<float>(periodWhole);
        periodRest = 1.0f - periodFraction;
        if (readCubic) cubic = CubicRead(periodFraction);
    }
    // One sample on in a glide of the period, which ends on the period tuned.
    void glide() {
        glidingPeriod += periodStep;
        if ((periodStep > 0.0f) == (glidingPeriod >= period)) {
            glidingPeriod = period;
            periodStep = 0.0f;
        }
        readAt(glidingPeriod);
    }

    // The loop and the release fade for one sample of excitation g: stores
    // the loop sum times the lowpass coefficient for the lanes (which run the
    // loop lowpass) and the pickup sample.
    template <bool kReleased, bool kDesignRate>
    [[gnu::always_inline]] void loop(float g, const float* ring, int readIndex, float* scaled, float* picked) {
        const float direct = g * fretLevel;
        const int w = writeIndex = (writeIndex + 1) & kStringLineMask;
        if (periodStep != 0.0f) glide();
        float y;
        if (!kDesignRate && readCubic) {
            y = cubic.read(loopLine, w, periodWhole);
        } else {
            y = periodRest * loopLine[(w - periodWhole) & kStringLineMask] +
                periodFraction * loopLine[(w - periodWhole - 1) & kStringLineMask];
        }
        float returned = ring[readIndex];
        if constexpr (!kDesignRate)
            returned = returned + ringFraction * (ring[(readIndex - 1) & kFeedbackRingMask] - returned);
        const float sum = std::clamp(y * loopGain + g + returned * fbGain, -clip, clip);
        *scaled = sum * loopCoeff;

        float o = sum + direct;
        if constexpr (kReleased) {
            releaseAge += ageStep;
            env = moveToward(env, 0.0f, envStep);
            releaseFade = moveToward(releaseFade, 0.0f, envStep);
            o *= std::max(env, releaseFade);
        }
        o = std::clamp(o, -clip, clip);
        pickupLine[w] = o;
        *picked = o;
    }

    // The first half of one sample: into the lanes' inputs.
    template <Excitation kExcitation, bool kReleased, bool kFretNoise, bool kDesignRate>
    [[gnu::always_inline]] void feed(const float* ring, int readIndex, FretNoise& fret, float* scaled,
                                     float* picked) {
        float g = excite<kExcitation>();
        if constexpr (kFretNoise) g = addFretNoise(g, fret);
        loop<kReleased, kDesignRate>(g, ring, readIndex, scaled, picked);
    }

    // The excitation of a run sample by sample, as feed() computes it (the
    // recording or the noise, and the buzz), and a released string's fade:
    // what a steady run of an excited or released string takes.
    template <Excitation kExcitation, bool kReleased, bool kFretNoise>
    [[gnu::always_inline]] void exciteRun(int frames, FretNoise& fret, float* __restrict excited,
                                          float* __restrict fade) {
        if constexpr (kExcitation == Excitation::Noise && !kFretNoise) {
            // the run's noise first, all at once: at 44.1 kHz a draw a
            // sample, from 44.1 up to 88.2 kHz between draws made together
            bool drawn = rateScale == 1.0f;
            if (drawn)
                noise.drawMany(excited, frames);
            else
                drawn = noise.drawBetween(excited, frames, rateScale);
            if (drawn) {
                if (!kReleased && env == target) {  // the envelope stays where it is
                    const __m128 env4 = _mm_set1_ps(env), level4 = _mm_set1_ps(noiseLevel);
                    int n = 0;
                    for (; n + 4 <= frames; n += 4)
                        _mm_storeu_ps(excited + n, _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(excited + n), env4), level4));
                    for (; n < frames; ++n) excited[n] = excited[n] * env * noiseLevel;
                    return;
                }
                for (int n = 0; n < frames; ++n) {
                    env = moveToward(env, target, envStep);
                    excited[n] = excited[n] * env * noiseLevel;
                    if constexpr (kReleased) {
                        releaseAge += ageStep;
                        env = moveToward(env, 0.0f, envStep);
                        releaseFade = moveToward(releaseFade, 0.0f, envStep);
                        fade[n] = std::max(env, releaseFade);
                    }
                }
                return;
            }
        }
        for (int n = 0; n < frames; ++n) {
            float g = excite<kExcitation>();
            if constexpr (kFretNoise) g = addFretNoise(g, fret);
            excited[n] = g;
            if constexpr (kReleased) {
                releaseAge += ageStep;
                env = moveToward(env, 0.0f, envStep);
                releaseFade = moveToward(releaseFade, 0.0f, envStep);
                fade[n] = std::max(env, releaseFade);
            }
        }
    }

    // A run of the string at 44.1 kHz where none of the run's line, tap and
    // ring indices wrap around: sets up `run` to give what feed() and
    // pickup() give, four or eight samples at a time (an excited or released
    // string's run takes the excitation and fade of exciteRun() too); false,
    // with nothing done, where an index would wrap. endSteady() moves the
    // write index on after it.
    bool beginSteady(int frames, const float* ring, int readIndex, SteadyRun& run);
    // The same for a run already known to fit the string's steadyReach().
    void startSteady(const float* ring, int readIndex, SteadyRun& run);
    // How many samples from the write index on, and from readIndex on in the
    // feedback ring, a steady run can span before one of its indices wraps.
    [[gnu::always_inline]] int steadyReach(int readIndex) const {
        const int first = (writeIndex + 1) & kStringLineMask;
        auto toLineEnd = [first](int back) { return kStringLineSize - ((first - back) & kStringLineMask); };
        // in scalars: a list of the five, made into one vector on the stack,
        // waited on the stores that made it
        const int lines = std::min(std::min(std::min(toLineEnd(0), toLineEnd(periodWhole)), toLineEnd(periodWhole + 1)),
                                   std::min(toLineEnd(farTap.whole), toLineEnd(nearTap.whole)));
        const int ring = kFeedbackRingSize - readIndex;
        if (!readCubic) return std::min(lines, ring);
        // away from 44.1 kHz a sample on either side of the loop's read, one
        // before each tap's and the ring's (none before its first sample)
        if (readIndex == 0) return 0;
        const int around = std::min(std::min(toLineEnd(periodWhole - 1), toLineEnd(periodWhole + 2)),
                                    std::min(toLineEnd(farTap.whole + 1), toLineEnd(nearTap.whole + 1)));
        return std::min(std::min(lines, around), ring);
    }
    void endSteady(int frames) { writeIndex = (writeIndex + frames) & kStringLineMask; }
    // The whole run of a string held past its excitation into the lanes'
    // inputs; `wide` with 256-bit vectors, where the processor has them.
    bool feedSteady(int frames, const float* ring, int readIndex, float* scaled, float* harmonicIn, bool wide);

    // The pickup taps of a run's n-th sample, once the run's pickup samples
    // are stored: the "Harmonic" filter's input.
    template <bool kDesignRate>
    [[gnu::always_inline]] float pickup(int n, float picked) const {
        const int w = (runStart + 1 + n) & kStringLineMask;
        float far, near;
        if constexpr (kDesignRate) {
            far = farTap.readWhole(pickupLine, w);
            near = nearTap.readWhole(pickupLine, w);
        } else {
            far = farTap.read(pickupLine, w);
            near = nearTap.read(pickupLine, w);
        }
        return (picked + farGain * far + nearGain * near + kAntiDenormal) * 0.5f;
    }

    // Where the lanes can put the loop lowpass of a run that starts at the
    // current write index: straight into the loop line, or where the run
    // wraps around the line's end, into `spare` for takeLowpass().
    float* lowpassTo(int frames, float* spare) const {
        const int first = (writeIndex + 1) & kStringLineMask;
        return first + frames <= kStringLineSize ? loopLine + first : spare;
    }
    // The loop lowpass of a run, as the lanes computed it, into the loop line.
    void takeLowpass(const float* lowpass, int frames) {
        const int first = (runStart + 1) & kStringLineMask;
        const int before = std::min(frames, kStringLineSize - first);  // up to the line's end
        std::copy(lowpass, lowpass + before, loopLine + first);
        std::copy(lowpass + before, lowpass + frames, loopLine);
    }
};

// A run of one string at 44.1 kHz (StringLoop::beginSteady), in which its
// reads and writes do not wrap around: the lanes' inputs of its samples,
// four or one at a time, in order. Each sample's pickup sample
// is stored before its taps are read, as in the sample-by-sample loop.
struct SteadyRun {
    const float* at;          // the loop line a period back
    const float* past;        // and one sample before that
    const float* returned;    // the feedback ring
    float* stored;            // the pickup line
    const float* far;
    const float* near;
    const float* excitation;  // each sample's excitation, where there is one (exciteRun())
    const float* fade;        // each sample's release fade, for a released string (exciteRun())
    float rest, fraction, loopGain, g, fbGain, coeff, direct, fretLevel, low, high;
    // A pickup's taps have the gains 1 (far) and −1 (near), no pickup's both
    // 0 (tune()), so a run adds the far tap and takes the near one away, or
    // reads neither: the same numbers as the products, without them (a zero
    // of either sign from a gain of 0 changes no sum that the anti-denormal
    // offset then joins).
    bool pickup;
    // the same as vectors of four, for four(): made by broadcast()
    __m128 rest4, fraction4, loopGain4, g4, fbGain4, coeff4, direct4, fretLevel4, low4, high4;
    void broadcast();

    // Away from 44.1 kHz (kBetween below): the loop read through four
    // samples (CubicRead: a sample after `at` and one before `past` too), the
    // ring read between two samples and the taps between two samples each,
    // as StringLoop::loop() and pickup() read them.
    const float* later;
    const float* earlier;
    const float* returnedBefore;  // the ring one sample back
    const float* farBefore;
    const float* nearBefore;
    float laterWeight, atWeight, afterWeight, earlierWeight, ringFraction, farFraction, nearFraction;
    __m128 laterWeight4, atWeight4, afterWeight4, earlierWeight4, ringFraction4, farFraction4, nearFraction4;
    void broadcastBetween();

    template <bool kExcited, bool kReleased, bool kBetween = false>
    [[gnu::always_inline]] void four(int n, __m128& scaled, __m128& harmonic) const {
        // std::clamp(v, lo, hi) lane by lane: min gives hi < v ? hi : v, max then lo > that ? lo : that
        auto clampFour = [](__m128 v, __m128 lo, __m128 hi) { return _mm_max_ps(lo, _mm_min_ps(hi, v)); };
        // a + f · (b − a), lane by lane: LineTap::read() and the ring's read between two samples
        auto between = [](__m128 a, __m128 b, __m128 f) { return _mm_add_ps(a, _mm_mul_ps(f, _mm_sub_ps(b, a))); };
        const __m128 gFour = kExcited ? _mm_loadu_ps(excitation + n) : g4;
        const __m128 directFour = kExcited ? _mm_mul_ps(gFour, fretLevel4) : direct4;
        __m128 y, back;
        if constexpr (kBetween) {
            y = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(laterWeight4, _mm_loadu_ps(later + n)),
                                                 _mm_mul_ps(atWeight4, _mm_loadu_ps(at + n))),
                                      _mm_mul_ps(afterWeight4, _mm_loadu_ps(past + n))),
                           _mm_mul_ps(earlierWeight4, _mm_loadu_ps(earlier + n)));
            back = between(_mm_loadu_ps(returned + n), _mm_loadu_ps(returnedBefore + n), ringFraction4);
        } else {
            y = _mm_add_ps(_mm_mul_ps(rest4, _mm_loadu_ps(at + n)), _mm_mul_ps(fraction4, _mm_loadu_ps(past + n)));
            back = _mm_loadu_ps(returned + n);
        }
        const __m128 sum =
            clampFour(_mm_add_ps(_mm_add_ps(_mm_mul_ps(y, loopGain4), gFour), _mm_mul_ps(back, fbGain4)), low4, high4);
        scaled = _mm_mul_ps(sum, coeff4);
        __m128 o = _mm_add_ps(sum, directFour);
        if constexpr (kReleased) o = _mm_mul_ps(o, _mm_loadu_ps(fade + n));
        o = clampFour(o, low4, high4);
        _mm_storeu_ps(stored + n, o);
        __m128 farFour, nearFour;
        if constexpr (kBetween) {
            farFour = between(_mm_loadu_ps(far + n), _mm_loadu_ps(farBefore + n), farFraction4);
            nearFour = between(_mm_loadu_ps(near + n), _mm_loadu_ps(nearBefore + n), nearFraction4);
        } else {
            farFour = _mm_loadu_ps(far + n);
            nearFour = _mm_loadu_ps(near + n);
        }
        const __m128 picked = pickup ? _mm_sub_ps(_mm_add_ps(o, farFour), nearFour) : o;
        const __m128 x = _mm_add_ps(picked, _mm_set1_ps(kAntiDenormal));
        harmonic = _mm_mul_ps(x, _mm_set1_ps(0.5f));
    }
    template <bool kExcited, bool kReleased, bool kBetween = false>
    [[gnu::always_inline]] void one(int n, float& scaled, float& harmonic) const {
        const float gn = kExcited ? excitation[n] : g;
        const float directn = kExcited ? gn * fretLevel : direct;
        float y, back;
        if constexpr (kBetween) {
            y = laterWeight * later[n] + atWeight * at[n] + afterWeight * past[n] + earlierWeight * earlier[n];
            back = returned[n] + ringFraction * (returnedBefore[n] - returned[n]);
        } else {
            y = rest * at[n] + fraction * past[n];
            back = returned[n];
        }
        const float sum = std::clamp(y * loopGain + gn + back * fbGain, low, high);
        scaled = sum * coeff;
        float o = sum + directn;
        if constexpr (kReleased) o *= fade[n];
        o = stored[n] = std::clamp(o, low, high);
        float farn = far[n], nearn = near[n];
        if constexpr (kBetween) {
            farn = farn + farFraction * (farBefore[n] - farn);
            nearn = nearn + nearFraction * (nearBefore[n] - nearn);
        }
        harmonic = ((pickup ? o + farn - nearn : o) + kAntiDenormal) * 0.5f;
    }
};

inline bool StringLoop::beginSteady(int frames, const float* ring, int readIndex, SteadyRun& run) {
    if (frames > steadyReach(readIndex)) return false;
    startSteady(ring, readIndex, run);
    return true;
}

[[gnu::always_inline]] inline void StringLoop::startSteady(const float* ring, int readIndex, SteadyRun& run) {
    runStart = writeIndex;
    const int first = (writeIndex + 1) & kStringLineMask;
    run.at = loopLine + ((first - periodWhole) & kStringLineMask);
    run.past = loopLine + ((first - periodWhole - 1) & kStringLineMask);
    run.returned = ring + readIndex;
    run.stored = pickupLine + first;
    run.far = pickupLine + ((first - farTap.whole) & kStringLineMask);
    run.near = pickupLine + ((first - nearTap.whole) & kStringLineMask);
    run.excitation = nullptr;
    run.fade = nullptr;
    run.rest = periodRest;
    run.fraction = periodFraction;
    run.loopGain = loopGain;
    run.g = kAntiDenormal;  // what excite() gives without an excitation
    run.fbGain = fbGain;
    run.coeff = loopCoeff;
    run.direct = run.g * fretLevel;
    run.fretLevel = fretLevel;
    run.low = -clip;
    run.high = clip;
    run.pickup = farGain != 0.0f;
    if (!readCubic) return;
    run.later = loopLine + ((first - periodWhole + 1) & kStringLineMask);
    run.earlier = loopLine + ((first - periodWhole - 2) & kStringLineMask);
    run.returnedBefore = run.returned - 1;  // steadyReach() keeps the read off the ring's first sample
    run.farBefore = pickupLine + ((first - farTap.whole - 1) & kStringLineMask);
    run.nearBefore = pickupLine + ((first - nearTap.whole - 1) & kStringLineMask);
    run.laterWeight = cubic.later;
    run.atWeight = cubic.at;
    run.afterWeight = cubic.after;
    run.earlierWeight = cubic.earlier;
    run.ringFraction = ringFraction;
    run.farFraction = farTap.fraction;
    run.nearFraction = nearTap.fraction;
}

inline void SteadyRun::broadcast() {
    rest4 = _mm_set1_ps(rest);
    fraction4 = _mm_set1_ps(fraction);
    loopGain4 = _mm_set1_ps(loopGain);
    g4 = _mm_set1_ps(g);
    fbGain4 = _mm_set1_ps(fbGain);
    coeff4 = _mm_set1_ps(coeff);
    direct4 = _mm_set1_ps(direct);
    fretLevel4 = _mm_set1_ps(fretLevel);
    low4 = _mm_set1_ps(low);
    high4 = _mm_set1_ps(high);
}

inline void SteadyRun::broadcastBetween() {
    laterWeight4 = _mm_set1_ps(laterWeight);
    atWeight4 = _mm_set1_ps(atWeight);
    afterWeight4 = _mm_set1_ps(afterWeight);
    earlierWeight4 = _mm_set1_ps(earlierWeight);
    ringFraction4 = _mm_set1_ps(ringFraction);
    farFraction4 = _mm_set1_ps(farFraction);
    nearFraction4 = _mm_set1_ps(nearFraction);
}

// The first samples of a run, eight at a time, with 256-bit vectors; returns
// how many. Only where the processor has them (see steadyWide()).
template <bool kExcited, bool kReleased>
__attribute__((target("avx"))) int feedEightAtATime(const SteadyRun& run, int frames, float* scaled,
                                                    float* harmonicIn);

// Whether this processor runs feedEightAtATime().
inline bool steadyWide() {
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return wide;
}

// A run set up by beginSteady() into the lanes' inputs: eight samples at a
// time where `wide`, then four, then one.
template <bool kExcited, bool kReleased, bool kBetween = false>
void feedRun(SteadyRun& run, int frames, float* scaled, float* harmonicIn, bool wide) {
    int n = !kBetween && wide ? feedEightAtATime<kExcited, kReleased>(run, frames, scaled, harmonicIn) : 0;
    if (n + 4 <= frames) {
        run.broadcast();
        if constexpr (kBetween) run.broadcastBetween();
    }
    for (; n + 4 <= frames; n += 4) {
        __m128 scaledFour, harmonicFour;
        run.four<kExcited, kReleased, kBetween>(n, scaledFour, harmonicFour);
        _mm_storeu_ps(scaled + n, scaledFour);
        _mm_storeu_ps(harmonicIn + n, harmonicFour);
    }
    for (; n < frames; ++n) run.one<kExcited, kReleased, kBetween>(n, scaled[n], harmonicIn[n]);
}

inline bool StringLoop::feedSteady(int frames, const float* ring, int readIndex, float* scaled, float* harmonicIn,
                                   bool wide) {
    SteadyRun run;
    if (!beginSteady(frames, ring, readIndex, run)) return false;
    feedRun<false, false>(run, frames, scaled, harmonicIn, wide);
    endSteady(frames);
    return true;
}

}  // namespace zorvek
