#include "master_effects.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

#include "amp_effects.h"
#include "bounded_math.h"
#include "rate_scaling.h"

namespace zorvek {

namespace {

// Non-negative remainder, so an index left beyond a ring's new length (the
// multitap's follows the tempo) still addresses the ring.
int wrapIndex(int index, int length) {
    // C++ gives the remainder the sign of the dividend: −1 % 8 is −1 and becomes 7. An index of
    // 30001 in a ring shortened to 22050 carries on at 7951.
    const int r = index % length;
    return r < 0 ? r + length : r;
}

// The index after `index` in a ring of `length`: the next one, or the
// remainder where that is not inside the ring (at its end, or beyond a new,
// shorter length), without a division on the index's way from one sample to
// the next.
int nextIndex(int index, int length) {
    const int next = index + 1;
    return next < length && next >= 0 ? next : wrapIndex(next, length);
}

// A tap of length d reads the span − d samples back (the ring was just
// written at index), its length given as whole samples and a fraction.
float readTap(const float* ring, int index, int whole, float f, int extra, int span, int mask) {
    const int p = index + whole + extra - span;
    return (1.0f - f) * ring[p & mask] + f * ring[(p + 1) & mask];
}

constexpr int kTapRun = 64;

// Two taps that a triangle t moves in opposite directions, of lengths
// 2 t · depth + base and (2 − 2 t) · depth + base (no base for the leslie's),
// as whole samples and fractions, four samples at a time (count a multiple
// of four); each lane rounds as one value alone would.
template <bool kWithBase>
void opposedTaps(const float* t, int count, float depth, float base, int (*wholes)[kTapRun],
                 float (*fractions)[kTapRun]) {
    const __m128 two = _mm_set1_ps(2.0f), depths = _mm_set1_ps(depth), bases = _mm_set1_ps(base);
    auto split = [&](int side, int i, __m128 length) {
        if constexpr (kWithBase) length = _mm_add_ps(length, bases);
        const __m128i whole = _mm_cvttps_epi32(length);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wholes[side] + i), whole);
        _mm_storeu_ps(fractions[side] + i, _mm_sub_ps(length, _mm_cvtepi32_ps(whole)));
    };
    for (int i = 0; i < count; i += 4) {
        const __m128 triangle = _mm_loadu_ps(t + i);
        split(0, i, _mm_mul_ps(_mm_mul_ps(two, triangle), depths));
        split(1, i, _mm_mul_ps(_mm_sub_ps(two, _mm_mul_ps(two, triangle)), depths));
    }
}

// A run's phases, each before its step (whole vectors of four, the last
// phase repeated past the run's end), then the triangles of them in place.
int runTriangles(float& phase, float increment, int count, float* values) {
    const int lanes = (count + 3) & ~3;
    for (int i = 0; i < count; ++i) {
        values[i] = phase;
        advancePhase(phase, increment);
    }
    for (int i = count; i < lanes; ++i) values[i] = values[count - 1];
    for (int i = 0; i < lanes; i += 4) _mm_storeu_ps(values + i, triangles(_mm_loadu_ps(values + i)));
    return lanes;
}

// A swept pair of taps over `frames` samples, a run of their lengths at a
// time: perSample(n, wholeA, fractionA, wholeB, fractionB) for each sample n.
template <class PerSample>
[[gnu::always_inline, gnu::flatten]] inline void withOpposedTaps(float& phase, float increment, float depth, float base, int frames, PerSample perSample) {
    float t[kTapRun], fractions[2][kTapRun];
    int wholes[2][kTapRun];
    for (int start = 0; start < frames; start += kTapRun) {
        const int count = std::min(kTapRun, frames - start);
        opposedTaps<true>(t, runTriangles(phase, increment, count, t), depth, base, wholes, fractions);
        for (int i = 0; i < count; ++i)
            perSample(start + i, wholes[0][i], fractions[0][i], wholes[1][i], fractions[1][i]);
    }
}

