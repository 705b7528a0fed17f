// The noise excitation's generator: the portable rand() of the C standard
// (values 0..32767, never seeded, so it starts from seed 1). The C library's
// own rand() has a wider range and takes a lock, neither of which the audio
// thread can have.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/fp_environment.h"

namespace zorvek {

class NoiseGenerator {
public:
    int next() {
        state = state * kMultiplier + kIncrement;
        return static_cast<int>((state / 65536u) % 32768u);
    }

    // Moving on by a number of values without producing them, in one step:
    // strings rendered in one loop each draw the stretch of values that they
    // would draw rendered one after another.
    struct Jump {
        uint32_t multiplier = 1, increment = 0;
    };
    static constexpr Jump jump(uint32_t count) {
        Jump total;
        uint32_t multiplier = kMultiplier, increment = kIncrement;  // one step
        while (count > 0) {
            if (count & 1u) total = {total.multiplier * multiplier, total.increment * multiplier + increment};
            increment = increment * (multiplier + 1u);  // two steps of the current size
            multiplier = multiplier * multiplier;
            count >>= 1;
        }
        return total;
    }
    static uint32_t skipped(uint32_t from, const Jump& by) { return from * by.multiplier + by.increment; }
    uint32_t position() const { return state; }
    void moveTo(uint32_t position) { state = position; }

    // The next `count` values as next() gives them one after another, as
    // floats, eight at a time: two vectors of four consecutive states, each
    // lane stepping eight values on at once (the same integer arithmetic,
    // so the same values).
    void fill(float* values, int count) {
        int n = 0;
        if (count >= 8) {
            // the first eight states each straight from the current one, by
            // jumps of one to eight values: no lane waits on another
            const __m128i from = _mm_set1_epi32(static_cast<int>(state));
            __m128i a = _mm_add_epi32(multiplyLow(from, lanes(&Jump::multiplier, 1)), lanes(&Jump::increment, 1));
            __m128i b = _mm_add_epi32(multiplyLow(from, lanes(&Jump::multiplier, 5)), lanes(&Jump::increment, 5));
            const Jump eight = jump(8);
            const __m128i multiplier = _mm_set1_epi32(static_cast<int>(eight.multiplier));
            const __m128i increment = _mm_set1_epi32(static_cast<int>(eight.increment));
            const __m128i mask = _mm_set1_epi32(32767);
            for (;;) {
                _mm_storeu_ps(values + n, _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(a, 16), mask)));
                _mm_storeu_ps(values + n + 4, _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(b, 16), mask)));
                n += 8;
                if (n + 8 > count) break;
                a = _mm_add_epi32(multiplyLow(a, multiplier), increment);
                b = _mm_add_epi32(multiplyLow(b, multiplier), increment);
            }
            state = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(b, _MM_SHUFFLE(3, 3, 3, 3))));
        }
        for (; n < count; ++n) values[n] = static_cast<float>(next());
    }

private:
    // One part of the jumps of `first` to first + 3 values, lane by lane.
    static __m128i lanes(uint32_t Jump::*part, uint32_t first) {
        return _mm_setr_epi32(static_cast<int>(jump(first).*part), static_cast<int>(jump(first + 1).*part),
                              static_cast<int>(jump(first + 2).*part), static_cast<int>(jump(first + 3).*part));
    }
    // The low 32 bits of each lane's product (SSE2 multiplies two lanes at a time).
    static __m128i multiplyLow(__m128i a, __m128i b) {
        const __m128i even = _mm_mul_epu32(a, b);
        const __m128i odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }

    static constexpr uint32_t kMultiplier = 1103515245u;
    static constexpr uint32_t kIncrement = 12345u;
    uint32_t state = 1;
};

