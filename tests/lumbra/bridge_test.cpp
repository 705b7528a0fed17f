// The bridge plug-in through the VST 2 interface, with the sample engine
// found through the settings store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "tests/lumbra/engine_settings.h"
#include "tests/testhost/test_host.h"

namespace {

namespace fs = std::filesystem;
using testhost::TestHost;

// Tests set up the settings store and environment first and then call open(), because the engine
// is linked while the plug-in is instantiated. The member order matters too: settings is declared
// before host, so it is destroyed after it.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because the pointer from getenv may stop being valid once a test
        // changes the environment.
        if (const char* display = std::getenv("DISPLAY")) originalDisplay = display;
    }
    void TearDown() override {
        // The instance goes first, while the settings and the changed environment are still in
        // place.
        host.reset();
        if (originalDisplay) setenv("DISPLAY", originalDisplay->c_str(), 1);
    }
    void pointSettingsAtEngine() { settings.pointAt(testhost::sampleEnginePath()); }
    void pointSettingsAt(const std::string& path) { settings.pointAt(path); }
    // Instantiates the plug-in and starts it at 44100 Hz with blocks of up to 256 frames. The
    // product name is set before instantiate() because the engine's window title is built from it
    // during that call. The new host is constructed before the assignment destroys an old one, so
    // tests that open repeatedly call host.reset() first; otherwise two instances would overlap.
    // The checks are EXPECT because ASSERT needs a function returning void.
    TestHost& open(const std::string& product = "TestHost") {
        host = std::make_unique<TestHost>(testhost::lumbraPath());
        EXPECT_TRUE(host->loaded()) << host->error();
        host->productName = product;
        EXPECT_NE(host->instantiate(), nullptr);
        host->start(44100.0f, 256);
        return *host;
    }
    std::vector<std::string> engineCalls(const std::string& prefix) const { return settings.engineCalls(prefix); }
    // Saves through the plug-in and copies the bytes out, so the result does not depend on the
    // plug-in's own buffer, which later calls may change. A size of zero or less, or a null
    // pointer, gives an empty vector.
    static std::vector<uint8_t> chunkOf(TestHost& h) {
        void* data = nullptr;
        const intptr_t size = h.dispatch(vst::effGetChunk, 0, 0, &data);
        if (size <= 0 || !data) return {};
        return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }
    // Takes the chunk by value because the dispatcher wants a pointer to mutable data; the
    // caller's bytes stay as they were for later comparison.
    static void loadChunk(TestHost& h, std::vector<uint8_t> chunk) {
        h.dispatch(vst::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());
    }
    // Builds the host's time info with position and tempo marked valid even when stopped. The
    // changed argument sets only the transport-changed flag, so a test can move the position
    // without announcing a jump.
    static vst::VstTimeInfo playingAt(double ppq, bool changed, bool playing = true) {
        vst::VstTimeInfo t{};
        t.ppqPos = ppq;
        t.tempo = 120;
        t.sampleRate = 44100;
        t.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | (playing ? vst::kVstTransportPlaying : 0) |
                  (changed ? vst::kVstTransportChanged : 0);
        return t;
    }
    // Largest absolute sample in one output buffer, 0 for an empty one. Outputs count from zero in
    // left/right pairs, so MIDI channel n starts at output 2 * (n - 1).
    double peak(int output) const {
        double p = 0;
        for (float v : host->outputs()[output]) p = std::max(p, double(std::fabs(v)));
        return p;
    }

    engine_settings::EngineSettings settings{"lumbra-test", engine_settings::EngineLog::Kept};
    // Refers into settings, so it has to be declared after it.
    const fs::path& dir = settings.folder();
    std::optional<std::string> originalDisplay;
    std::unique_ptr<TestHost> host;
};