constexpr float kRotorDamping = 0.7f;  // also the rotors' input level
// The offset at the rotors' input keeps their filters out of denormal
// numbers; it leaves their lowpass at its input's level, which the output
// takes off again: the offset alone would give out a DC of −58 dBFS swung at
// the rotor's rate, which would go on after the strings.
constexpr float kRotorOffset = 0.001f;
constexpr float kRotorRest = kRotorDamping * kRotorOffset;

constexpr int kLeslieRun = kTapRun;

// From the phases of a run (one more than `count`, a multiple of four: each
// sample's phase before its step and after), four samples at a time: the
// taps' position (a triangle a quarter turn on), the rotors' turn (the
// triangle after the step, made bipolar) and the two rotors' filter angles,
// held below their limit. Each lane rounds as one value alone would.
void rotorPositions(const float* phases, int count, float* taps, float* turns, float (*angles)[kLeslieRun]) {
    const __m128 half = _mm_set1_ps(0.5f), two = _mm_set1_ps(2.0f), one = _mm_set1_ps(1.0f);
    auto angle = [&](__m128 side) {
        const __m128 squared = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.9f), side), side);
        return _mm_min_ps(_mm_set1_ps(kSvfLimitDamping07),
                          _mm_mul_ps(_mm_set1_ps(0.8f), _mm_add_ps(_mm_set1_ps(0.1f), squared)));
    };
    for (int i = 0; i < count; i += 4) {
        _mm_storeu_ps(taps + i, triangles(_mm_add_ps(_mm_loadu_ps(phases + i), _mm_set1_ps(0.25f))));
        const __m128 co = _mm_mul_ps(two, _mm_sub_ps(triangles(_mm_loadu_ps(phases + i + 1)), half));
        _mm_storeu_ps(turns + i, co);
        _mm_storeu_ps(angles[0] + i, angle(_mm_mul_ps(_mm_add_ps(co, one), half)));
        _mm_storeu_ps(angles[1] + i, angle(_mm_mul_ps(_mm_sub_ps(one, co), half)));
    }
}

constexpr size_t kModFloats = 16384;
constexpr size_t kDubFloats = 32768;
constexpr size_t kMultitapFloats = MasterEffects::kMultitapLength;
// This sum must match the carving in the constructor: four modulated rings (the flanger has two),
// the dub ring, three full multitap rings and the half-beat ring. That last one needs the extra
// float because its delay is length / 2 + 1.
constexpr size_t kRingFloats = 4 * kModFloats + kDubFloats + 3 * kMultitapFloats + kMultitapFloats / 2 + 1;

}  // namespace

MasterEffects::MasterEffects(const EngineControls& engineControls, const RateScales& rateScales,
                             SharedEffects& sharedEffects)
    : controls(engineControls), scales(rateScales), effects(sharedEffects), rings(sizeof(float) * kRingFloats) {
    static_assert(kModFloats == kModCapacity, "the modulated rings hold the longest span");
    float* base = static_cast<float*>(rings.data());
    // Without memory every ring pointer stays null and ready() returns false. The effects do not
    // test their pointers, so the caller has to.
    if (!base) return;
    chorusState.ring = base;
    flangerState.ringLeft = chorusState.ring + kModFloats;
    flangerState.ringRight = flangerState.ringLeft + kModFloats;
    leslieState.ring = flangerState.ringRight + kModFloats;
    dubState.ring = leslieState.ring + kModFloats;
    multitapState.left = dubState.ring + kDubFloats;
    multitapState.right = multitapState.left + kMultitapFloats;
    multitapState.early = multitapState.right + kMultitapFloats;
    multitapState.half = multitapState.early + kMultitapFloats;
}