// The noise's positions from one draw to the next above 88.2 kHz (rateScale
// below 0.5), where the arithmetic rounds toward zero as on the audio thread.
// In units of rateScale's last bit the step R and every position P are whole
// numbers, and a sum drops the bits below its own last one; after a draw P
// is below R and a multiple of G, the last bit of a sum of 1 or more. The
// samples to the next draw, and the binades their sums fall in, then depend
// on P through a few ranges of it, in each of which P moves on by the same
// amount: the ranges' pieces, found by halving, let ResampledNoise::skip()
// go a draw at a time instead of a sample at a time. Audio thread (or while
// no block is processed).
class NoiseSteps {
public:
    static constexpr int kMostPieces = 6;

    // For this rateScale: made again when it has changed.
    void follow(float rateScale) {
        if (rateScale == madeFor) return;
        madeFor = rateScale;
        pieces = 0;
        int exponent = 0;
        std::frexp(rateScale, &exponent);  // rateScale = m · 2^exponent, 0.5 <= m < 1
        constexpr int kLowestExponent = -8;  // a slower noise steps sample by sample
        if (!(rateScale > 0.0f && rateScale < 0.5f) || exponent < kLowestExponent) return;
        const int lastBit = exponent - 24;  // of rateScale: a unit is 2^lastBit
        unit = int64_t{1} << -lastBit;
        step = static_cast<int64_t>(std::ldexp(rateScale, -lastBit));
        grid = int64_t{1} << (1 - exponent);  // the last bit of a float from 1 to 2, 2^-23
        const int64_t lastAfterDraw = (step - 1) / grid;  // positions after a draw: multiples of grid below step
        for (int64_t first = 0; first <= lastAfterDraw;) {
            if (pieces == kMostPieces) {
                pieces = 0;
                return;
            }
            const Turn turn = turnFrom(first * grid);
            if (turn.signature == 0) {
                pieces = 0;
                return;
            }
            int64_t low = first, high = lastAfterDraw;  // the piece's last start lies in low..high
            while (low < high) {
                const int64_t middle = low + (high - low + 1) / 2;
                if (turnFrom(middle * grid).signature == turn.signature)
                    low = middle;
                else
                    high = middle - 1;
            }
            from[pieces] = first * grid;
            shift[pieces] = turn.to - first * grid;
            samples[pieces] = turn.samples;
            longest = pieces == 0 ? turn.samples : std::max(longest, turn.samples);
            ++pieces;
            first = low + 1;
        }
    }
    bool usable(float rateScale) const { return pieces > 0 && rateScale == madeFor; }

    // One sample from `at` (in units) on; true where it draws.
    bool sample(int64_t& at) const {
        int64_t sum = at + step;
        const int bit = 63 - __builtin_clzll(static_cast<uint64_t>(sum));  // 23 or more: sum >= step >= 2^23
        sum &= ~((int64_t{1} << (bit - 23)) - 1);
        if (sum >= unit) {
            at = sum - unit;
            return true;
        }
        at = sum;
        return false;
    }

    // Draw after draw from `at`, just after one, while the longest fits in `left` samples.
    void turns(int64_t& at, int64_t& left, int64_t& draws) const {
        switch (pieces) {
            case 1: turnsOf<1>(at, left, draws); break;
            case 2: turnsOf<2>(at, left, draws); break;
            case 3: turnsOf<3>(at, left, draws); break;
            case 4: turnsOf<4>(at, left, draws); break;
            case 5: turnsOf<5>(at, left, draws); break;
            case 6: turnsOf<6>(at, left, draws); break;
            default: break;
        }
    }