// No engine is configured here: identity, pin names and capabilities have to come from the bridge
// itself.
TEST_F(Bridge, IdentityAndPins) {
    TestHost& h = open();
    const vst::AEffect* e = h.plugin();
    EXPECT_EQ(e->uniqueID, vst::fourCharCode("PT16"));
    EXPECT_EQ(e->numOutputs, 32);
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numParams, 0);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_NE(e->flags & vst::effFlagsIsSynth, 0);
    EXPECT_NE(e->flags & vst::effFlagsProgramChunks, 0);
    EXPECT_EQ(h.dispatchText(vst::effGetEffectName), "Plumotrack VSTi (multi)");
    EXPECT_EQ(h.dispatchText(vst::effGetVendorString), "Orbalux");
    // Pins pair up as number pin / 2 + 1, even pins left and odd pins right: pin 31 gives 31 / 2 +
    // 1 = 16, right.
    for (const auto& [pin, label] : std::vector<std::pair<int, std::string>>{{0, "PT 1L"}, {1, "PT 1R"}, {31, "PT 16R"}}) {
        vst::VstPinProperties p{};
        EXPECT_EQ(h.dispatch(vst::effGetOutputProperties, pin, 0, &p), 1);
        EXPECT_EQ(std::string(p.label), label);
        EXPECT_EQ(std::string(p.shortLabel), label);
        EXPECT_EQ(p.flags & (vst::kVstPinIsActive | vst::kVstPinIsStereo), vst::kVstPinIsActive | vst::kVstPinIsStereo);
    }
    EXPECT_EQ(h.canDo("LiveWithoutToolbar"), 1);
    EXPECT_EQ(h.canDo("sendVstMidiEvent"), 1);
    EXPECT_GE(h.count(vst::audioMasterNeedIdle), 1);
}

TEST_F(Bridge, WithoutAnEngineItIsSilentAndSavesAShortChunk) {
    TestHost& h = open();
    h.sendMidi({{0, 0x90, 60, 100}});
    h.processReplacing(256);
    for (int c = 0; c < 32; ++c) EXPECT_EQ(peak(c), 0.0);
    vst::MidiProgramName name{};
    name.thisProgramIndex = 3;
    EXPECT_EQ(h.dispatch(vst::effGetMidiProgramName, 0, 0, &name), 0);
    EXPECT_STREQ(name.name, "");
    const std::vector<uint8_t> chunk = chunkOf(h);
    // These 32 bytes are the framing alone. TimeOffset would add 4 bytes at position 32, and the
    // sample engine's state another 38, giving 74.
    EXPECT_EQ(chunk.size(), 32u);
    loadChunk(h, chunk);  // a chunk without an engine part gives none back
    EXPECT_EQ(chunkOf(h).size(), 32u);
}

