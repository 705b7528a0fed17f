// The bridge instrument's LV2 bundle through lilv, with the sample engine:
// its description, its sound and engine calls against the VST 2 plug-in's
// for the same MIDI, time:Position, the engine's MIDI on the MIDI output, the
// messages of its editor's channel, and its state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include "lumbra/lv2/lv2_ports.h"
#include "tests/lumbra/engine_settings.h"
#include "tests/lv2host/lv2_host.h"
#include "tests/lv2host/lv2_test_support.h"
#include "tests/testhost/test_host.h"

namespace {

using lv2host::Lv2Host;
using lv2host::Note;
using lv2host::peak;
using lv2host::walkBlocks;
using lv2host::urid;
using testhost::TestHost;

constexpr const char* kUri = "urn:vosk:lumbra";
constexpr float kRate = 44100.0f;
// Both hosts announce this as their longest block, and kPhrase leans on it: frame 255 is the last
// sample of the first block and frame 256 the first of the second. Changing it moves those edge
// events into the middle of a block.
constexpr int kBlock = 256;
constexpr int kOutputs = 32;

// Programs and notes on three channels, with events on the first and the last sample of a block.
const std::vector<Note> kPhrase = {
    {0, 0xC0, 2, 0},      {0, 0x90, 60, 100},  {255, 0xC3, 5, 0},    {255, 0x93, 48, 90}, {256, 0x9A, 72, 80},
    {3000, 0xB0, 7, 64},  {7000, 0x80, 60, 0}, {9000, 0x83, 48, 0},  {12000, 0x90, 64, 127},
    {15000, 0x8A, 72, 0}, {18000, 0x80, 64, 0},
};
// Runs 4000 frames past the last note-off, and is no multiple of kBlock: 85 blocks make 21760
// frames and 240 are left over.
constexpr int kPhraseFrames = 22000;

using Outputs = std::vector<std::vector<float>>;

// Plays the notes block by block and joins what each of the 32 outputs gave. It has to cut the
// blocks as renderLv2 does, through the same walkBlocks and kBlock, or neither the samples nor the
// engine calls of the two could be compared.
Outputs renderVst(TestHost& host, const std::vector<Note>& notes, int frames) {
    Outputs out(kOutputs);
    walkBlocks(frames, kBlock, notes, [&](const std::vector<Note>& events, int, int length) {
        std::vector<testhost::Midi> midi;
        for (const Note& n : events) midi.push_back({static_cast<int32_t>(n.frame), n.status, n.data1, n.data2});
        // A block without events goes out without an event call at all.
        if (!midi.empty()) host.sendMidi(midi);
        host.processReplacing(length);
        // Only the first length samples belong to this block; the host's buffers may be longer
        // than that.
        for (int c = 0; c < kOutputs; ++c)
            out[c].insert(out[c].end(), host.outputs()[c].begin(), host.outputs()[c].begin() + length);
    });
    return out;
}

// The LV2 twin of renderVst: the same walk over the notes, with each event sent as an atom of its
// own before the block runs.
Outputs renderLv2(Lv2Host& host, const std::vector<Note>& notes, int frames) {
    Outputs out(kOutputs);
    walkBlocks(frames, kBlock, notes, [&](const std::vector<Note>& events, int, int length) {
        for (const Note& n : events) {
            // An LV2 MIDI atom carries its own size, so a program change must go out with two
            // bytes, where the VST event takes a fixed set of fields. The mask drops the channel:
            // 0xC3 & 0xF0 is 0xC0. The phrases of these tests hold no other two-byte message.
            const bool twoBytes = (n.status & 0xF0) == 0xC0;
            host.sendMidi(n.frame, twoBytes ? std::vector<uint8_t>{n.status, n.data1}
                                            : std::vector<uint8_t>{n.status, n.data1, n.data2});
        }
        host.run(static_cast<uint32_t>(length));
        for (int c = 0; c < kOutputs; ++c)
            out[c].insert(out[c].end(), host.audioOutput(c).begin(), host.audioOutput(c).begin() + length);
    });
    return out;
}

// The engine calls of the log that are the same in any host: what plays and when.
std::vector<std::string> playingCalls(const engine_settings::EngineSettings& settings) {
    std::vector<std::string> calls;
    // The log's order is kept, so comparing two results also compares the sequence of calls. No
    // prefix in the list begins another one, so a line is taken at most once. Control and Command
    // lines are left out.
    for (const std::string& line : settings.engineCalls(""))
        for (const char* prefix : {"MidiIn", "Render", "BeginBlock", "EndBlock", "SyncPosition", "SetTempo", "Transport"})
            if (line.rfind(prefix, 0) == 0) calls.push_back(line);
    return calls;
}

// The type of an object atom, or 0 for any other event. No URI is ever mapped to 0, so callers can
// compare the result with a urid() without asking first whether the event is an object.
uint32_t objectType(const lv2host::OutputEvent& e) {
    if (e.type != urid(LV2_ATOM__Object)) return 0;
    // The body comes without the atom's header, hence the cast to the body struct and not to
    // LV2_Atom_Object.
    return reinterpret_cast<const LV2_Atom_Object_Body*>(e.body.data())->otype;
}

// The time offsets that the plug-in reported with patch:Set in its last cycle.
std::vector<int32_t> reportedOffsets(const Lv2Host& host) {
    std::vector<int32_t> offsets;
    for (const lv2host::OutputEvent& e : host.outputEvents()) {
        if (objectType(e) != urid(LV2_PATCH__Set)) continue;
        // Must stay in a variable of its own: property and value will point into these bytes.
        const std::vector<uint8_t> atom = e.atom();
        // Both have to start as null: the lookup fills only the ones it finds, and the test below
        // relies on that for a message that lacks a key.
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // The argument list is pairs of key and target, ended by the 0.
        lv2_atom_object_get(reinterpret_cast<const LV2_Atom_Object*>(atom.data()), urid(LV2_PATCH__property), &property,
                            urid(LV2_PATCH__value), &value, 0);
        // A patch:Set for another property, or with a value that is no Int, is passed over and not
        // counted as a report.
        if (property && reinterpret_cast<const LV2_Atom_URID*>(property)->body == urid(lumbra::lv2::kTimeOffsetUri) &&
            value && value->type == urid(LV2_ATOM__Int))
            offsets.push_back(reinterpret_cast<const LV2_Atom_Int*>(value)->body);
    }
    return offsets;
}

// Sends an object without properties: its type alone is the message, as with the show command.
void sendObject(Lv2Host& host, int64_t frame, const char* type) {
    host.sendAtom(frame, [&](LV2_Atom_Forge& f) {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&f, &object, 0, urid(type));
        lv2_atom_forge_pop(&f, &object);
    });
}