    int64_t unitSize() const { return unit; }

private:
    // The samples from a position just after a draw to the next draw: where
    // they end, how many, and the binades of their sums (0 where more than
    // fit in it).
    struct Turn {
        int64_t to;
        int samples;
        uint64_t signature;
    };
    Turn turnFrom(int64_t at) const {
        constexpr int kBitsPerSample = 6, kMostSamples = 10;
        Turn turn{at, 0, 0};
        for (;;) {
            const int bit = 63 - __builtin_clzll(static_cast<uint64_t>(turn.to + step));
            turn.signature = turn.signature << kBitsPerSample | static_cast<uint64_t>(bit - 22);
            ++turn.samples;
            if (sample(turn.to)) return turn;
            if (turn.samples == kMostSamples) return {at, 0, 0};
        }
    }
    // In registers: the pieces' starts are compared all at once.
    template <int kPieces>
    void turnsOf(int64_t& at, int64_t& left, int64_t& draws) const {
        int64_t starts[kPieces], shifts[kPieces], lengths[kPieces];
        for (int i = 0; i < kPieces; ++i) {
            starts[i] = from[i];
            shifts[i] = shift[i];
            lengths[i] = samples[i];
        }
        int64_t position = at, remaining = left, made = draws;
        while (remaining >= longest) {
            int64_t by = shifts[0], length = lengths[0];
#pragma GCC unroll 6
            for (int i = 1; i < kPieces; ++i) {
                const bool past = position >= starts[i];
                by = past ? shifts[i] : by;
                length = past ? lengths[i] : length;
            }
            position += by;
            remaining -= length;
            ++made;
        }
        at = position;
        left = remaining;
        draws = made;
    }

    float madeFor = 0.0f;
    int64_t unit = 1, step = 0, grid = 1;
    int pieces = 0;
    int longest = 0;
    int64_t from[kMostPieces]{}, shift[kMostPieces]{};
    int samples[kMostPieces]{};
};

// The noise excitation as it is drawn at 44.1 kHz, read at the current rate
// (rateScale = 44100 / rate): at higher rates it runs between its draws, at
// lower ones each sample takes the mean of the draws it spans, so the noise
// keeps its waveform and its strength per hertz at every rate. Values are
// centred on 0, within ±0.5.
class ResampledNoise {
public:
    float next(float rateScale) {
        if (rateScale == 1.0f) return draw();
        position += rateScale;
        if (rateScale < 1.0f) {
            while (position >= 1.0f) {
                previous = current;
                current = draw();
                position -= 1.0f;
            }
            return previous + (current - previous) * position;
        }
        float sum = 0.0f;
        int count = 0;
        for (; position >= 1.0f; position -= 1.0f, ++count) sum += draw();
        // the mean of n draws has 1/n of their power; this rate's share is 1/rateScale
        return sum / static_cast<float>(count) * std::sqrt(static_cast<float>(count) / rateScale);
    }

    // Moves on as `count` calls of next(rateScale) would, without making
    // their values: the position of each sample in turn (its arithmetic
    // rounds), then the draws all at once. Above 88.2 kHz `steps`, made for
    // this rateScale, lets it go a draw at a time.
    void skip(int count, float rateScale, const NoiseSteps* steps = nullptr) {
        if (rateScale == 1.0f) {
            generator.moveTo(NoiseGenerator::skipped(generator.position(), NoiseGenerator::jump(uint32_t(count))));
            return;
        }
        uint32_t draws = 0;
        if (!skipAtOnce(count, rateScale, draws) && !(steps && skipByDraws(count, rateScale, *steps, draws))) {
            float at = position;
            for (int n = 0; n < count; ++n) draws += stepPosition(at, rateScale);
            position = at;
        }
        drawn(draws, rateScale < 1.0f);
    }

    // At 44.1 kHz, where each sample is one draw: the next `count` samples
    // as next(1) gives them.
    void drawMany(float* values, int count) {
        generator.fill(values, count);
        for (int n = 0; n < count; ++n) values[n] = centred(values[n]);
    }

