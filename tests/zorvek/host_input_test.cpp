// What a host may send that the instrument must survive or take as meant:
// notes in the very first block and right after a program change, missing or
// odd tempos, malformed MIDI data bytes, parameter values and sample rates
// that are not usable. Through the plug-in interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/zorvek/zorvek_rig.h"
#include "zorvek/shell/guitar_synth.h"

namespace {

using namespace zorvek;
using testhost::Midi;
using zorvektest::ZorvekRig;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A factory program for each play mode, and one of another mode with no effect.
struct ModeProgram {
    PlayMode mode;
    int program;
    int otherProgram;
};
constexpr ModeProgram kModePrograms[] = {
    {kModeNone, 21, 0},        // "BASS Ebass", from "POWER Metal"
    {kModeAutoChords, 12, 0},  // "AUTO Natural"
    {kModePowerChords, 0, 21}, // "POWER Metal", from "BASS Ebass"
    {kModeStrumming, 51, 0},   // "ELEKTRO Jungle"
    {kModeSoloFixed, 40, 0},   // "SINGLE Wild West Glide"
    {kModeSoloDynamic, 46, 0}, // "DIST Sololead Glide"
};

void selectProgram(ZorvekRig& rig, int program) { rig.host.dispatch(vst::effSetProgram, 0, program); }

TEST(NotesAreNotLost, ANoteAtTheStartOfTheFirstBlockSoundsInEveryMode) {
    for (const ModeProgram& m : kModePrograms) {
        SCOPED_TRACE(m.program);
        ZorvekRig first;
        selectProgram(first, m.program);
        const double atOnce = zorvektest::energy(first.render(22050, {{0, 0x90, 60, 110}}));
        // the same note once the instrument has rendered a block in this mode
        ZorvekRig later;
        selectProgram(later, m.program);
        later.render(512);
        const double settled = zorvektest::energy(later.render(22050, {{0, 0x90, 60, 110}}));
        ASSERT_GT(settled, 1e-3);
        EXPECT_GT(atOnce, 0.3 * settled);
    }
}

TEST(NotesAreNotLost, AProgramChangeAndANoteInOneSliceSoundWithTheNewProgram) {
    for (const ModeProgram& m : kModePrograms) {
        SCOPED_TRACE(m.program);
        // by MIDI, in the same slice as the note
        ZorvekRig midi;
        selectProgram(midi, m.otherProgram);
        midi.render(512);
        const std::vector<float> changedByMidi =
            midi.render(22050, {{0, 0xC0, static_cast<uint8_t>(m.program), 0}, {0, 0x90, 60, 110}});
        // by the host, between the blocks
        ZorvekRig host;
        selectProgram(host, m.otherProgram);
        host.render(512);
        selectProgram(host, m.program);
        const std::vector<float> changedByHost = host.render(22050, {{0, 0x90, 60, 110}});

        EXPECT_GT(zorvektest::energy(changedByMidi), 1e-3);
        EXPECT_EQ(changedByMidi, changedByHost);
    }
}

TEST(NotesAreNotLost, AModeChangeStillReleasesTheOldStrings) {
    ZorvekRig rig;
    selectProgram(rig, 21);  // "BASS Ebass": one string per key, no latch
    rig.render(512, {{0, 0x90, 40, 110}});
    selectProgram(rig, 12);  // "AUTO Natural"
    rig.render(512, {{0, 0x90, 60, 110}});
    auto* synth = static_cast<GuitarSynth*>(rig.host.plugin()->object);
    int bass = 0, chord = 0;
    for (int i = 0; i < kStringCount; ++i) {
        const StringVoice& v = synth->soundEngine().stringBank().voice(i);
        if (!v.sounding()) continue;
        (v.noteNumber() == 40 ? bass : chord) += 1;
    }
    EXPECT_EQ(bass, 0);
    EXPECT_EQ(chord, 5);  // the C chord
}

std::vector<float> renderAtTempo(int program, double tempo) {
    ZorvekRig rig;
    vst::VstTimeInfo time{};
    time.tempo = tempo;
    time.flags = vst::kVstTempoValid;
    rig.host.timeInfo = time;
    selectProgram(rig, program);
    std::vector<float> out = rig.render(8192, {{0, 0x90, 52, 110}});
    const std::vector<float> legato = rig.render(44100, {{0, 0x90, 64, 110}});
    out.insert(out.end(), legato.begin(), legato.end());
    return out;
}

TEST(HostTempo, ATempoThatIsNotAPositiveNumberPlaysAt120) {
    // the solo glides, the tremolo and the multitap follow the tempo
    for (int program : {40, 46, 11, 10}) {
        SCOPED_TRACE(program);
        const std::vector<float> at120 = renderAtTempo(program, 120.0);
        for (double tempo : {0.0, -120.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), 1e300})
            EXPECT_EQ(renderAtTempo(program, tempo), at120) << tempo;
        EXPECT_NE(renderAtTempo(program, 90.0), at120);
    }
}

TEST(MidiDataBytes, AByteWithItsTopBitSetIsNotPlayed) {
    ZorvekRig rig;
    rig.plainPatch(1.0f / 6.0f);
    const std::vector<float> noteByte = rig.render(8192, {{0, 0x90, 0xC5, 100}});      // not note 69
    const std::vector<float> velocityByte = rig.render(8192, {{0, 0x90, 69, 0xE4}});  // not velocity 100
    rig.render(512, {{0, 0xC0, 0x85, 0}});
    EXPECT_EQ(rig.host.dispatch(vst::effGetProgram), 0);  // not program 5
    const std::vector<float> wellFormed = rig.render(8192, {{0, 0x90, 69, 100}});
    auto silent = [](const std::vector<float>& x) { return std::all_of(x.begin(), x.end(), [](float v) { return v == 0.0f; }); };
    EXPECT_TRUE(silent(noteByte));
    EXPECT_TRUE(silent(velocityByte));
    EXPECT_FALSE(silent(wellFormed));
}