// Builds the message that reportedOffsets reads in the other direction: a patch:Set with the
// property's URI and an Int. It only queues the atom, so the offset changes with the next run().
void setTimeOffset(Lv2Host& host, int32_t offset) {
    host.sendAtom(0, [&](LV2_Atom_Forge& f) {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&f, &object, 0, urid(LV2_PATCH__Set));
        // Each key must be written directly before its value.
        lv2_atom_forge_key(&f, urid(LV2_PATCH__property));
        lv2_atom_forge_urid(&f, urid(lumbra::lv2::kTimeOffsetUri));
        lv2_atom_forge_key(&f, urid(LV2_PATCH__value));
        lv2_atom_forge_int(&f, offset);
        lv2_atom_forge_pop(&f, &object);
    });
}

// The plug-in's whole state as bytes, or an empty vector if it gives none. The memory behind data
// stays the plug-in's, so the bytes are copied and nothing is freed.
std::vector<uint8_t> chunkOf(TestHost& h) {
    void* data = nullptr;
    const intptr_t size = h.dispatch(vst::effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) return {};
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Gives each test its own engine settings, pointed at the sample engine before any plug-in is
// opened, and a kept log from which the tests read what the engine was told. Tests open their
// hosts themselves, as locals, so those are gone before the settings are. A test that wants
// another setup must change the settings before it opens a host.
class LumbraLv2 : public ::testing::Test {
protected:
    void SetUp() override { settings.pointAt(testhost::sampleEnginePath()); }
    std::unique_ptr<Lv2Host> openLv2() { return lv2host::openActive(kUri, kRate, kBlock); }
    std::unique_ptr<TestHost> openVst() {
        auto host = std::make_unique<TestHost>(testhost::lumbraPath());
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
        // void.
        EXPECT_TRUE(host->loaded()) << host->error();
        host->productName = "";  // as an LV2 host: no name
        EXPECT_NE(host->instantiate(), nullptr);
        host->start(kRate, kBlock);
        return host;
    }
    engine_settings::EngineSettings settings{"lumbra-lv2-test", engine_settings::EngineLog::Kept};
};

TEST_F(LumbraLv2, LilvLoadsAndRunsItWithNothingOnItsErrorOutput) {
    // The opening is handed over as a function, so that it happens within the session whose error
    // output is collected.
    EXPECT_EQ(lv2host::errorOutputOfAShortSession([&] { return openLv2(); }, kBlock), "");
}

// Reads the bundle's description only; the plug-in is never instantiated. The ports are MIDI and
// position in (0), MIDI out (1), one that is only counted here (2), and the audio outputs from 3
// to 34, which makes 35.
TEST_F(LumbraLv2, DescribesMidiInAndOutAndThirtyTwoOutputsNamedAsTheVstPins) {
    Lv2Host host(kUri);
    ASSERT_TRUE(host.found());
    const LilvPlugin* plugin = host.lilvPlugin();
    LilvWorld* world = host.lilvWorld();
    EXPECT_STREQ(lilv_node_as_string(lilv_plugin_class_get_uri(lilv_plugin_get_class(plugin))), LV2_CORE__InstrumentPlugin);
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), 35u);
    LilvNode* midi = lilv_new_uri(world, LV2_MIDI__MidiEvent);
    LilvNode* position = lilv_new_uri(world, LV2_TIME__Position);
    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* output = lilv_new_uri(world, LV2_CORE__OutputPort);
    EXPECT_TRUE(lilv_port_supports_event(plugin, lilv_plugin_get_port_by_index(plugin, 0), midi));
    EXPECT_TRUE(lilv_port_supports_event(plugin, lilv_plugin_get_port_by_index(plugin, 0), position));
    const LilvPort* midiOut = lilv_plugin_get_port_by_index(plugin, 1);
    EXPECT_TRUE(lilv_port_supports_event(plugin, midiOut, midi) && lilv_port_is_a(plugin, midiOut, output));
    for (uint32_t i = 0; i < 32; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, 3 + i);
        EXPECT_TRUE(lilv_port_is_a(plugin, port, audio) && lilv_port_is_a(plugin, port, output));
        LilvNode* name = lilv_port_get_name(plugin, port);
        // Two ports to a channel, left first: i = 0 gives "PT 1L", i = 1 "PT 1R" and i = 31 "PT
        // 16R".
        EXPECT_EQ(lilv_node_as_string(name), "PT " + std::to_string(i / 2 + 1) + (i % 2 ? "R" : "L"));
        // The name is a new node at each call and is the caller's to free; the ports and the class
        // belong to the plugin.
        lilv_node_free(name);
    }
    for (LilvNode* n : {midi, position, audio, output}) lilv_node_free(n);
}