    // The next `count` samples (at most kMostBetween) as next(rateScale)
    // gives them, for 0.5 <= rateScale < 1 where the arithmetic rounds
    // toward zero (see skipAtOnce()): each sample's position stepped in whole
    // numbers of 2^-24 and how many draws come before it, then the draws
    // made together, then each sample between its two; false, with nothing
    // moved, elsewhere.
    static constexpr int kMostBetween = 256;
    bool drawBetween(float* values, int count, float rateScale) {
        constexpr int64_t kUnit = int64_t{1} << 24;
        constexpr float kUnits = 16777216.0f;
        if (count > kMostBetween || !(rateScale >= 0.5f && rateScale < 1.0f) || !truncating()) return false;
        if (!(position >= 0.0f && position < 1.0f)) return false;
        const float units = position * kUnits;
        int64_t at = static_cast<int64_t>(units);
        if (static_cast<float>(at) != units) return false;
        const int64_t step = static_cast<int64_t>(rateScale * kUnits);
        int32_t positions[kMostBetween];
        int32_t drawsBefore[kMostBetween];
        int32_t draws = 0;
        for (int n = 0; n < count; ++n) {
            const int64_t sum = at + step;
            const bool drawsHere = sum >= kUnit;
            at = drawsHere ? (sum & ~int64_t{1}) - kUnit : sum;
            draws += drawsHere;
            positions[n] = static_cast<int32_t>(at);
            drawsBefore[n] = draws;
        }
        // the two values the first sample may run between, then the draws
        float between[kMostBetween + 2];
        between[0] = previous;
        between[1] = current;
        generator.fill(between + 2, draws);
        for (int d = 2; d < draws + 2; ++d) between[d] = centred(between[d]);
        for (int n = 0; n < count; ++n) {
            const float before = between[drawsBefore[n]], after = between[drawsBefore[n] + 1];
            values[n] = before + (after - before) * (static_cast<float>(positions[n]) / kUnits);
        }
        previous = between[draws];
        current = between[draws + 1];
        position = static_cast<float>(at) / kUnits;
        return true;
    }

    // Where the draws stand, as one word.
    uint32_t drawPosition() const { return generator.position(); }
    void moveDrawsTo(uint32_t draws) { generator.moveTo(draws); }

private:
    // A generator's value 0..32767 as a sample of the noise.
    static float centred(float value) { return value * 3.051e-05f - 0.5f; }
    float draw() { return centred(static_cast<float>(generator.next())); }

    // `draws` draws made at once; where the samples run between draws
    // (rateScale < 1), the last two are the ones they run between.
    void drawn(uint32_t draws, bool between) {
        const uint32_t passed = between ? draws - std::min(draws, 2u) : draws;
        generator.moveTo(NoiseGenerator::skipped(generator.position(), NoiseGenerator::jump(passed)));
        if (!between) return;
        for (uint32_t n = passed; n < draws; ++n) {
            previous = current;
            current = draw();
        }
    }

    // Whether the arithmetic rounds toward zero, as on the audio thread.
    static bool truncating() {
        return (_mm_getcsr() & platform::kMxcsrTowardZero) == platform::kMxcsrTowardZero;
    }

    // skip() a draw at a time (NoiseSteps), where the arithmetic rounds toward
    // zero; false, with nothing moved, elsewhere.
    bool skipByDraws(int count, float rateScale, const NoiseSteps& steps, uint32_t& draws) {
        if (count == 0 || !steps.usable(rateScale) || !truncating()) return false;
        if (!(position >= 0.0f && position < 1.0f)) return false;
        const float unit = static_cast<float>(steps.unitSize());
        const float units = position * unit;  // exact: a power of two
        int64_t at = static_cast<int64_t>(units);
        if (static_cast<float>(at) != units) return false;
        int64_t left = count, made = 0;
        while (left > 0 && made == 0) {  // to the first draw
            --left;
            made += steps.sample(at);
        }
        if (made > 0) steps.turns(at, left, made);
        for (; left > 0; --left) made += steps.sample(at);
        position = static_cast<float>(at) / unit;
        draws = static_cast<uint32_t>(made);
        return true;
    }

    // One sample of skip(): its position, and how many draws it makes.
    static uint32_t stepPosition(float& at, float rateScale) {
        uint32_t draws = 0;
        at += rateScale;
        while (at >= 1.0f) {
            at -= 1.0f;
            ++draws;
        }
        return draws;
    }

