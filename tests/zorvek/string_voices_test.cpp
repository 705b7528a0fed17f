// The string voices heard through the whole instrument, and their state
// seen through the engine.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/zorvek/zorvek_rig.h"

namespace {

using namespace zorvek;
using zorvektest::ZorvekRig;

// The plug type is a parameter from 0 to 1 in steps of a sixth, as in the plug / 6 loop below, so
// this value selects index 1 of the seven types.
constexpr float k6String1 = 1.0f / 6.0f;

TEST(StringVoices, Note69SoundsAt220HertzAtEveryRate) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        ZorvekRig rig(rate, 512);
        rig.plainPatch(k6String1);
        rig.set(kPickupType, 0.0f);
        rig.set(kDamp, 0.0f);
        rig.set(kHarmonic, 1.0f);
        rig.set(kFormant, 1.0f);
        const std::vector<float> out = rig.render(static_cast<int>(rate * 0.6f), {{0, 0x90, 69, 100}});
        // The measurement starts 0.2 s in, past the attack. All positions scale with the rate, so
        // each rate is judged over the same stretch of time.
        const double hz = zorvektest::measureFrequency(out, static_cast<size_t>(rate * 0.2), static_cast<size_t>(rate * 0.2),
                                                       rate, 220.0);
        // 0.22 Hz is a thousandth of 220 Hz, about 1.7 cents.
        EXPECT_NEAR(hz, 220.0, 0.22) << "at " << rate;
    }
}

// The event lies at frame 300, inside the second 220-frame slice. The first slice must be exactly
// zero, and the sound may begin anywhere from frame 220 to the end of the block.
TEST(StringVoices, NothingSoundsBeforeTheBoundaryThatStartsTheNote) {
    ZorvekRig rig(44100.0f, 512);
    rig.plainPatch(k6String1, false);
    const std::vector<float> out = rig.render(512, {{300, 0x90, 60, 127}});
    EXPECT_EQ(zorvektest::energy(out, 0, 220), 0.0);
    EXPECT_GT(zorvektest::energy(out, 220, 512), 0.0);
}

TEST(StringVoices, EveryNoteWithEveryPlugTypeStaysFinite) {
    for (int plug = 0; plug < 7; ++plug) {
        ZorvekRig rig(44100.0f, 1024);
        rig.set(kAid, 0.0f);
        rig.set(kPlugType, plug / 6.0f);
        // Each pass strikes a triple, so steps of 3 up to 123 cover notes 0 to 125. The rig is
        // kept across the notes of one plug, so leftovers of earlier strings take part too.
        for (uint8_t note = 0; note < 126; note += 3) {
            const std::vector<float> out =
                rig.render(2048, {{0, 0x90, note, 127}, {5, 0x90, uint8_t(note + 1), 64}, {9, 0x90, uint8_t(note + 2), 1}});
            ASSERT_TRUE(zorvektest::allFinite(out)) << "plug " << plug << " note " << note;
            rig.render(512, {{0, 0x80, note, 0}, {0, 0x80, uint8_t(note + 1), 0}, {0, 0x80, uint8_t(note + 2), 0}});
        }
    }
}

TEST(StringVoices, PeriodLongerThanTheLoopWraps) {
    // Note 0 has a loop period P of 23484 samples at 96 kHz; bent an octave down
    // it would be 46968, longer than the 32768-sample loop, and is read modulo the
    // loop: the string sounds 23484 − (46968 − 32768) = 9284 samples shorter than
    // unbent. (The difference cancels the loop filter's own small delay.)
    auto period = [](bool bentDown, double expected) {
        ZorvekRig rig(96000.0f, 4096);
        rig.plainPatch(k6String1);
        rig.set(kPickupType, 0.0f);
        rig.set(kDamp, 0.0f);
        rig.set(kHarmonic, 1.0f);
        rig.set(kFormant, 1.0f);
        std::vector<testhost::Midi> events = {{0, 0x90, 0, 127}};
        // The bend goes in front of the note at the same frame, so it is already in force when the
        // string starts.
        if (bentDown) events.insert(events.begin(), {0, 0xE0, 0, 0});
        // 72000 frames hold three unbent periods of 23484 samples (70452).
        const std::vector<float> out = rig.render(72000, events);
        EXPECT_TRUE(zorvektest::allFinite(out));
        // The expected period in samples becomes a frequency for the search, and the frequency
        // found is turned back into samples.
        return 96000.0 / zorvektest::measureFrequency(out, 20000, 20000, 96000.0, 96000.0 / expected);
    };
    const double unbent = period(false, 23484.1), bent = period(true, 46968.2 - 32768);
    EXPECT_NEAR(unbent - bent, 23484.1 - (46968.2 - 32768), 3.0) << unbent << " " << bent;
}

// No note-off is sent: the string still sounds when the effect is switched off and on again, so
// only that switch can account for the exact zero afterwards.
TEST(StringVoices, ResumeSilencesEverything) {
    ZorvekRig rig;
    rig.set(kFx, 0.0f);
    rig.render(4096, {{0, 0x90, 52, 127}});
    rig.host.dispatch(vst::effMainsChanged, 0, 0);
    rig.host.dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(zorvektest::energy(rig.render(4096)), 0.0);
}

}  // namespace
