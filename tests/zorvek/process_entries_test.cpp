// The two process entries, the immediate all-notes-off and the host's tempo,
// through the plug-in interface.
#include <gtest/gtest.h>

#include <cfenv>

#include "tests/zorvek/zorvek_rig.h"
#include "zorvek/shell/guitar_synth.h"

namespace {

using namespace zorvek;
using testhost::Midi;
using testhost::TestHost;

std::vector<Midi> phrase(int block) {
    if (block % 4 == 0) return {{0, 0x90, 52, 120}, {37, 0x90, 64, 90}, {150, 0xE0, 0, 70}};
    if (block % 4 == 2) return {{10, 0x80, 52, 0}, {20, 0xB0, 7, 100}};
    return {};
}

TEST(ProcessEntries, AccumulatingAddsExactlyWhatReplacingWrites) {
    // announced block sizes: 256 (blocks beyond it render in pieces), 0 (no scratch), 2048
    for (int announced : {256, 0, 2048}) {
        TestHost replacing(testhost::zorvekPath()), adding(testhost::zorvekPath());
        for (TestHost* h : {&replacing, &adding}) {
            ASSERT_NE(h->instantiate(), nullptr);
            h->start(44100.0f, announced);
        }
        const int sizes[] = {1000, 200, 7, 1, 256, 2048, 20000};
        int block = 0;
        for (int frames : sizes) {
            for (TestHost* h : {&replacing, &adding}) h->sendMidi(phrase(block));
            ++block;
            replacing.processReplacing(frames);
            adding.processAccumulating(frames, 0.25f);
            // the instrument adds with its block's rounding toward zero
            std::fesetround(FE_TOWARDZERO);
            std::vector<float> expected[2];
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < frames; ++n) expected[c].push_back(replacing.outputs()[c][n] + 0.25f);
            std::fesetround(FE_TONEAREST);
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < frames; ++n)
                    ASSERT_EQ(adding.outputs()[c][n], expected[c][n])
                        << "announced " << announced << " frames " << frames << " sample " << n;
        }
    }
}

TEST(ProcessEntries, ReplacingOverwritesEverySample) {
    zorvektest::ZorvekRig rig;
    rig.host.processReplacing(777);  // the host fills its buffers with garbage first
    for (int c = 0; c < 2; ++c)
        for (float v : rig.host.outputs()[c]) ASSERT_EQ(v, 0.0f);
}

TEST(ProcessEntries, WithoutTimeInformationTheTempoIs120) {
    zorvektest::ZorvekRig rig;
    rig.host.timeInfo.reset();
    rig.host.processReplacing(64);
    GuitarSynth* synth = static_cast<GuitarSynth*>(rig.host.plugin()->object);
    EXPECT_EQ(synth->engineControls().tempo, 120.0f);
    vst::VstTimeInfo time{};
    time.tempo = 93.5;
    time.flags = 0;  // the tempo is used whatever the flags say
    rig.host.timeInfo = time;
    rig.host.processReplacing(64);
    EXPECT_EQ(synth->engineControls().tempo, 93.5f);
    bool asked = false;
    for (const auto& c : rig.host.calls)
        if (c.opcode == vst::audioMasterGetTime) asked |= c.value == (vst::kVstPpqPosValid | vst::kVstTempoValid);
    EXPECT_TRUE(asked);
}

TEST(ProcessEntries, AllNotesOffActsBeforeTheBlocksAudio) {
    zorvektest::ZorvekRig rig;
    GuitarSynth* synth = static_cast<GuitarSynth*>(rig.host.plugin()->object);
    rig.render(512);  // the first render takes in the play mode
    rig.render(4096, {{0, 0x90, 60, 120}, {0, 0xB0, 7, 30}, {0, 0xE0, 0, 90}});
    auto sounding = [&] {
        int n = 0;
        for (int i = 0; i < kStringCount; ++i) n += synth->soundEngine().stringBank().voice(i).sounding();
        return n;
    };
    ASSERT_EQ(sounding(), 3);  // a power chord
    rig.host.sendMidi({{500, 0xB0, 121, 0}});  // controller reset leaves the strings alone
    EXPECT_EQ(synth->engineControls().volume, 1.0f);
    EXPECT_EQ(synth->engineControls().bendRatio, 1.0f);
    EXPECT_EQ(sounding(), 3);
    rig.host.processReplacing(512);
    rig.render(512, {{0, 0xB0, 7, 30}});
    rig.host.sendMidi({{511, 0xB0, 123, 0}});
    EXPECT_EQ(sounding(), 0);  // before any audio of the block
    EXPECT_EQ(synth->engineControls().volume, 1.0f);
    EXPECT_EQ(synth->blockDriver().activity(), 0);
}

}  // namespace

namespace {

// The first sample that sounds after a note sent for absolute sample 1000,
// whatever the host's block size: the note waits for the first slice
// boundary at or after its sample, the same at every block size.
TEST(ProcessEntries, NoteTimingThroughRealBlocks) {
    struct Case {
        float rate;
        int block;
        long onset;  // the boundary: nothing is rendered before the first note
    };
    const Case cases[] = {
        {44100.0f, 4096, 1102}, {44100.0f, 512, 1102}, {44100.0f, 64, 1102},
        {44100.0f, 7, 1102},    {44100.0f, 1, 1102},   {48000.0f, 4096, 1199},
        {48000.0f, 512, 1199},  {48000.0f, 64, 1199},  {48000.0f, 7, 1199},
        {48000.0f, 1, 1199},
    };
    constexpr long kNoteAt = 1000;
    for (const Case& c : cases) {
        zorvektest::ZorvekRig rig(c.rate, c.block);
        rig.set(zorvek::kPlugType, 1.0f / 6.0f);
        rig.set(zorvek::kAid, 0.0f);
        long onset = -1;
        for (long position = 0; position < 4096 && onset < 0; position += c.block) {
            if (kNoteAt >= position && kNoteAt < position + c.block)
                rig.host.sendMidi({{static_cast<int32_t>(kNoteAt - position), 0x90, 64, 127}});
            rig.host.processReplacing(0);  // an empty block changes nothing
            rig.host.processReplacing(c.block);
            const auto& out = rig.host.outputs()[0];
            for (int n = 0; n < c.block && onset < 0; ++n)
                if (out[n] != 0.0f) onset = position + n;
        }
        EXPECT_EQ(onset, c.onset) << c.rate << " Hz, blocks of " << c.block;
    }
}

}  // namespace