// Both plug-ins write to the same engine log, so they run one after the other. Each host is a
// temporary that closes at the end of its statement, and the log is read and cleared in between;
// the second reading then holds the LV2 calls alone.
TEST_F(LumbraLv2, PlaysAsTheVstPluginDoesSampleForSampleWithTheSameEngineCalls) {
    const Outputs fromVst = renderVst(*openVst(), kPhrase, kPhraseFrames);
    const std::vector<std::string> vstCalls = playingCalls(settings);
    settings.clearEngineLog();
    const Outputs fromLv2 = renderLv2(*openLv2(), kPhrase, kPhraseFrames);
    EXPECT_EQ(playingCalls(settings), vstCalls);
    for (int c = 0; c < kOutputs; ++c) EXPECT_EQ(fromLv2[c], fromVst[c]) << "output " << c;
    // Two silent renders would be equal as well, so the left output of each channel in the phrase
    // must sound: channels 0, 3 and 10 counted from zero play on outputs 0, 6 and 20.
    EXPECT_GT(peak(fromLv2[0]), 0.01);
    EXPECT_GT(peak(fromLv2[6]), 0.01);
    EXPECT_GT(peak(fromLv2[20]), 0.01);
}

// The host is not activated: both values must have reached the engine by the end of instantiate().
// 48000 and 333 differ from kRate and kBlock, so a value kept from the other tests would not pass.
TEST_F(LumbraLv2, TheEngineIsToldTheHostsRateAndLongestBlock) {
    auto host = std::make_unique<Lv2Host>(kUri);
    ASSERT_TRUE(host->instantiate(48000.0, 333));
    const std::vector<std::string> controls = settings.engineCalls("Control");
    EXPECT_NE(std::find(controls.begin(), controls.end(), "Control 1 333"), controls.end());
    EXPECT_NE(std::find(controls.begin(), controls.end(), "Control 2 48000"), controls.end());
}