TEST(BadParameterValues, NonFiniteValuesAreRefusedAndTheRestKeptInsideZeroToOne) {
    ZorvekRig rig;
    vst::AEffect* e = rig.host.plugin();
    for (int index = 0; index < kParameterCount; ++index) {
        SCOPED_TRACE(index);
        rig.set(index, 0.25f);
        for (float bad : {kNaN, kInf, -kInf}) {
            rig.set(index, bad);
            EXPECT_EQ(e->getParameter(e, index), 0.25f);
        }
        rig.set(index, 2.0f);
        EXPECT_EQ(e->getParameter(e, index), 1.0f);
        rig.set(index, -1.0f);
        EXPECT_EQ(e->getParameter(e, index), 0.0f);
    }
}

// A phrase on "POWER Metal" with every effect in turn, parameter `index` set
// to `value` halfway through each.
std::vector<float> phraseWith(int index, float value) {
    ZorvekRig rig;
    std::vector<float> out;
    for (int fx = 0; fx < kFxCount; ++fx) {
        rig.set(kFx, static_cast<float>(fx) / 15.0f);
        std::vector<float> part = rig.render(4096, {{0, 0x90, 52, 120}, {100, 0x90, 57, 90}});
        out.insert(out.end(), part.begin(), part.end());
        rig.set(index, value);
        part = rig.render(4096, {{0, 0x80, 52, 0}});
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(BadParameterValues, ARefusedValueLeavesTheSoundAsItWas) {
    for (int index : {kEqLow, kEqMid, kEqHigh, kFxPar1, kFxPar2}) {
        SCOPED_TRACE(index);
        ZorvekRig reference;
        vst::AEffect* e = reference.host.plugin();
        const std::vector<float> clean = phraseWith(index, e->getParameter(e, index));
        for (float bad : {kNaN, kInf, -kInf}) EXPECT_EQ(phraseWith(index, bad), clean) << bad;
    }
}

TEST(BadParameterValues, ValuesBeyondTheEndsPlayAsTheEnds) {
    auto allAt = [](float value) {
        ZorvekRig rig;
        for (int index = 0; index < kParameterCount; ++index) rig.set(index, value);
        return rig.render(44100, {{0, 0x90, 52, 120}, {0, 0x90, 64, 120}});
    };
    const std::vector<float> high = allAt(2.0f), low = allAt(-1.0f);
    EXPECT_TRUE(zorvektest::allFinite(high, 1000.0f));
    EXPECT_EQ(high, allAt(1.0f));
    EXPECT_EQ(low, allAt(0.0f));
}

// Too high as well: above 768 kHz, the fastest audio interfaces' rate, a
// host is mistaken. Too low as well: a rate under 200 Hz makes control slices shorter than a
// sample (a fuzzed host's rate of 0.008 Hz kept one block going for 35 s).
TEST(BadSampleRates, ARateThatIsNotAPositiveNumberOrTooLowForASliceIsRefused) {
    ZorvekRig reference;
    const std::vector<float> clean = reference.render(22050, {{0, 0x90, 60, 110}});
    for (float bad : {0.0f, -48000.0f, kNaN, kInf, 199.0f, 1.0f, 1e-3f, 1e-38f, 768001.0f, 1e9f, 3e38f}) {
        ZorvekRig rig;
        rig.host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, bad);
        EXPECT_EQ(rig.render(22050, {{0, 0x90, 60, 110}}), clean) << bad;
    }
}

// A block at another rate leaves part of a slice over; the next rate starts
// its own slices (a note after 1e9 Hz and back once came 113 s late).
TEST(BadSampleRates, ARateChangeOrAResumeStartsTheSlicesAfresh) {
    ZorvekRig fresh(44100.0f, 300);
    const std::vector<float> expected = fresh.render(22050, {{0, 0x90, 60, 110}});
    const struct {
        float between;
        bool resume;
    } cases[] = {{768000.0f, false}, {768000.0f, true}, {48000.0f, true}, {1e9f, true}, {1e9f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        ZorvekRig rig(44100.0f, 300);
        rig.render(300);  // 80 samples of a slice left over
        if (c.resume) rig.host.dispatch(vst::effMainsChanged, 0, 0);
        rig.host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, c.between);
        if (c.resume) rig.host.dispatch(vst::effMainsChanged, 0, 1);
        rig.render(300);
        if (c.resume) rig.host.dispatch(vst::effMainsChanged, 0, 0);
        rig.host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        if (c.resume) rig.host.dispatch(vst::effMainsChanged, 0, 1);
        const std::vector<float> after = rig.render(22050, {{0, 0x90, 60, 110}});
        if (c.resume) {
            EXPECT_EQ(after, expected);
        } else {
            // the strings still ring from before; the note starts in the first slice all the same
            EXPECT_GT(zorvektest::energy(after, 0, 2205), 1e-3);
        }
    }
}

TEST(BadSampleRates, ARateGivenWithTheBlockSizeIsTakenAsARateAloneIs) {
    ZorvekRig alone(96000.0f);
    const std::vector<float> expected = alone.render(22050, {{0, 0x90, 60, 110}});
    ZorvekRig together;
    together.host.dispatch(vst::effMainsChanged, 0, 0);
    together.host.dispatch(vst::effSetBlockSizeAndSampleRate, 0, 512, nullptr, 96000.0f);
    together.host.dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(together.render(22050, {{0, 0x90, 60, 110}}), expected);
}

}  // namespace
