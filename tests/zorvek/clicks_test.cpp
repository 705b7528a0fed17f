// No clicks where a listener would hear one, through the plug-in: after a
// note-off, a program change or the last string of a phrase, no sample step
// within 30 ms is more than twice the 99th percentile of the steps in the
// 20 ms before, and nothing falls to exact zero from above −60 dBFS in one
// sample. Once the sound has died away below −120 dBFS and no string sounds,
// the engine stands still (what it costs then is next to nothing) within a
// second, in every factory program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/zorvek/zorvek_rig.h"
#include "zorvek/shell/guitar_synth.h"

namespace {

using namespace zorvek;
using testhost::Midi;
using zorvektest::ZorvekRig;

constexpr float kRate = 44100.0f;
constexpr int kBefore = 882;      // 20 ms
constexpr int kAfter = 1323;      // 30 ms
constexpr float kAudible = 1e-3f;  // −60 dBFS
constexpr float kQuiet = 1e-6f;    // −120 dBFS

struct Step {
    float largest;  // within 30 ms of the event
    float allowed;  // twice the 99th percentile of the 20 ms before
};

Step stepsAround(const std::vector<float>& x, int event) {
    std::vector<float> before;
    for (int n = event - kBefore + 1; n <= event; ++n) before.push_back(std::fabs(x[n] - x[n - 1]));
    std::sort(before.begin(), before.end());
    const float p99 = before[static_cast<size_t>(0.99 * static_cast<double>(before.size() - 1))];
    float largest = 0.0f;
    for (int n = event + 1; n <= event + kAfter; ++n) largest = std::max(largest, std::fabs(x[n] - x[n - 1]));
    return {largest, 2.0f * p99};
}

// The first sample from `from` on that is exactly zero after an audible one, or −1.
long firstCut(const std::vector<float>& x, size_t from) {
    for (size_t n = std::max<size_t>(from, 1); n < x.size(); ++n)
        if (x[n] == 0.0f && std::fabs(x[n - 1]) > kAudible) return static_cast<long>(n);
    return -1;
}

struct Case {
    int program;
    const char* what;
    std::vector<Midi> play;   // at the start: the sound the event falls into
    double at;                // seconds
    std::vector<Midi> event;  // the event, at `at`
};

std::vector<Midi> chord(int velocity = 100) {
    std::vector<Midi> keys;
    for (int key : {40, 47, 52, 55, 59, 64}) keys.push_back({0, 0x90, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
    return keys;
}
std::vector<Midi> chordOff() {
    std::vector<Midi> keys;
    for (int key : {40, 47, 52, 55, 59, 64}) keys.push_back({0, 0x80, static_cast<uint8_t>(key), 0});
    return keys;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // program changes while the strings sound, as in the demo song
        {0, "program change to AUTO Natural", chord(), 1.0, {{0, 0xC0, 12, 0}}},
        {12, "program change to ETHNO Rainwoods", {{0, 0x90, 52, 100}}, 1.0, {{0, 0xC0, 53, 0}}},
        {53, "program change to DIST Sololead Glide", chord(), 1.0, {{0, 0xC0, 46, 0}}},
        {46, "program change to BASS Ebass", {{0, 0x90, 64, 100}}, 1.0, {{0, 0xC0, 21, 0}}},
        {21, "program change to POWER Metal", {{0, 0x90, 40, 100}}, 0.5, {{0, 0xC0, 0, 0}}},
        {1, "program change to SINGLE PhaserFB", chord(), 1.0, {{0, 0xC0, 35, 0}}},
        // the amplifier and the effects after the last string of a glide
        {40, "note-off in SINGLE Wild West Glide", {{0, 0x90, 57, 100}}, 0.6, {{0, 0x80, 57, 0}}},
        {46, "note-off in DIST Sololead Glide", {{0, 0x90, 57, 100}}, 0.6, {{0, 0x80, 57, 0}}},
        {60, "note-off in FX Spaceinvaders", {{0, 0x90, 57, 100}}, 0.6, {{0, 0x80, 57, 0}}},
        {60, "chord off in FX Spaceinvaders", chord(), 0.6, chordOff()},
        {62, "chord off in FX Warp", chord(), 0.6, chordOff()},
        {16, "note-off in AUTO Leslie", {{0, 0x90, 52, 100}}, 0.6, {{0, 0x80, 52, 0}}},
        {8, "chord off in POWER Rhythm Guitar", chord(), 0.6, chordOff()},
        {3, "chord off in POWER Dire Straits", chord(), 0.6, chordOff()},
        {35, "chord off in SINGLE PhaserFB", chord(), 0.6, chordOff()},
        // a released string fades from where it was, also once its noise
        // excitation has decayed (the time puts the release where the
        // waveform is far from zero)
        {49, "note-off in ELEKTRO Guitar 3000 after four seconds", {{0, 0x90, 40, 100}}, 3.9988, {{0, 0x80, 40, 0}}},
    };
    return table;
}

TEST(Clicks, NoStepOrCutAfterTheEventsOfTheTable) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        ZorvekRig rig(kRate, 512);
        rig.host.dispatch(vst::effSetProgram, 0, c.program);
        const int at = static_cast<int>(c.at * kRate);
        std::vector<float> out = rig.render(at, c.play);
        const std::vector<float> rest = rig.render(static_cast<int>(1.5 * kRate), c.event);
        out.insert(out.end(), rest.begin(), rest.end());
        // the event takes effect at the first slice boundary after it: within the 30 ms
        const Step step = stepsAround(out, at);
        EXPECT_LE(step.largest, step.allowed);
        EXPECT_EQ(firstCut(out, static_cast<size_t>(at - kBefore)), -1);
    }
}

