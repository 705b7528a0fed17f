// The same song sounds the same whatever the host's block size: every event
// waits for the first control slice boundary at or after its sample, and
// everything that moves once a slice (glides, the strum clock, the strings'
// render counts, the silence count) moves once a slice, not once a block.
// Through the plug-in, with parameters held constant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/zorvek/zorvek_rig.h"

namespace {

using namespace zorvek;

struct TimedMidi {
    long frame;
    uint8_t status, data1, data2;
};

// Four seconds of playing, events on odd samples: a chord, legato notes
// (the solo modes glide between them), notes struck together and one after
// another (the strum), a bend in semitone steps, a sweep of the modulation
// wheel, the sustain pedal, repeated notes.
std::vector<TimedMidi> song(float rate) {
    std::vector<TimedMidi> events;
    auto at = [rate](double seconds) { return static_cast<long>(seconds * rate) + 13; };
    auto add = [&](double seconds, uint8_t status, int data1, int data2) {
        events.push_back({at(seconds), status, static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)});
    };
    for (int key : {40, 47, 52, 55}) add(0.0, 0x90, key, 100);
    add(0.30, 0xE0, 0, 0x48);  // bend up two steps and back
    add(0.37, 0xE0, 0, 0x50);
    add(0.45, 0xE0, 0, 0x40);
    for (int step = 0; step <= 20; ++step) add(0.5 + step * 0.011, 0xB0, 1, step * 6);
    for (int step = 0; step <= 10; ++step) add(0.75 + step * 0.013, 0xB0, 1, 120 - step * 12);
    for (int key : {40, 47, 52, 55}) add(1.0, 0x80, key, 0);
    add(1.10, 0x90, 57, 110);
    add(1.30, 0x90, 64, 90);  // legato over 57
    add(1.45, 0x80, 57, 0);
    add(1.60, 0x90, 50, 70);
    add(1.85, 0x80, 64, 0);
    add(2.00, 0x80, 50, 0);
    add(2.10, 0xB0, 64, 127);  // sustain
    add(2.12, 0x90, 62, 100);
    add(2.13, 0x90, 66, 100);
    add(2.131, 0x90, 69, 100);
    add(2.30, 0x80, 62, 0);
    add(2.30, 0x80, 66, 0);
    add(2.30, 0x80, 69, 0);
    add(2.80, 0xB0, 64, 0);
    add(2.90, 0x90, 45, 127);
    add(2.95, 0x90, 45, 60);  // again on its own string
    add(3.30, 0x80, 45, 0);
    return events;
}

// Both channels of the song, interleaved, through one instance in blocks of `block`.
std::vector<float> play(int program, PlayMode mode, float rate, int block) {
    zorvektest::ZorvekRig rig(rate, block);
    rig.host.dispatch(vst::effSetProgram, 0, program);
    rig.set(kAid, static_cast<float>(mode) / 5.0f);
    const std::vector<TimedMidi> events = song(rate);
    const long total = static_cast<long>(4.0 * rate);
    std::vector<float> out;
    out.reserve(2 * static_cast<size_t>(total));
    size_t next = 0;
    for (long position = 0; position < total; position += block) {
        const int frames = static_cast<int>(std::min<long>(block, total - position));
        std::vector<testhost::Midi> due;
        for (; next < events.size() && events[next].frame < position + frames; ++next)
            due.push_back({static_cast<int32_t>(events[next].frame - position), events[next].status,
                           events[next].data1, events[next].data2});
        if (!due.empty()) rig.host.sendMidi(due);
        rig.host.processReplacing(frames);
        for (int n = 0; n < frames; ++n)
            for (int c = 0; c < 2; ++c) out.push_back(rig.host.outputs()[c][n]);
    }
    return out;
}

struct Case {
    int program;
    PlayMode mode;
};

// Each play mode with two programs of different amplifiers and effects.
constexpr Case kCases[] = {
    {37, kModeNone},        {33, kModeNone},        // "SINGLE Unplugged", "SINGLE Chorus"
    {12, kModeAutoChords},  {15, kModeAutoChords},  // "AUTO Natural", "AUTO Flanger Chords"
    {0, kModePowerChords},  {6, kModePowerChords},  // "POWER Metal", "POWER Old Leslie"
    {44, kModeStrumming},   {28, kModeStrumming},   // "DIST Rhythm", "BASS Slap"
    {40, kModeSoloFixed},   {60, kModeSoloFixed},   // "SINGLE Wild West Glide", "FX Spaceinvaders"
    {46, kModeSoloDynamic}, {62, kModeSoloDynamic}, // "DIST Sololead Glide", "FX Warp"
};

