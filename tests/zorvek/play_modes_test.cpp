// Play modes: which strings start, when, and how the solo line glides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "tests/zorvek/engine_fixture.h"

namespace {

using namespace zorvek;

// Plays keys directly into the engine and reads back which strings sound, with their pitch, start
// delay and detune. A new play mode is taken in when a slice is rendered, so the fixture's mode
// helper sets the parameter and then renders one. Timing needs no such slice: it applies to the
// next key pressed. Delays are read right after the key, before rendering, and the glide tests
// count slices because each one moves the pitch by a step.
float aid(PlayMode mode) { return static_cast<float>(mode) * 0.2f; }
// The "Timing" value whose strum step count is `steps` (trunc(v × 10.99)).
float timingForSteps(int steps) { return (static_cast<float>(steps) + 0.5f) / 10.99f; }

class PlayModesTest : public zorvektest::EngineFixture {
protected:
    void SetUp() override {
        startEngine(kModeNone);
        set(kTiming, 0.0f);
    }
    void mode(PlayMode m) {
        set(kAid, aid(m));
        slice();
    }
    // A multiset ignores which string took a note but still counts a note that sounds on two
    // strings.
    std::multiset<int> sounding() {
        std::multiset<int> notes;
        for (int i = 0; i < kStringCount; ++i)
            if (voice(i).sounding()) notes.insert(voice(i).noteNumber());
        return notes;
    }
    // note → start delay of each sounding string
    std::vector<std::pair<int, int>> delays() {
        std::vector<std::pair<int, int>> result;
        for (int i = 0; i < kStringCount; ++i)
            if (voice(i).sounding()) result.push_back({voice(i).noteNumber(), voice(i).startDelay});
        std::sort(result.begin(), result.end());
        return result;
    }
};

TEST_F(PlayModesTest, AutoChordsPlayTheTableInAnyOctave) {
    mode(kModeAutoChords);
    const std::multiset<int> chords[12] = {
        {60, 64, 67, 72, 76}, {61, 64, 68, 73, 76}, {62, 69, 74, 77},         {63, 70, 75, 78},
        {52, 59, 64, 67, 71, 74}, {65, 69, 72, 77}, {66, 69, 73, 78},         {55, 59, 62, 67, 71, 79},
        {56, 59, 63, 68, 71, 80}, {57, 64, 69, 72, 76}, {58, 65, 70, 74, 77}, {59, 65, 69, 74},
    };
    // The row is the key modulo 12, and the chord's pitches do not move with the octave: 24 and
    // 108 both give row 0, and 127 gives row 7 (127 = 10 × 12 + 7).
    for (int key : {24, 36, 60, 84, 96, 108, 127, 0}) {
        engine.noteOn(key, 0.9f, 7);
        EXPECT_EQ(sounding(), chords[key % 12]) << key;
        slice();
    }
    for (int k = 0; k < 12; ++k) {
        engine.noteOn(48 + k, 0.9f, 0);
        EXPECT_EQ(sounding(), chords[k]) << k;
        for (int i = 0; i < kStringCount; ++i)
            if (voice(i).sounding()) {
                EXPECT_EQ(voice(i).detuneCents, 0);
            }
        slice();
    }
    // The chord was struck with key 59, an octave lower. Both keys give row 11, and the release
    // still stops it.
    engine.noteOff(71, 0.0f);  // releases the B chord; Latch is off
    EXPECT_TRUE(sounding().empty());
}

TEST_F(PlayModesTest, ChordStringsStartStepsApart) {
    mode(kModeAutoChords);
    set(kTiming, 1.0f);
    engine.noteOn(60, 0.9f, 0);
    // Full Timing gives trunc(1 × 10.99) = 10 steps, and each string waits 10 more than the one
    // below it.
    EXPECT_EQ(delays(), (std::vector<std::pair<int, int>>{{60, 0}, {64, 10}, {67, 20}, {72, 30}, {76, 40}}));
    set(kTiming, 0.0f);
    engine.noteOn(62, 0.9f, 0);
    for (const auto& [note, delay] : delays()) EXPECT_EQ(delay, 0) << note;
}

TEST_F(PlayModesTest, PowerChordsOnEitherSideOfMiddleC) {
    mode(kModePowerChords);
    set(kTiming, timingForSteps(3));
    engine.noteOn(59, 0.9f, 10);
    // Below 60 the strings are the key plus 12, 17 and 24. From 60 up they are the key minus 12,
    // minus 5 and the key itself, so key 60 sounds lower than key 59.
    EXPECT_EQ(delays(), (std::vector<std::pair<int, int>>{{71, 0}, {76, 3}, {83, 6}}));
    std::multiset<int> detunes;
    for (int i = 0; i < kStringCount; ++i)
        if (voice(i).sounding()) detunes.insert(voice(i).detuneCents);
    // The three strings add 0, 5 and 2 cents to the 10 passed with the key, which keeps them
    // slightly apart.
    EXPECT_EQ(detunes, (std::multiset<int>{10, 15, 12}));
    slice();
    engine.noteOn(60, 0.9f, 10);
    EXPECT_EQ(sounding(), (std::multiset<int>{48, 55, 60}));
    engine.noteOff(60, 0.0f);
    EXPECT_TRUE(sounding().empty());
}

TEST_F(PlayModesTest, StrummingSpacesKeysAndLateKeysStartAtOnce) {
    mode(kModeStrumming);
    set(kTiming, timingForSteps(4));
    engine.noteOn(40, 0.9f, 0);
    engine.noteOn(45, 0.9f, 0);
    engine.noteOn(50, 0.9f, 0);
    EXPECT_EQ(delays(), (std::vector<std::pair<int, int>>{{40, 0}, {45, 4}, {50, 8}}));
    // These slices let the strum run out, so the next key starts a new one with no delay instead
    // of waiting 12 steps.
    for (int i = 0; i < 100; ++i) slice();
    engine.noteOn(55, 0.9f, 0);
    for (int i = 0; i < kStringCount; ++i)
        if (voice(i).noteNumber() == 55) {
            EXPECT_EQ(voice(i).startDelay, 0);
        }
}

TEST_F(PlayModesTest, SoloFixedGlidesInHalfASecondAt120Bpm) {
    mode(kModeSoloFixed);
    controls.tempo = 120.0f;
    set(kTiming, 5.5f / 6.99f);  // glide table index 5: 60 → 100 renders
    engine.noteOn(60, 0.9f, 0);
    // until the unused strings have aged out they are rendered too, and each render moves the glide
    for (int i = 0; i < 100; ++i) slice();
    // The string keeps note number 60 while the glide moves toward 67. The distance of 7 semitones
    // over 100 renders is 0.07 per render, so after 99 of them the pitch is about 66.93.
    engine.noteOn(67, 0.9f, 0);  // legato: no new string
    EXPECT_EQ(sounding(), (std::multiset<int>{60}));
    EXPECT_NEAR(engine.stringBank().fretNoise(), 0.27f, 1e-6f);
    for (int i = 0; i < 99; ++i) slice();
    EXPECT_LT(engine.stringBank().glidePitch(), 67.0f);
    EXPECT_GT(engine.stringBank().glidePitch(), 66.9f);
    slice();
    EXPECT_NEAR(engine.stringBank().glidePitch(), 67.0f, 1e-4f);  // 100 steps of 0.07, rounded
    slice();
    EXPECT_EQ(engine.stringBank().glidePitch(), 67.0f);  // and it stops exactly there

    // the older key released: glide recomputed toward the same target
    engine.noteOff(60, 0.5f);
    EXPECT_EQ(engine.playModeState().glide().target, 67);
    EXPECT_NEAR(engine.stringBank().fretNoise(), 0.15f, 1e-6f);
    engine.noteOff(67, 0.5f);  // last key: the line stops, even with "Latch"
    EXPECT_TRUE(sounding().empty());
}

TEST_F(PlayModesTest, SoloDynamicWithTempoZeroLandsOnTheTarget) {
    mode(kModeSoloDynamic);
    // A glide length worked out from the tempo has no finite value at zero. The pitch must arrive
    // within one slice, and the audio must stay finite.
    controls.tempo = 0.0f;
    engine.noteOn(50, 0.9f, 0);
    slice();
    engine.noteOn(62, 0.9f, 0);
    slice();
    EXPECT_EQ(engine.stringBank().glidePitch(), 62.0f);
    for (float s : left) ASSERT_TRUE(std::isfinite(s));

    controls.tempo = 120.0f;
    // With no distance to cover, the pitch has to stay exactly 62 and not turn into a NaN.
    engine.noteOn(62, 0.9f, 0);  // target equals the pitch
    slice();
    EXPECT_EQ(engine.stringBank().glidePitch(), 62.0f);
    for (float s : left) ASSERT_TRUE(std::isfinite(s));
}

TEST_F(PlayModesTest, SustainPedalAndLatchHoldReleasedKeys) {
    controls.sustainWord = kSustainPedalBit;
    engine.noteOn(60, 0.9f, 0);
    engine.noteOff(60, 0.0f);
    slice();
    EXPECT_EQ(sounding(), (std::multiset<int>{60}));
    // Both bits share one word, so this swaps pedal for latch in a single write. No slice ever
    // sees both clear, which would release the string.
    controls.sustainWord = kLatchBit;  // pedal to latch: still held
    slice();
    EXPECT_EQ(sounding(), (std::multiset<int>{60}));
    controls.sustainWord = 0;
    // The release held back since noteOff happens in the first slice that finds neither bit set.
    slice();
    EXPECT_TRUE(sounding().empty());
}

TEST_F(PlayModesTest, ModeChangeReleasesEverything) {
    mode(kModeSoloFixed);
    engine.noteOn(60, 0.9f, 0);
    engine.noteOn(64, 0.9f, 0);
    slice();
    mode(kModeStrumming);
    EXPECT_TRUE(sounding().empty());
    EXPECT_EQ(engine.playModeState().heldKeys(), 0);
    EXPECT_EQ(engine.playModeState().strumKeys(), 0);
    engine.noteOff(60, 0.0f);  // held from before: count goes negative, later delays only shrink
    EXPECT_EQ(engine.playModeState().strumKeys(), -1);
}

TEST(HeldNotes, AFullStackKeepsTheMostRecent128) {
    HeldNoteStack stack;
    // The values 0 to 129 need 130 places, so the last two pushes drop 0 and 1.
    for (int n = 0; n < 130; ++n) stack.push(n);
    EXPECT_EQ(stack.size(), 128);
    EXPECT_EQ(stack.front(), 129);
    // The return value is the count left after removal, so a note that is not there leaves it at
    // 128.
    EXPECT_EQ(stack.remove(1), 128);  // the oldest two are gone
    EXPECT_EQ(stack.remove(2), 127);
    EXPECT_EQ(stack.remove(129), 126);
    // Removing the newest note makes the one pressed before it the front again.
    EXPECT_EQ(stack.front(), 128);
    HeldNoteStack empty;
    EXPECT_EQ(empty.remove(5), 0);
}

}  // namespace