TEST_F(LumbraLv2, TheHostsTransportReachesTheEngineAsPositionsTempoAndStop) {
    auto host = openLv2();
    host->sendPosition(0, 90.0, 1.0, 8.0);  // playing from bar 3
    host->run(kBlock);
    host->run(kBlock);
    host->sendPosition(100, 90.0, 0.0, 8.0 + 356.0 / kRate * 1.5);  // stopped in the next block
    host->run(kBlock);
    host->run(kBlock);
    // The calls are compared as text, so the numbers are printed with %g: 256 frames at 1.5 beats
    // a second give 0.00870748, and 512 give 0.017415. The list ends with the stop, so the fourth
    // run must add no position.
    const std::vector<std::string> expected = {
        "SetTempo 90", "SyncPosition 0 1 0",
        // the next block: 256 frames on at 1.5 beats a second, less the time offset of 8
        "SyncPosition " + [] { char t[32]; std::snprintf(t, sizeof t, "%g", 256.0 / kRate * 1.5); return std::string(t); }() + " -1 1",
        // the block is cut where the host stopped: its first 100 frames still play
        "SyncPosition " + [] { char t[32]; std::snprintf(t, sizeof t, "%g", 512.0 / kRate * 1.5); return std::string(t); }() + " -1 1",
        "SetTempo 90", "Transport 2"};
    std::vector<std::string> timing;
    for (const std::string& line : playingCalls(settings))
        if (line.rfind("Sync", 0) == 0 || line.rfind("SetTempo", 0) == 0 || line.rfind("Transport", 0) == 0) timing.push_back(line);
    EXPECT_EQ(timing, expected);
}

// The log is read directly after run(), so the test counts on the host having finished the
// worker's job by then. The note goes in at frame 37 on the second channel, so that a lost offset
// or channel would show in what comes back.
TEST_F(LumbraLv2, TheShowCommandReachesTheEngineThroughTheWorkerAndItsMidiComesBack) {
    auto host = openLv2();
    sendObject(*host, 0, lumbra::lv2::kShowEngineUri);  // the sample engine's echo goes on
    host->run(kBlock);
    EXPECT_EQ(settings.engineCalls("Command"), std::vector<std::string>{"Command 2"});
    host->sendMidi(37, {0x91, 64, 99});
    host->run(kBlock);
    std::vector<lv2host::OutputEvent> midi;
    for (const auto& e : host->outputEvents())
        if (e.type == urid(LV2_MIDI__MidiEvent)) midi.push_back(e);
    ASSERT_EQ(midi.size(), 1u);
    EXPECT_EQ(midi[0].frame, 37);
    EXPECT_EQ(midi[0].body, (std::vector<uint8_t>{0x91, 64, 99}));
}

TEST_F(LumbraLv2, TheEngineGetsIdleTimeFromTheWorkerAndItsFaultsStayThere) {
    // Set only around the opening, so that engines opened later in this process do not throw as
    // well.
    setenv("PTENGINE_THROW_ON_IDLE", "1", 1);  // a throw must not leave the worker's call
    auto host = openLv2();
    unsetenv("PTENGINE_THROW_ON_IDLE");
    // 52 blocks of 256 are 13312 frames, 0.302 s; at 30 jobs a second that makes about 9, hence
    // the bounds of 8 and 10 below.
    for (int i = 0; i < 52; ++i) host->run(kBlock);  // 0.3 s
    const long jobs = host->workCount();
    EXPECT_GE(jobs, 8);  // about 30 a second
    EXPECT_LE(jobs, 10);
    // Shows that the throws while idle did not take the engine out of play: a new note still
    // sounds.
    host->sendMidi(0, {0x90, 60, 100});
    host->run(kBlock);
    EXPECT_GT(peak(host->audioOutput(0)), 0.0) << "the engine stopped playing";
}