TEST(BlockSizes, TheSameSongGivesTheSameSamplesInBlocksOfEverySize) {
    // at 22.05 kHz a slice of 111 samples outlasts the feedback ring's delay (110.5) and renders in two pieces
    for (float rate : {22050.0f, 44100.0f, 48000.0f, 96000.0f}) {
        for (const Case& c : kCases) {
            const std::vector<float> reference = play(c.program, c.mode, rate, 4096);
            double energy = 0.0;
            for (float v : reference) energy += static_cast<double>(v) * v;
            ASSERT_GT(energy, 1.0) << "program " << c.program << " is silent";
            for (int block : {1, 16, 64, 100, 512}) {
                const std::vector<float> out = play(c.program, c.mode, rate, block);
                ASSERT_EQ(out.size(), reference.size());
                size_t differing = 0, first = 0;
                double largest = 0.0;
                for (size_t i = 0; i < out.size(); ++i) {
                    if (out[i] != reference[i] && differing++ == 0) first = i;
                    largest = std::max(largest, std::fabs(static_cast<double>(out[i]) - reference[i]));
                }
                EXPECT_EQ(differing, 0u) << "program " << c.program << ", mode " << c.mode << ", " << rate
                                         << " Hz, blocks of " << block << ": first at frame " << first / 2
                                         << ", largest difference " << largest;
            }
        }
    }
}

// Where the driver's slices begin, as it counts them: trunc of what is left
// of the slice, the fraction carried.
std::vector<long> sliceStarts(float rate, long frames) {
    std::vector<long> starts;
    const float slice = rate * 0.005f;
    float remainder = 0.0f;
    for (long position = 0;;) {
        const int length = static_cast<int>(remainder);
        position += length;
        if (position >= frames) return starts;
        starts.push_back(position);
        remainder = remainder - static_cast<float>(length) + slice;
    }
}

// The default program's chord, in blocks of 16, with "Drive" turned up from
// the block that begins at `changeAt` on (never, when negative).
std::vector<float> driveTurnedUp(long changeAt, long total) {
    constexpr int kBlock = 16;
    zorvektest::ZorvekRig rig(44100.0f, kBlock);
    rig.host.dispatch(vst::effSetProgram, 0, 0);
    std::vector<testhost::Midi> chord;
    for (int key : {40, 47, 52, 55, 59, 64}) chord.push_back({0, 0x90, static_cast<uint8_t>(key), 100});
    rig.host.sendMidi(chord);
    std::vector<float> out;
    for (long position = 0; position < total; position += kBlock) {
        if (position == changeAt) rig.set(kDrive, 1.0f);
        rig.host.processReplacing(kBlock);
        out.insert(out.end(), rig.host.outputs()[0].begin(), rig.host.outputs()[0].begin() + kBlock);
    }
    return out;
}

// A parameter is taken as a slice begins, whenever within the slice before
// it the host changed it: its change sounds at the next slice boundary,
// whatever the host's blocks.
TEST(BlockSizes, AParameterChangedWithinASliceSoundsFromTheNextBoundaryOn) {
    constexpr long kTotal = 16 * 2000;
    const std::vector<long> starts = sliceStarts(44100.0f, kTotal);
    // a slice a little after 0.2 s, with block ends inside it
    const size_t slice = 41;
    const long begins = starts[slice], ends = starts[slice + 1];
    const long early = (begins / 16 + 1) * 16, late = (ends - 1) / 16 * 16;
    ASSERT_LT(early, late);
    const std::vector<float> unchanged = driveTurnedUp(-1, kTotal);
    const std::vector<float> changedEarly = driveTurnedUp(early, kTotal);
    EXPECT_EQ(changedEarly, driveTurnedUp(late, kTotal));
    EXPECT_TRUE(std::equal(unchanged.begin(), unchanged.begin() + ends, changedEarly.begin()));
    EXPECT_FALSE(std::equal(unchanged.begin() + ends, unchanged.begin() + starts[slice + 2], changedEarly.begin() + ends));
}

}  // namespace