    // skip() at once where the arithmetic rounds toward zero, as on the audio
    // thread, for rates whose positions follow a pattern; false, with nothing
    // moved, elsewhere.
    // - A whole rateScale (22.05 kHz): after one sample the position stays.
    // - 0.5 <= rateScale < 1 (above 44.1 kHz up to 88.2 kHz) and 1.5 <=
    //   rateScale < 2 (22.05 to 29.4 kHz): in units of 2^-24 (2^-23) every
    //   position P and the step M of its fraction (rateScale − 1) are whole
    //   numbers; a sum that reaches the next 1 (2) drops its last bit and
    //   makes one draw more. For an even M every position stays even and
    //   every sum is exact: P moves on by M a sample, modulo the unit. For an
    //   odd M an even P goes to P − d at the next extra draw, d = unit + 1 − M,
    //   in one sample when P >= d and otherwise in two, to P − d + M + 1:
    //   turns of a circle of M + 1 by d, counted at once.
    bool skipAtOnce(int count, float rateScale, uint32_t& draws) {
        if (count == 0 || !truncating()) return false;
        if (!(position >= 0.0f && position < 1.0f)) return false;
        constexpr float kLargestWhole = 8388608.0f;  // 2^23: every float from here on is whole
        if (rateScale >= 1.0f && rateScale < kLargestWhole && rateScale == std::floor(rateScale)) {
            draws = stepPosition(position, rateScale) +
                    static_cast<uint32_t>(rateScale) * static_cast<uint32_t>(count - 1);
            return true;
        }
        int64_t unit;
        uint32_t drawsPerSample;
        if (rateScale >= 0.5f && rateScale < 1.0f) {
            unit = int64_t{1} << 24;
            drawsPerSample = 0;
        } else if (rateScale >= 1.5f && rateScale < 2.0f) {
            unit = int64_t{1} << 23;
            drawsPerSample = 1;
        } else {
            return false;
        }
        const float units = position * static_cast<float>(unit);  // exact: a power of two
        int64_t at = static_cast<int64_t>(units);
        if (static_cast<float>(at) != units) return false;
        const int64_t step = static_cast<int64_t>(rateScale * static_cast<float>(unit)) - drawsPerSample * unit;
        int64_t left = count;
        int64_t extra = 0;
        auto sample = [&] {
            const int64_t sum = at + step;
            if (sum >= unit) {
                at = (sum & ~int64_t{1}) - unit;
                ++extra;
            } else {
                at = sum;
            }
            --left;
        };
        if ((step & 1) == 0) {
            while (left > 0 && (at & 1) != 0) sample();
            const int64_t total = at + left * step;
            extra += total / unit;
            at = total % unit;
            left = 0;
        } else {
            const int64_t turn = unit + 1 - step, circle = step + 1;
            while (left > 0 && ((at & 1) != 0 || at >= circle)) sample();
            if (left > 0) {
                // k extra draws take k + wraps(k) samples
                const int64_t from = at;
                auto wraps = [&](int64_t k) { return (circle - 1 - from + k * turn) / circle; };
                auto samples = [&](int64_t k) { return k + wraps(k); };
                int64_t k = left * circle / (circle + turn);
                while (samples(k + 1) <= left) ++k;
                while (k > 0 && samples(k) > left) --k;
                at = from - k * turn + wraps(k) * circle;
                extra += k;
                left -= samples(k);
                while (left > 0) sample();  // the first of an extra draw's two samples
            }
        }
        position = static_cast<float>(at) / static_cast<float>(unit);
        draws = static_cast<uint32_t>(extra) + drawsPerSample * static_cast<uint32_t>(count);
        return true;
    }

    NoiseGenerator generator;
    float previous = 0.0f;
    float current = 0.0f;
    float position = 0.0f;
};

}  // namespace zorvek