// What engine an instance plays: the test host loads the same build of the
// instrument that this test links.
GuitarSynth& synthOf(ZorvekRig& rig) { return *static_cast<GuitarSynth*>(rig.host.plugin()->object); }

// The host's own change of program (on its user-interface thread) and the
// editor's program keys fade what sounds as a MIDI program change does. The
// host finds the new program at once, and its values are in effect once the
// fade is over.
TEST(Clicks, NoStepOrCutAtAProgramChangeFromTheHostOrTheEditorsKeys) {
    struct HostCase {
        int program;
        const char* what;
        std::vector<Midi> play;
        int key;      // 0: the host's effSetProgram to `next`; else the editor's key
        int next;
    };
    const HostCase table[] = {
        {0, "host to AUTO Natural", chord(), 0, 12},
        {12, "host to ETHNO Rainwoods", {{0, 0x90, 52, 100}}, 0, 53},
        {53, "host to DIST Sololead Glide", chord(), 0, 46},
        {21, "host from BASS Ebass to POWER Metal", {{0, 0x90, 40, 100}}, 0, 0},
        {1, "host to SINGLE PhaserFB", chord(), 0, 35},
        {0, "right arrow to POWER Chorused", chord(), vst::VKEY_RIGHT, 1},
        {13, "left arrow to AUTO Natural", chord(), vst::VKEY_LEFT, 12},
    };
    for (const HostCase& c : table) {
        SCOPED_TRACE(c.what);
        ZorvekRig rig(kRate, 512);
        rig.host.dispatch(vst::effSetProgram, 0, c.program);
        const int at = static_cast<int>(1.0 * kRate);
        std::vector<float> out = rig.render(at, c.play);
        if (c.key == 0) {
            rig.host.dispatch(vst::effSetProgram, 0, c.next);
        } else {
            EXPECT_EQ(rig.host.dispatch(vst::effEditKeyDown, 0, c.key), 1);
        }
        // the host reads the new program at once
        EXPECT_EQ(rig.host.dispatch(vst::effGetProgram), c.next);
        EXPECT_EQ(rig.host.dispatchText(vst::effGetProgramName), kFactoryBank[c.next].name);
        ZorvekRig shown(kRate, 512);  // what an instance on that program shows
        shown.host.dispatch(vst::effMainsChanged, 0, 0);
        shown.host.dispatch(vst::effSetProgram, 0, c.next);
        for (int i = 0; i < kParameterCount; ++i) {
            ASSERT_EQ(rig.host.plugin()->getParameter(rig.host.plugin(), i), kFactoryBank[c.next].values[i]) << i;
            ASSERT_EQ(rig.host.dispatchText(vst::effGetParamDisplay, i), shown.host.dispatchText(vst::effGetParamDisplay, i)) << i;
        }
        const std::vector<float> rest = rig.render(static_cast<int>(1.5 * kRate));
        out.insert(out.end(), rest.begin(), rest.end());
        const Step step = stepsAround(out, at);
        EXPECT_LE(step.largest, step.allowed);
        EXPECT_EQ(firstCut(out, static_cast<size_t>(at - kBefore)), -1);
        for (int i = 0; i < kParameterCount; ++i)
            ASSERT_EQ(synthOf(rig).engineControls().param(i), kFactoryBank[c.next].values[i]) << i;
    }
}

// Some hosts choose the program in effect again, when they open a project
// or the editor; and a host saving its bank walks through the programs and
// comes back to the one it left. While the audio thread has not taken
// another program, nothing changes: no fade, and the strings ring on.
TEST(Clicks, TheHostChoosingTheProgramInEffectAgainChangesNothing) {
    constexpr int kProgram = 3;  // POWER Dire Straits
    const std::vector<std::vector<int>> choices = {{}, {kProgram}, {12, 40, kProgram}};
    std::vector<std::vector<float>> outputs;
    for (const std::vector<int>& chosen : choices) {
        ZorvekRig rig(kRate, 512);
        rig.host.dispatch(vst::effSetProgram, 0, kProgram);
        std::vector<float> out = rig.render(static_cast<int>(0.5 * kRate), chord());
        for (int program : chosen) rig.host.dispatch(vst::effSetProgram, 0, program);
        const std::vector<float> rest = rig.render(static_cast<int>(0.5 * kRate));
        out.insert(out.end(), rest.begin(), rest.end());
        outputs.push_back(out);
    }
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(outputs[2], outputs[0]);
}