void MasterEffects::setSampleRate(float rate) {
    // bounded by the ring before it becomes an integer, whatever the rate
    const double span = std::min(kModSpanAt44k * static_cast<double>(rate) / 44100.0, double{kModCapacity});
    modSpan = std::max(static_cast<int>(std::lround(span)), 4);
    int ring = 1;
    while (ring < modSpan) ring <<= 1;
    modMask = std::min(ring, kModCapacity) - 1;
    modSpan = std::min(modSpan, modMask + 1);
    designRatio = static_cast<float>(static_cast<double>(rate) / 44100.0);
    chorusState.index &= modMask;
    flangerState.index &= modMask;
    leslieState.index &= modMask;
}

bool MasterEffects::finite() const {
    const Leslie& l = leslieState;
    const Flanger& f = flangerState;
    const Multitap& m = multitapState;
    // The rings are not scanned. A bad sample in a feedback path shows up in the smoothed or
    // fed-back values listed here, while one in a ring without feedback is overwritten in time.
    return allFinite({chorusState.phase, f.phase, f.smoothLeft, f.smoothRight, l.phase, l.rotor[0].low,
                      l.rotor[0].band, l.rotor[0].high, l.rotor[1].low, l.rotor[1].band, l.rotor[1].high,
                      m.halfSmooth, m.leftFeedback, m.rightFeedback});
}

// An error path: whatever went non-finite may be anywhere in the rings.
void MasterEffects::clearState() {
    // The write indices can stay where they are, since every slot now holds the same zero. The
    // fill touches all the ring memory, including parts that no effect has used yet.
    if (float* base = static_cast<float*>(rings.data())) std::fill(base, base + kRingFloats, 0.0f);
    chorusState.phase = 0.0f;
    flangerState.phase = flangerState.smoothLeft = flangerState.smoothRight = 0.0f;
    leslieState.phase = 0.0f;
    leslieState.rotor[0] = leslieState.rotor[1] = StateVariableFilter{};
    multitapState.halfSmooth = multitapState.leftFeedback = multitapState.rightFeedback = 0.0f;
}

// The tap of length d is span − d samples old. At 44.1 kHz the taps' fixed
// part is the design's whole number of samples; at other rates it is what
// gives each tap the same age in seconds, fraction and all: a whole sample
// there (as rate × 0.00068 cut to an integer would be) moves the teeth of the
// flanger's comb, which its feedback makes so sharp that the strings'
// partials fall onto them or between them by the rate.
float MasterEffects::tapBase(int baseAt44k) const {
    return static_cast<float>(modSpan) - static_cast<float>(kModSpanAt44k - baseAt44k) * designRatio;
}

int MasterEffects::heldFrames(int fx) const {
    switch (fx) {
        case kFxMstChorus:
        case kFxMstFlanger:
        case kFxMstLeslie: return modSpan;
        case kFxMstDubDelay: return dubDelayFrames() + 1;
        case kFxMstMultitap: {
            const int length = multitapFrames();
            const int spread = multitapSpread();
            return length + length / 2 + 1 + spread;
        }
        default: return 0;
    }
}

int MasterEffects::dubDelayFrames() const {
    return static_cast<int>(controls.param(kFxPar1) * controls.sampleRate * 0.09287982f);
}

int MasterEffects::multitapSpread() const {
    return std::clamp(static_cast<int>(controls.sampleRate * 0.0014512471f), 1, kMultitapLength);
}

int MasterEffects::multitapFrames() const {
    const float tempo = controls.tempo;
    if (!(tempo > 0.0f)) return 1;  // a tempo of 0 leaves no beat length: the lower clamp
    const double beats = static_cast<double>(kTempoMultipliers[controls.beatChoice()]);
    const double samples = beats * static_cast<double>(controls.sampleRate) * 60.0 / static_cast<double>(tempo);
    return static_cast<int>(std::clamp(samples, 1.0, static_cast<double>(kMultitapLength)));
}

