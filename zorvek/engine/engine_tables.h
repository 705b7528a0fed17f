// Fixed tables of the sound engine.
#pragma once

#include <cstdint>

namespace zorvek {

// Keeps recursive filters out of denormal arithmetic.
constexpr float kAntiDenormal = 9.313226e-10f;  // 2^-30

constexpr int kSineTableSize = 65536;
constexpr int kSineTableMask = kSineTableSize - 1;
// Table index per radian of the sine table.
constexpr float kSineIndexPerRadian = 10430.0546875f;

// One period of a sine in 65536 entries, shared by the whole process. Built on
// first use; the instrument's constructor touches it so that the audio thread
// never does.
const float* sineTable();

inline float tableSine(float radians) {
    return sineTable()[static_cast<int>(radians * kSineIndexPerRadian) & kSineTableMask];
}

// 1.00057779^c for c = −127..+127, indexed by c + 127.
class CentsTable {
public:
    CentsTable();
    float ratio(int cents) const { return entries[cents + 127]; }

private:
    float entries[255];
};

constexpr float kTempoMultipliers[4] = {0.25f, 0.5f, 1.0f, 2.0f};

// Chord shapes of the automatic chords: offsets above note 48 for each pitch
// class, in strum order; −1 ends a row.
constexpr int8_t kChordTable[12][6] = {
    {12, 16, 19, 24, 28, -1}, {13, 16, 20, 25, 28, -1}, {14, 21, 26, 29, -1, -1}, {15, 22, 27, 30, -1, -1},
    {4, 11, 16, 19, 23, 26},  {17, 21, 24, 29, -1, -1}, {18, 21, 25, 30, -1, -1}, {7, 11, 14, 19, 23, 31},
    {8, 11, 15, 20, 23, 32},  {9, 16, 21, 24, 28, -1},  {10, 17, 22, 26, 29, -1}, {11, 17, 21, 26, -1, -1},
};
constexpr int kChordBaseNote = 48;

// Glide lengths by trunc("Timing" × 6.99), in units of 1/60 beat (fixed) or
// semitones² per 5 ms at 60 bpm (dynamic).
constexpr float kFixedGlide[7] = {1.875f, 3.75f, 7.5f, 15.0f, 30.0f, 60.0f, 120.0f};
constexpr float kDynamicGlide[7] = {12.0f, 6.0f, 3.0f, 1.5f, 0.75f, 0.375f, 0.1875f};

}  // namespace zorvek