// A change of program while no block runs is in effect for the next block,
// as it was without the audio thread's part: suspended, before the first
// block, and between the blocks of an offline render. A note at the next
// block's start sounds as in an instance that began with that program.
TEST(Clicks, AProgramChangeBetweenBlocksIsInEffectForTheNextBlock) {
    constexpr int kProgram = 21;  // BASS Ebass
    constexpr int kLead = 440;    // two slices, silent
    const std::vector<Midi> note = {{0, 0x90, 40, 100}};
    ZorvekRig fresh(kRate, 512);
    fresh.host.dispatch(vst::effSetProgram, 0, kProgram);
    fresh.render(kLead);
    const std::vector<float> expected = fresh.render(8192, note);

    ZorvekRig suspended(kRate, 512);
    suspended.host.dispatch(vst::effMainsChanged, 0, 0);
    suspended.host.dispatch(vst::effSetProgram, 0, kProgram);
    for (int i = 0; i < kParameterCount; ++i)
        ASSERT_EQ(synthOf(suspended).engineControls().param(i), kFactoryBank[kProgram].values[i]) << i;
    suspended.host.dispatch(vst::effMainsChanged, 0, 1);
    suspended.render(kLead);
    EXPECT_EQ(suspended.render(8192, note), expected);

    ZorvekRig between(kRate, 512);
    between.render(kLead);  // the first program
    between.host.dispatch(vst::effSetProgram, 0, kProgram);
    const std::vector<float> later = between.render(8192, note);
    EXPECT_EQ(later, expected);
}

// A recorded pluck is heard from a string's second render call on, where
// the recording has got to in the call before: it comes in without a kink.
// In blocks of one control slice the entry falls on sample 220: the bend of
// the waveform there (its second difference) is no larger than the pluck's
// own soon after. "SINGLE Unplugged" has neither amplifier nor cabinet to
// smooth it.
TEST(Clicks, ARecordedPluckComesInWithoutAKink) {
    constexpr int kSlice = 220;
    for (int note : {40, 52, 64, 76}) {
        SCOPED_TRACE(note);
        ZorvekRig rig(kRate, kSlice);
        rig.host.dispatch(vst::effSetProgram, 0, 37);
        const std::vector<float> x = rig.render(4 * kSlice, {{0, 0x90, static_cast<uint8_t>(note), 100}});
        auto bend = [&](int n) { return std::fabs(x[n + 1] - 2.0f * x[n] + x[n - 1]); };
        std::vector<float> later;
        for (int n = 230; n < 660; ++n) later.push_back(bend(n));
        std::sort(later.begin(), later.end());
        const float p99 = later[static_cast<size_t>(0.99 * static_cast<double>(later.size() - 1))];
        float entry = 0.0f;
        for (int n = kSlice - 2; n <= kSlice + 4; ++n) entry = std::max(entry, bend(n));
        EXPECT_LE(entry, p99);
    }
}

// What an instance's engine says of itself.
GuitarEngine& engineOf(ZorvekRig& rig) { return synthOf(rig).soundEngine(); }

// With "Latch" off every program's sound ends; as stored, some hold their
// latched notes for good through "Feedback" (they still sound). Whenever the
// output has fallen below −120 dBFS for good and no string sounds, the engine
// stands still within a second.
TEST(Tails, EveryProgramStandsStillWithinASecondOfFallingSilent) {
    constexpr int kBlock = 512;
    for (int program = 0; program < 64; ++program) {
        for (bool latched : {false, true}) {
            SCOPED_TRACE(std::to_string(program) + (latched ? " as stored" : " without Latch"));
            ZorvekRig rig(kRate, kBlock);
            rig.host.dispatch(vst::effSetProgram, 0, program);
            if (!latched) rig.set(kLatch, 0.0f);
            EXPECT_TRUE(engineOf(rig).idle());
            rig.render(static_cast<int>(0.5 * kRate), chord());
            EXPECT_FALSE(engineOf(rig).idle());
            std::vector<float> out;
            std::vector<bool> idleAfter;
            rig.render(kBlock, chordOff());
            for (int block = 0; block < static_cast<int>(20 * kRate) / kBlock; ++block) {
                const std::vector<float> left = rig.render(kBlock);
                out.insert(out.end(), left.begin(), left.end());
                idleAfter.push_back(engineOf(rig).idle());
            }
            size_t lastLoud = 0;
            for (size_t n = 0; n < out.size(); ++n)
                if (std::fabs(out[n]) >= kQuiet) lastLoud = n;
            const bool ended = lastLoud + static_cast<size_t>(kRate) < out.size();
            if (!latched) {
                ASSERT_TRUE(ended) << "still sounding after 20 s";
            }
            if (!ended) continue;  // latched notes that still sound
            // from the last audible sample on, the engine stands still within a second
            const size_t settled = (lastLoud + static_cast<size_t>(kRate)) / kBlock;
            for (size_t block = settled; block < idleAfter.size(); ++block) ASSERT_TRUE(idleAfter[block]) << block;
            for (size_t n = settled * kBlock; n < out.size(); ++n) ASSERT_EQ(out[n], 0.0f) << n;
        }
    }
}

}  // namespace