void MasterEffects::clearEffect(int fx) {
    if (!ready()) return;
    // Only what is not zero is written: a part of a ring never used lies on
    // pages the system has not given the process yet, which reading leaves
    // so and writing would make it hand out on the audio thread.
    auto clear = [](float* ring, int length) {
        for (int i = 0; i < length; ++i)
            if (ring[i] != 0.0f) ring[i] = 0.0f;
    };
    const int modLength = modMask + 1;
    switch (fx) {
        case kFxMstChorus: clear(chorusState.ring, modLength); break;
        case kFxMstFlanger:
            clear(flangerState.ringLeft, modLength);
            clear(flangerState.ringRight, modLength);
            flangerState.smoothLeft = flangerState.smoothRight = 0.0f;
            break;
        case kFxMstLeslie:
            clear(leslieState.ring, modLength);
            leslieState.rotor[0] = leslieState.rotor[1] = StateVariableFilter{};
            break;
        case kFxMstDubDelay: clear(dubState.ring, kDubSize); break;
        case kFxMstMultitap: {
            Multitap& m = multitapState;
            const int length = multitapFrames();
            const int spread = multitapSpread();
            clear(m.left, length);
            clear(m.right, length);
            clear(m.half, length / 2 + 1);
            clear(m.early, spread);
            m.halfSmooth = m.leftFeedback = m.rightFeedback = 0.0f;
            break;
        }
        default: break;  // the phaser and the tremolo are the shared effects'
    }
}

void MasterEffects::process(int fx, float* left, float* right, int offset, int frames) {
    left += offset;
    right += offset;
    switch (fx) {
        case kFxMstChorus: chorus(left, right, frames); break;
        case kFxMstFlanger: flanger(left, right, frames); break;
        case kFxMstPhaser: phaser(left, right, frames); break;
        case kFxMstLeslie: leslie(left, right, frames); break;
        case kFxMstTremolo: effects.tremolo.process(controls, left, right, frames); break;
        case kFxMstDubDelay: dubDelay(left, right, frames); break;
        case kFxMstMultitap: multitap(left, right, frames); break;
        default: break;
    }
}

void MasterEffects::chorus(float* left, float* right, int frames) {
    Chorus& c = chorusState;
    int index = c.index;  // locals: the output stores cannot touch them
    float phase = c.phase;
    const float rate = controls.sampleRate;
    const float base = tapBase(kChorusBaseAt44k);
    const float depth = controls.param(kFxPar2) * rate * 0.0029024943f;
    const float increment = controls.param(kFxPar1) * 4.41f * scales.invRate;
    // two taps that move in opposite directions
    auto sample = [&](int n, int wholeA, float fractionA, int wholeB, float fractionB) {
        const float x = left[n];
        c.ring[index] = x;
        const float r1 = readTap(c.ring, index, wholeA, fractionA, 0, modSpan, modMask);
        const float r2 = readTap(c.ring, index, wholeB, fractionB, 0, modSpan, modMask);
        left[n] = (x + r2) * 0.8f;
        right[n] = (x + r1) * 0.8f;
        index = (index + 1) & modMask;
    };
    withOpposedTaps(phase, increment, depth, base, frames, sample);
    c.index = index;
    c.phase = phase;
}

void MasterEffects::flanger(float* left, float* right, int frames) {
    Flanger& f = flangerState;
    // locals: the output stores cannot touch them
    int index = f.index;
    float phase = f.phase, smoothLeft = f.smoothLeft, smoothRight = f.smoothRight;
    const Smoothing damping =
        flangerDamping.get({scales.rateScale}, [&] { return smoothingAtRate(0.7f, 0.3f, scales.rateScale); });
    const float rate = controls.sampleRate;
    const float base = tapBase(kFlangerBaseAt44k);
    const float depth = controls.param(kFxPar2) * rate * 0.0029024943f;
    const float increment = controls.param(kFxPar1) * 1.764f * scales.invRate;
    // two taps that move in opposite directions
    auto sample = [&](int n, int wholeA, float fractionA, int wholeB, float fractionB) {
        const float x = left[n];
        // each side feeds its smoothed tap back into its own ring
        f.ringLeft[index] = x + 0.8f * smoothLeft;
        f.ringRight[index] = x + 0.8f * smoothRight;
        const float rA = readTap(f.ringLeft, index, wholeA, fractionA, 0, modSpan, modMask);
        const float rB = readTap(f.ringRight, index, wholeB, fractionB, 0, modSpan, modMask);
        damping.tick(smoothLeft, rA);
        damping.tick(smoothRight, rB);
        index = (index + 1) & modMask;
        left[n] = (x + rA) * 0.8f;
        right[n] = (x + rB) * 0.8f;
    };
    withOpposedTaps(phase, increment, depth, base, frames, sample);
    f.index = index;
    f.phase = phase;
    f.smoothLeft = smoothLeft;
    f.smoothRight = smoothRight;
}