TEST_F(LumbraLv2, WithoutAnEngineItIsSilentAndTheShowCommandIsAnsweredAsMissing) {
    settings.forgetEngine();
    std::fflush(stderr);
    auto host = openLv2();  // says on the error output what it looked for, as the VST 2 plug-in does
    sendObject(*host, 0, lumbra::lv2::kShowEngineUri);
    host->sendMidi(0, {0x90, 60, 100});
    host->run(kBlock);
    for (uint32_t c = 0; c < 32; ++c) EXPECT_EQ(peak(host->audioOutput(c)), 0.0);
    // The command is handled outside run(), so its answer is looked for in the cycle after the one
    // that carried it. The note in the first cycle makes sure that the silence is not just for
    // want of something to play.
    host->run(kBlock);
    int missing = 0;
    for (const auto& e : host->outputEvents()) missing += objectType(e) == urid(lumbra::lv2::kEngineMissingUri);
    EXPECT_EQ(missing, 1);
}

// A note is struck in all four cycles, so the silence must come from the failure. The first
// cycle's sound is not judged, as the engine only fails in the course of it; the report may come
// in any cycle, but once in total.
TEST_F(LumbraLv2, AnEngineThatFailsWhilePlayingIsReportedOnceAndGoesSilent) {
    setenv("PTENGINE_THROW_ON_RENDER", "1", 1);
    auto host = openLv2();
    unsetenv("PTENGINE_THROW_ON_RENDER");
    int failures = 0;
    for (int cycle = 0; cycle < 4; ++cycle) {
        host->sendMidi(0, {0x90, 60, 100});
        host->run(kBlock);
        for (const auto& e : host->outputEvents()) failures += objectType(e) == urid(lumbra::lv2::kEngineFailedUri);
        if (cycle > 0) {
            for (uint32_t c = 0; c < 32; ++c) EXPECT_EQ(peak(host->audioOutput(c)), 0.0);
        }
    }
    EXPECT_EQ(failures, 1);
}