// Makes a 74-byte chunk with a live engine, then checks in three situations that an instance with
// no usable engine hands the same bytes back, so a project saved on such a machine keeps its
// sounds.
TEST_F(Bridge, WithoutAnEngineTheLastEnginePartIsSavedUnchanged) {
    pointSettingsAtEngine();
    TestHost& first = open();
    first.sendMidi({{0, 0xC4, 5, 0}});
    first.processReplacing(64);
    std::vector<uint8_t> saved = chunkOf(first);
    ASSERT_EQ(saved.size(), 74u);  // framing, TimeOffset and the sample engine's 38 bytes
    // Any value other than the default of -8 will do: a bridge that wrote its own default instead
    // of the loaded offset would then fail the comparison.
    const int32_t offset = 21;
    std::memcpy(saved.data() + 32, &offset, 4);
    host.reset();

    struct Case {
        const char* what;
        bool engineInstalled;
        bool throwing;
        bool loadFirst;  // else the part comes from the instance's own save
    };
    const Case cases[] = {
        {"no engine installed", false, false, true},
        {"engine dropped after the chunk was loaded", true, true, true},
        {"engine dropped after the chunk was saved", true, true, false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty engine setting, so the path stored by the case before
        // cannot leak into it.
        settings.forgetEngine();
        if (c.engineInstalled) pointSettingsAtEngine();
        if (c.throwing)
            setenv("PTENGINE_THROW_ON_RENDER", "1", 1);
        else
            unsetenv("PTENGINE_THROW_ON_RENDER");
        TestHost& h = open();
        std::vector<uint8_t> expected = saved;
        if (c.loadFirst)
            loadChunk(h, saved);
        else
            expected = chunkOf(h);
        ASSERT_EQ(expected.size(), 74u) << c.what;
        // A program change alters the state of a working engine, so an unchanged chunk shows that
        // the remembered part is returned and not a newly made one.
        h.sendMidi({{0, 0xC2, 3, 0}});
        h.processReplacing(64);  // a throwing engine is dropped here
        EXPECT_EQ(chunkOf(h), expected) << c.what;
        EXPECT_EQ(chunkOf(h), expected) << c.what;  // and again: nothing is used up
        host.reset();
    }
}

TEST_F(Bridge, SettingsStorePathLinksTheEngineAndChangesTheCurrentDirectory) {
    pointSettingsAtEngine();
    TestHost& h = open();
    EXPECT_EQ(fs::current_path(), fs::path(testhost::sampleEnginePath()).parent_path());
    const auto created = engineCalls("Create");
    ASSERT_EQ(created.size(), 1u);
    // rfind with position 0 tests for a prefix. The window value differs from run to run, so only
    // the parts before and after it are compared.
    EXPECT_EQ(created[0].rfind("Create " + testhost::sampleEnginePath() + " window=", 0), 0u) << created[0];
    const std::string title = " title=communication plugin in TestHost";
    EXPECT_EQ(created[0].substr(created[0].size() - title.size()), title) << created[0];
    EXPECT_EQ(engineCalls("Control 3"), std::vector<std::string>{"Control 3 1"});
    EXPECT_EQ(engineCalls("Control 5"), std::vector<std::string>{"Control 5 16"});

    // Notes on channels 1 and 3. The event at frame 100 cuts the block into 100 + 156 = 256
    // frames, while the one at frame 0 causes no empty render before it.
    h.sendMidi({{0, 0x90, 60, 110}, {100, 0x92, 67, 110}});
    h.processReplacing(256);
    EXPECT_GT(peak(0), 0.0);   // channel 1 on pair 1
    EXPECT_EQ(peak(2), 0.0);
    EXPECT_GT(peak(4), 0.0);   // channel 3 on pair 3
    EXPECT_EQ(engineCalls("Render"), (std::vector<std::string>{"Render 100", "Render 156"}));
}

// An event handled one sample early or late at either end of a block shows in
// where the engine's renders are cut.
TEST_F(Bridge, EventsOnTheSecondAndTheLastFrameCutTheBlockThere) {
    pointSettingsAtEngine();
    TestHost& h = open();
    h.sendMidi({{1, 0x90, 60, 110}, {255, 0x80, 60, 0}});
    h.processReplacing(256);
    // The log also holds other calls, such as BeginBlock. Keeping just these two kinds, in log
    // order, shows where each event falls between the renders.
    std::vector<std::string> calls;
    for (const std::string& call : engineCalls(""))
        if (call.rfind("MidiIn", 0) == 0 || call.rfind("Render", 0) == 0) calls.push_back(call);
    // The three renders add up to 1 + 254 + 1 = 256. MidiIn shows the message packed with the
    // status in the lowest byte: 6e is velocity 110, 3c is note 60 and 90 is note on.
    EXPECT_EQ(calls, (std::vector<std::string>{"Render 1", "MidiIn 6e3c90", "Render 254", "MidiIn 003c80", "Render 1"}));
}

TEST_F(Bridge, ASecondInstanceLoadsTheCopyBesideTheLoadedEngine) {
    pointSettingsAtEngine();
    // The fixture keeps this first instance alive until the end of the test, so the engine is
    // still loaded when the second one looks for it.
    open();
    fs::current_path(dir);  // the twin is found by the loaded engine's path, not the current directory
    TestHost second(testhost::lumbraPath());
    ASSERT_NE(second.instantiate(), nullptr);
    const auto created = engineCalls("Create");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_NE(created[1].find("PTEngine_Copy.so"), std::string::npos) << created[1];
    second.close();
}

TEST_F(Bridge, TheHostsNameSetsTheTitleAndTheFirstSync) {
    struct Case {
        const char* product;
        const char* title;  // the end of the engine's Create line
        double ppq;
        const char* firstSync;
    };
    // "Orion" syncs from the start without an offset; any other host, an unnamed one too, waits past 3
    const Case cases[] = {
        {"Orion", "title=communication plugin in Orion", 0.0, "SyncPosition 0 1 0"},
        {"", "title=communication plugin", 3.5, "SyncPosition -4.5 1 0"},
    };
    pointSettingsAtEngine();
    for (const Case& c : cases) {
        // Without this, the first Create line would still be the one from the previous case.
        settings.clearEngineLog();
        TestHost& h = open(c.product);
        const std::string created = engineCalls("Create")[0];
        EXPECT_EQ(created.substr(created.size() - std::strlen(c.title)), c.title) << c.product;
        h.timeInfo = playingAt(c.ppq, true);
        h.processReplacing(256);
        EXPECT_EQ(engineCalls("SyncPosition"), std::vector<std::string>{c.firstSync}) << c.product;
        host.reset();
    }
}

TEST_F(Bridge, OtherHostsWaitForTheThresholdAndOffsetByEight) {
    pointSettingsAtEngine();
    TestHost& h = open();
    // Exactly 3 is not yet past the threshold, so the tempo goes out but the position is held
    // back.
    h.timeInfo = playingAt(3.0, true);
    h.processReplacing(256);
    EXPECT_TRUE(engineCalls("SyncPosition").empty());
    EXPECT_EQ(engineCalls("SetTempo"), std::vector<std::string>{"SetTempo 120"});
    // No transport change is flagged here, yet the first sync is still sent: the start held back
    // at 3.0 has not been forgotten. Less the offset, 3.5 gives -4.5 and 3.6 gives -4.4.
    h.timeInfo = playingAt(3.5, false);
    h.processReplacing(256);
    h.timeInfo = playingAt(3.6, false);
    h.processReplacing(256);
    EXPECT_EQ(engineCalls("SyncPosition"), (std::vector<std::string>{"SyncPosition -4.5 1 0", "SyncPosition -4.4 -1 1"}));

    // a tempo change alone sends nothing; stopping sends Transport(2) once
    vst::VstTimeInfo faster = playingAt(4.0, false);
    faster.tempo = 140;
    h.timeInfo = faster;
    h.processReplacing(256);
    EXPECT_EQ(engineCalls("SetTempo").size(), 1u);
    // The first stopped block flags the change and the second does not; between them they may
    // produce one Transport call only.
    h.timeInfo = playingAt(4.1, true, false);
    h.processReplacing(256);
    h.timeInfo = playingAt(4.1, false, false);
    h.processReplacing(256);
    EXPECT_EQ(engineCalls("Transport"), std::vector<std::string>{"Transport 2"});
    // The last number stays 1 while the host supplies time info, even when stopped, and turns 0
    // once it supplies none.
    EXPECT_EQ(engineCalls("BeginBlock").back(), "BeginBlock 256 1");
    h.timeInfo.reset();
    h.processReplacing(256);
    EXPECT_EQ(engineCalls("BeginBlock").back(), "BeginBlock 256 0");
}

TEST_F(Bridge, ChunkRestoresOffsetAndEngineState) {
    pointSettingsAtEngine();
    TestHost& h = open();
    h.sendMidi({{0, 0xC4, 5, 0}});  // channel 5 to "FM Bell"
    h.processReplacing(64);
    // Asking clears the flag, so the second query answers 0. Index 4 is channel 5, counted from
    // zero.
    EXPECT_EQ(h.dispatch(vst::effHasMidiProgramsChanged, 4), 1);
    EXPECT_EQ(h.dispatch(vst::effHasMidiProgramsChanged, 4), 0);
    void* data = nullptr;
    const intptr_t size = h.dispatch(vst::effGetChunk, 0, 0, &data);
    // More than 36 bytes means that an engine part follows the 32 bytes of framing and the 4 of
    // TimeOffset.
    ASSERT_GT(size, 36);
    std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    int32_t offset = 0;
    std::memcpy(&offset, chunk.data() + 32, 4);
    EXPECT_EQ(offset, -8);
    // With 12 in place of -8, position 4.0 must reach the engine as 4 + 12 = 16, which the default
    // offset could not produce.
    int32_t changedOffset = 12;
    std::memcpy(chunk.data() + 32, &changedOffset, 4);

    // The first instance is still open and both write to the same engine log, so the check below
    // takes the last SyncPosition line.
    TestHost other(testhost::lumbraPath());
    ASSERT_NE(other.instantiate(), nullptr);
    other.dispatch(vst::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());
    vst::MidiProgramName current{};
    EXPECT_EQ(other.dispatch(vst::effGetCurrentMidiProgram, 4, 0, &current), 5);
    EXPECT_STREQ(current.name, "FM Bell");
    vst::VstTimeInfo t = playingAt(4.0, true);
    other.timeInfo = t;
    other.start(44100.0f, 64);
    other.processReplacing(64);
    EXPECT_EQ(engineCalls("SyncPosition").back(), "SyncPosition 16 1 0");
    other.close();
}

// The limit applies to the returned count only. With 300 programs the call answers 128, yet index
// 200 still gets its own name, and its number is stored in a char, where 200 may read as negative.
TEST_F(Bridge, ProgramCountIsCappedAt128) {
    pointSettingsAtEngine();
    setenv("PTENGINE_PROGRAM_COUNT", "300", 1);
    TestHost& h = open();
    vst::MidiProgramName name{};
    name.thisProgramIndex = 200;
    EXPECT_EQ(h.dispatch(vst::effGetMidiProgramName, 3, 0, &name), 128);
    EXPECT_STREQ(name.name, "Program 201");
    EXPECT_EQ(name.midiProgram, static_cast<char>(200));
    EXPECT_EQ(name.midiBankMsb, -1);
    EXPECT_EQ(name.parentCategoryIndex, -1);
}

TEST_F(Bridge, AnEngineRefusingTheOutputsIsNeverCalledAgain) {
    pointSettingsAtEngine();
    setenv("PTENGINE_REFUSE_OUTPUTS", "1", 1);
    TestHost& h = open();
    h.sendMidi({{0, 0x90, 60, 100}});
    h.processReplacing(256);
    vst::MidiProgramName name{};
    h.dispatch(vst::effGetMidiProgramName, 0, 0, &name);
    h.close();
    const std::vector<std::string> lines = engineCalls("");
    ASSERT_FALSE(lines.empty());
    // The refused request has to be the last line of the log: neither the note, the block, the
    // program query nor closing may add one.
    EXPECT_EQ(lines.back(), "Control 5 16");
}

TEST_F(Bridge, AThrowingEngineIsDroppedWithAMessageShownAtTheNextIdle) {
    // Without a display the message goes to the error stream (a dialog under X: bridge_x11_test).
    unsetenv("DISPLAY");
    pointSettingsAtEngine();
    setenv("PTENGINE_THROW_ON_RENDER", "1", 1);
    TestHost& h = open();
    h.sendMidi({{0, 0x90, 60, 100}});
    // messages are kept per library, not per instance: first those that earlier tests left
    ::testing::internal::CaptureStderr();
    h.dispatch(vst::effIdle);
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    h.processReplacing(256);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // nothing is shown on the audio thread
    ::testing::internal::CaptureStderr();
    h.dispatch(vst::effIdle);
    // The second idle checks that a shown message is used up, since the expected text contains it
    // once.
    h.dispatch(vst::effIdle);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Debug: An error occured in the processing of Plumotrack.\n");
    // Counted after the failure, so any later call into the dropped engine would make the log
    // longer.
    const size_t calls = engineCalls("").size();
    h.processReplacing(256);
    for (int c = 0; c < 32; ++c) EXPECT_EQ(peak(c), 0.0);
    EXPECT_EQ(engineCalls("").size(), calls);
    EXPECT_EQ(h.receivedEventLists.size(), 1u);  // the failed block still handed its MIDI list over
}

TEST_F(Bridge, AccumulatingAddsToTheOutputs) {
    pointSettingsAtEngine();
    TestHost& h = open();
    h.sendMidi({{0, 0x90, 60, 100}});
    h.processAccumulating(256, 0.5f);
    EXPECT_GT(peak(0), 0.5);
    // Output 3 belongs to pair 2, which has no note, so it must keep exactly the 0.5 that was
    // there before the block.
    EXPECT_FLOAT_EQ(h.outputs()[3][10], 0.5f);
}

TEST_F(Bridge, AnEngineThrowingFromItsEntryLeavesTheBridgeWithoutOne) {
    pointSettingsAtEngine();
    setenv("PTENGINE_THROW_ON_CREATE", "1", 1);
    TestHost& h = open();
    h.sendMidi({{0, 0x90, 60, 100}});
    h.processReplacing(256);
    for (int c = 0; c < 32; ++c) EXPECT_EQ(peak(c), 0.0);
    vst::MidiProgramName name{};
    // From here on the bridge has to answer as it does with no engine configured: no programs and
    // the 32-byte chunk.
    EXPECT_EQ(h.dispatch(vst::effGetMidiProgramName, 0, 0, &name), 0);
    EXPECT_EQ(chunkOf(h).size(), 32u);
    h.dispatch(vst::effIdle);
    h.close();
    const std::vector<std::string> calls = engineCalls("");
    ASSERT_EQ(calls.size(), 1u);  // the object it stored before throwing was never used
    EXPECT_EQ(calls[0].rfind("Create", 0), 0u);
}

TEST_F(Bridge, MidiOutFromIdleIsDropped) {
    pointSettingsAtEngine();
    setenv("PTENGINE_MIDI_OUT_FROM_IDLE", "1", 1);
    TestHost& h = open();
    h.dispatch(vst::effIdle);
    h.processReplacing(64);
    h.dispatch(vst::effIdle);
    h.processReplacing(64);
    // Both blocks hand over a list, and both lists hold no events. The second round shows that
    // nothing from the first idle was merely delayed.
    EXPECT_EQ(h.receivedEventLists, (std::vector<int>{0, 0}));
}

TEST_F(Bridge, AnEngineStateBeyondTwoGigabytesIsRefused) {
    pointSettingsAtEngine();
    setenv("PTENGINE_OVERSIZED_STATE", "1", 1);
    TestHost& h = open();
    void* data = nullptr;
    EXPECT_EQ(h.dispatch(vst::effGetChunk, 0, 0, &data), 36);  // framing and TimeOffset only
    // the seek to the last position a chunk can have is fine, the write beyond it is not
    EXPECT_EQ(engineCalls("OversizedState"),
              std::vector<std::string>{"OversizedState seek=00000000 write=80030070 done=0"});
}

#if defined(__x86_64__) || defined(__i386__)
TEST_F(Bridge, TheHostsDenormalModesSurviveTheEngineCalls) {
    pointSettingsAtEngine();
    TestHost& h = open();
    constexpr unsigned kFlushToZero = 0x8000, kDenormalsAreZero = 0x0040, kDefault = 0x1F80;
    // Three different states are needed: a bridge that left the two bits always set, or always
    // cleared, would pass one of them but not all.
    for (const unsigned hostState : {kDefault | kFlushToZero | kDenormalsAreZero, kDefault, kDefault | kFlushToZero}) {
        const unsigned saved = _mm_getcsr();
        _mm_setcsr(hostState);
        h.processReplacing(64);
        const unsigned afterBlock = _mm_getcsr();
        void* data = nullptr;
        h.dispatch(vst::effGetChunk, 0, 0, &data);
        const unsigned afterChunk = _mm_getcsr();
        // The test's own mode is put back before the checks, so that they do not run under the
        // modes being tried.
        _mm_setcsr(saved);
        EXPECT_EQ(afterBlock, hostState) << std::hex << hostState;
        EXPECT_EQ(afterChunk, hostState) << std::hex << hostState;
    }
}
#endif

TEST_F(Bridge, ASettingsValueLongerThanTheRegistryBufferIsRefused) {
    // a copy of the engine whose path is exactly 260 characters long: the most
    // that fits the 261-byte value with its terminator
    constexpr size_t kLongest = 260;
    fs::path folder = dir / "long";
    const size_t fileName = std::string("/PTEngine.so").size();
    // Lengthens the folder until it and the 12 characters of "/PTEngine.so" make 260; the extra 1
    // in room is the separator. A folder of 50 characters gets 100 more and becomes 151, then gets
    // 96 and becomes 248, and 248 + 12 = 260. If the starting folder is already too long, the
    // length assertion below stops the test.
    while (folder.string().size() + fileName < kLongest) {
        const size_t room = kLongest - fileName - folder.string().size() - 1;
        folder /= std::string(std::min<size_t>(room, 100), 'd');
    }
    fs::create_directories(folder);
    const fs::path engine = folder / "PTEngine.so";
    ASSERT_EQ(engine.string().size(), kLongest);
    fs::copy_file(testhost::sampleEnginePath(), engine);

    struct Case {
        std::string value;
        bool linked;
    };
    // one character more would have been cut back to the engine's path and loaded
    const Case cases[] = {{engine.string(), true}, {engine.string() + "x", false}};
    for (const Case& c : cases) {
        settings.clearEngineLog();
        pointSettingsAt(c.value);
        open();
        EXPECT_EQ(engineCalls("Create").size(), c.linked ? 1u : 0u) << c.value.size();
        host.reset();
        // A successful link moves the current directory into the engine's folder, so it is set
        // back before the next case.
        fs::current_path(settings.originalDirectory());
    }
}

TEST_F(Bridge, ALinkThatFailsLeavesTheCurrentDirectoryAlone) {
    fs::create_directories(dir / "engines");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the bridge tries to load it.
    std::ofstream(dir / "engines" / "NotALibrary.so") << "text\n";
    const fs::path before = fs::current_path();
    // Two ways to fail: the first file does not exist, the second exists but cannot be loaded as a
    // library. The directory may change only after a link has succeeded.
    for (const fs::path& value : {dir / "engines" / "PTEngine.so", dir / "engines" / "NotALibrary.so"}) {
        pointSettingsAt(value.string());
        open();
        EXPECT_EQ(fs::current_path(), before) << value;
        host.reset();
    }
}

}  // namespace