void MasterEffects::phaser(float* left, float* right, int frames) {
    const float increment = controls.param(kFxPar1) * 8.82f * scales.invRate;
    const float feedback = controls.param(kFxPar2) * 0.8f;
    // The amp phaser uses the same shifter, so the copy has to be written back after the loop for
    // either of them to continue from here.
    Phaser phaserState = effects.phaser;  // in locals: the output stores cannot touch it
    for (int n = 0; n < frames; ++n) {
        const float x = left[n] + kAntiDenormal;
        const float y = phaserState.tick(x, increment, feedback);
        // The wet part has opposite signs in the two channels, so it gives width but cancels in a
        // mono sum, which is 2x.
        left[n] = x - y;
        right[n] = x + y;
    }
    effects.phaser = phaserState;
}

void MasterEffects::leslie(float* left, float* right, int frames) {
    Leslie& l = leslieState;
    const float speed = controls.param(kFxPar1);
    const float excursion = (1.0f - speed) * controls.sampleRate * 0.0009070295f;
    const float increment = (speed + 0.2f) * 8.82f * scales.invRate;
    const float modulation = controls.param(kFxPar2);
    const SvfTuning& tuning = scales.svfDamping07;
    // The rotors' positions and their filters' tunings follow the phase
    // alone: a run of phases is worked out first, then from them, several
    // samples at once, the taps, the turns and the tunings, then the rotors.
    constexpr int kRun = kLeslieRun;
    float phases[kRun + 4], taps[kRun], turns[kRun], frequencies[2][kRun], dampings[2][kRun], fractions[2][kRun];
    int wholes[2][kRun];
    // locals: the output stores cannot touch them
    int index = l.index;
    float phase = l.phase;
    StateVariableFilter rotor[2] = {l.rotor[0], l.rotor[1]};
    for (int start = 0; start < frames; start += kRun) {
        const int count = std::min(kRun, frames - start);
        // whole vectors of four, the last phase repeated past the run's end
        const int lanes = (count + 3) & ~3;
        for (int i = 0; i < count; ++i) {
            phases[i] = phase;
            advancePhase(phase, increment);
        }
        for (int i = count; i <= lanes; ++i) phases[i] = phase;
        rotorPositions(phases, lanes, taps, turns, frequencies);
        opposedTaps<false>(taps, lanes, excursion, 0.0f, wholes, fractions);
        for (int k = 0; k < 2; ++k) {
            boundedSines(frequencies[k], lanes);
            for (int i = 0; i < lanes; ++i) frequencies[k][i] *= 2.0f;
            tuning.atMany(frequencies[k], frequencies[k], dampings[k], lanes);
        }
        float* outLeft = left + start;
        float* outRight = right + start;
        for (int i = 0; i < count; ++i) {
            l.ring[index] = outLeft[i];
            const float r1 = readTap(l.ring, index, wholes[0][i], fractions[0][i], 3, modSpan, modMask) + kRotorOffset;
            const float r2 = readTap(l.ring, index, wholes[1][i], fractions[1][i], 3, modSpan, modMask) + kRotorOffset;
            index = (index + 1) & modMask;
            const float co = turns[i];
            rotor[0].step(kRotorDamping * r2, frequencies[0][i], dampings[0][i]);
            rotor[1].step(kRotorDamping * r1, frequencies[1][i], dampings[1][i]);
            outLeft[i] = (1.0f + co * modulation) * (rotor[0].low - kRotorRest) * 1.8f;
            outRight[i] = (1.0f - co * modulation) * (rotor[1].low - kRotorRest) * 1.8f;
        }
    }
    l.index = index;
    l.phase = phase;
    l.rotor[0] = rotor[0];
    l.rotor[1] = rotor[1];
}