TEST_F(LumbraLv2, NoEventIsLostWhileTheHostSavesBesideTheAudioThread) {
    auto host = openLv2();
    const auto* iface = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(host->instance(), LV2_STATE__interface));
    ASSERT_NE(iface, nullptr);
    // The host saves again and again on another thread while blocks run: a
    // block that meets a save is silent, and its events come with the next one.
    std::atomic<bool> playing{true};
    // Calls the plug-in's save directly, without lilv, and throws the values away: only the
    // meeting with run() matters. LV2 allows a save beside the audio thread. The thread uses the
    // host's instance, so it must be joined before the host goes, and no fatal assertion may stand
    // between here and the join: leaving with the thread still joinable would end the process.
    std::thread saver([&] {
        auto store = [](LV2_State_Handle, uint32_t, const void*, size_t, uint32_t, uint32_t) { return LV2_STATE_SUCCESS; };
        while (playing) {
            iface->save(lilv_instance_get_handle(host->instance()), store, nullptr, 0, nullptr);
            // Leaves gaps between the saves, so that some blocks can play.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // Each block strikes a note and lets it go; a block that plays sounds, one
    // that met a save is silent. Blocks run until twenty have met a save, or
    // for ten seconds on a machine too busy to let the two threads meet.
    constexpr int kMet = 20;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int blocks = 0;
    int silent = 0;
    for (; silent < kMet && std::chrono::steady_clock::now() < giveUp; ++blocks) {
        // Both events lie within the 64 frames, so no note is held from one block to the next and
        // a block's sound comes from notes delivered with it.
        host->sendMidi(0, {0x90, 60, 100});
        host->sendMidi(40, {0x80, 60, 0});
        host->run(64);
        silent += peak(host->audioOutput(0)) == 0.0;
    }
    playing = false;
    saver.join();
    // Runs after the join, so no save can be in its way.
    host->run(64);  // what the last block kept back
    if (silent == 0) GTEST_SKIP() << "no block met a save in " << blocks << " blocks: the machine is too busy";
    size_t ons = 0, offs = 0;
    // The log shows the packed message in hex, status lowest: 0x90, key 60 (3c) and velocity 100
    // (64) make 643c90, and the note-off 003c80. Equal counts mean that no event was lost and none
    // was delivered twice.
    for (const std::string& line : settings.engineCalls("MidiIn")) {
        ons += line == "MidiIn 643c90";
        offs += line == "MidiIn 003c80";
    }
    EXPECT_EQ(ons, size_t(blocks));
    EXPECT_EQ(offs, size_t(blocks));
}

// Each check reads the events of the latest cycle alone: a report comes in the cycle that sets the
// offset and is not repeated in the next.
TEST_F(LumbraLv2, TheTimeOffsetIsSetAndReportedThroughPatchMessages) {
    auto host = openLv2();
    host->run(kBlock);
    EXPECT_EQ(reportedOffsets(*host), std::vector<int32_t>{-8});  // told once, at the start
    host->run(kBlock);
    EXPECT_TRUE(reportedOffsets(*host).empty());
    setTimeOffset(*host, 5);
    host->run(kBlock);
    EXPECT_EQ(reportedOffsets(*host), std::vector<int32_t>{5});
    setTimeOffset(*host, 500);  // the wheel's limit
    host->run(kBlock);
    EXPECT_EQ(reportedOffsets(*host), std::vector<int32_t>{64});
    // The offset is still 64, and an unchanged offset is not reported by itself, so the report
    // below can only be the answer to this patch:Get.
    host->sendAtom(0, [](LV2_Atom_Forge& f) {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&f, &object, 0, urid(LV2_PATCH__Get));
        lv2_atom_forge_pop(&f, &object);
    });
    host->run(kBlock);
    EXPECT_EQ(reportedOffsets(*host), std::vector<int32_t>{64});
}

// Checks the state in two steps: the bytes saved must equal the VST chunk after the same events,
// and a fresh instance given the state must then play exactly as the one it came from.
TEST_F(LumbraLv2, StateIsTheVstChunkAndRoundTrips) {
    // Programs and a level only, no notes: nothing is sounding in either plug-in when the states
    // are taken, nor when the two renders below are compared.
    const std::vector<Note> setup = {{0, 0xC0, 4, 0}, {0, 0xB0, 7, 50}, {10, 0xC5, 6, 0}};
    auto vstHost = openVst();
    renderVst(*vstHost, setup, kBlock);
    const std::vector<uint8_t> vstChunk = chunkOf(*vstHost);

    auto edited = openLv2();
    renderLv2(*edited, setup, kBlock);
    LilvState* saved = edited->saveState();
    ASSERT_NE(saved, nullptr);
    const auto* iface = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(edited->instance(), LV2_STATE__interface));
    ASSERT_NE(iface, nullptr);
    struct Kept {
        std::vector<uint8_t> chunk;
    } kept;
    // Takes the chunk out of all that the plug-in stores; other keys are accepted and dropped. The
    // value is copied, as it is only lent for the call. A C callback cannot capture, so the target
    // comes in through the handle.
    auto store = [](LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t, uint32_t) {
        if (key == urid(lumbra::lv2::kChunkStateUri))
            static_cast<Kept*>(h)->chunk.assign(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
        return LV2_STATE_SUCCESS;
    };
    ASSERT_EQ(iface->save(lilv_instance_get_handle(edited->instance()), store, &kept, 0, nullptr), LV2_STATE_SUCCESS);
    EXPECT_EQ(kept.chunk, vstChunk);

    setTimeOffset(*edited, 3);
    // The new offset takes effect in a run, so the state may only be saved after one.
    edited->run(kBlock);
    LilvState* withOffset = edited->saveState();
    auto restored = openLv2();
    ASSERT_TRUE(restored->applyState(withOffset));
    restored->run(kBlock);
    EXPECT_EQ(reportedOffsets(*restored), std::vector<int32_t>{3});
    // Plays on the first and the sixth channel, the two that setup changed.
    const std::vector<Note> play = {{0, 0x90, 60, 100}, {0, 0x95, 67, 100}, {4000, 0x80, 60, 0}};
    const Outputs fromRestored = renderLv2(*restored, play, 8000);
    const Outputs fromEdited = renderLv2(*edited, play, 8000);
    for (int c = 0; c < kOutputs; ++c) EXPECT_EQ(fromRestored[c], fromEdited[c]) << "output " << c;
    // Without this, a restore that did nothing to the sound could pass if setup happened to equal
    // the defaults; the first output must differ from an untouched instance's.
    const Outputs fresh = renderLv2(*openLv2(), play, 8000);
    EXPECT_NE(fresh[0], fromRestored[0]) << "the restored programs and levels sound as a fresh instance's";
    lilv_state_free(saved);
    lilv_state_free(withOffset);
}

}  // namespace