void MasterEffects::dubDelay(float* left, float* right, int frames) {
    DubDelay& d = dubState;
    constexpr int kDubMask = kDubSize - 1;
    const int delay = dubDelayFrames();
    int index = d.index;  // a local: the output stores cannot touch it
    for (int n = 0; n < frames; ++n) {
        index = (index + 1) & kDubMask;
        const float x = left[n];
        left[n] = d.ring[(index - delay - 1) & kDubMask];
        d.ring[index] = x;
        right[n] = x;
    }
    d.index = index;
}

void MasterEffects::multitap(float* left, float* right, int frames) {
    Multitap& m = multitapState;
    const float rate = controls.sampleRate;
    const float beats = kTempoMultipliers[controls.beatChoice()];
    const float tempo = controls.tempo;
    const int length = multitapLength.get({beats, rate, tempo}, [&] { return multitapFrames(); });
    const int spread = multitapSpread();
    const int halfLength = length / 2 + 1;
    const float feedback = controls.param(kFxPar2);
    const Smoothing soften =
        multitapSoften.get({scales.rateScale}, [&] { return smoothingAtRate(0.8f, 0.2f, scales.rateScale); });
    // Each output feeds back 0.8 of itself a sample later and 0.2 of itself
    // an echo later. At other rates than 44.1 kHz the sample-later part keeps
    // its time constant (it smooths the echoes), and what enters it is scaled
    // so that the dry sound and each echo keep their level.
    const bool designRate = scales.rateScale == 1.0f;
    const Smoothing recursion = multitapRecursion.get(
        {feedback, scales.rateScale}, [&] { return smoothingAtRate(0.8f * feedback, 1.0f, scales.rateScale); });
    const float echoShare = 0.2f * feedback;
    // locals: the rings' stores cannot touch them
    int index = m.index, halfIndex = m.halfIndex, earlyIndex = m.earlyIndex;
    float halfSmooth = m.halfSmooth, leftFeedback = m.leftFeedback, rightFeedback = m.rightFeedback;
    float* const ringLeft = m.left;
    float* const ringRight = m.right;
    float* const ringHalf = m.half;
    float* const ringEarly = m.early;
    for (int n = 0; n < frames; ++n) {
        const float x = left[n];
        earlyIndex = nextIndex(earlyIndex, spread);
        const float early = ringEarly[earlyIndex];
        ringEarly[earlyIndex] = x;

        halfIndex = nextIndex(halfIndex, halfLength);
        soften.tick(halfSmooth, ringHalf[halfIndex]);
        ringHalf[halfIndex] = x;

        index = nextIndex(index, length);
        const float leftOut = designRate ? x + feedback * (0.8f * leftFeedback + 0.2f * ringLeft[index])
                                         : recursion.keep * leftFeedback +
                                               recursion.take * (x + echoShare * ringLeft[index]);
        ringLeft[index] = leftOut;
        leftFeedback = leftOut;
        const float rightOut = designRate ? halfSmooth + feedback * (0.2f * ringRight[index] + 0.8f * rightFeedback)
                                          : recursion.keep * rightFeedback +
                                                recursion.take * (halfSmooth + echoShare * ringRight[index]);
        ringRight[index] = rightOut;
        rightFeedback = rightOut;

        left[n] = 0.7f * leftOut;
        right[n] = 0.7f * (early + rightOut);
    }
    m.index = index;
    m.halfIndex = halfIndex;
    m.earlyIndex = earlyIndex;
    m.halfSmooth = halfSmooth;
    m.leftFeedback = leftFeedback;
    m.rightFeedback = rightFeedback;
}

}  // namespace zorvek
