// How the bridge contains an engine that misbehaves: MIDI sent from outside
// the block, a processing error and its message, a state stream driven past
// what a chunk can hold. Linked with the bridge and run with the sample engine.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>


#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "lumbra/bridge/bridge_plugin.h"
#include "lumbra/bridge/engine_stream.h"
#include "platform/message_box.h"
#include "tests/lumbra/engine_settings.h"
#include "vst/midi_event_list.h"

namespace {


// The vector outlives each test's fixture, so SetUp empties it.
std::vector<uint32_t> received;  // every MIDI message handed to the host, in order

// Messages from all calls are joined into one flat list. An empty list therefore says that no
// message came, not that the host was never called.
intptr_t recordingHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    if (opcode == vst::audioMasterVersion) return 2400;
    if (opcode == vst::audioMasterProcessEvents) {
        const auto* list = static_cast<const vst::VstEvents*>(ptr);
        for (int i = 0; i < list->numEvents; ++i) {
            const auto* m = reinterpret_cast<const vst::VstMidiEvent*>(vst::eventSlots(list)[i]);
            uint32_t data = 0;
            // Packed with the first byte lowest, the form MidiOut is given in these tests: 0x90,
            // 60, 100 becomes 0x643C90.
            for (int b = 0; b < 3; ++b) data |= static_cast<uint32_t>(static_cast<uint8_t>(m->midiData[b])) << (8 * b);
            received.push_back(data);
        }
        return 1;
    }
    return 0;
}

class EngineFaults : public ::testing::Test {
protected:
    // The settings member is already constructed here, so the folder that pointAt writes into
    // exists.
    void SetUp() override {
        settings.pointAt(SAMPLE_ENGINE_PATH);
        received.clear();
    }
    // Runs before the members are destroyed, so the plug-in closes while its settings folder is
    // still there. The pointer is null when a test never opened one or has closed it itself.
    void TearDown() override {
        if (effect) effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
    }
    // Leaves the check for a loaded engine to the tests. The output pointers are collected after
    // the buffers are sized, because assign may move their storage. A second call overwrites
    // `effect`, so the earlier plug-in has to be closed first.
    lumbra::TTestPlug& open() {
        effect = lumbra::createBridge(recordingHost);
        EXPECT_NE(effect, nullptr);
        auto* plug = static_cast<lumbra::TTestPlug*>(effect->object);
        plug->setBlockSizeAndSampleRate(kFrames, 44100.0f);
        for (auto& b : buffers) b.assign(kFrames, 0.0f);
        outputs.clear();
        for (auto& b : buffers) outputs.push_back(b.data());
        return *plug;
    }
    // With no MIDI given, processEvents is skipped altogether and the block only renders.
    void block(lumbra::TTestPlug& plug, std::vector<vst::VstMidiEvent> midi = {}) {
        vst::MidiEventList events(std::move(midi));
        if (!events.empty()) plug.processEvents(events.get());
        plug.processReplacing(nullptr, outputs.data(), kFrames);
    }
    // The plug-in gives out its host instance as const, while MidiOut takes a mutable one. The
    // cast lets a test call the host's functions as the engine would.
    static HostInstance* hostOf(lumbra::TTestPlug& plug) {
        return const_cast<HostInstance*>(&plug.hostInstance().instance);
    }

    static constexpr int32_t kFrames = 64;
    // Its constructor clears the switches in kFaultSwitches, so a test turns one on in its own
    // body, and before open() creates the engine.
    engine_settings::EngineSettings settings{"lumbra-faults", engine_settings::EngineLog::None};
    vst::AEffect* effect = nullptr;
    std::vector<std::vector<float>> buffers = std::vector<std::vector<float>>(32);
    std::vector<float*> outputs;
};

TEST_F(EngineFaults, MidiOutOutsideTheBlockIsDropped) {
    setenv("PTENGINE_MIDI_OUT_FROM_IDLE", "1", 1);
    lumbra::TTestPlug& plug = open();
    ASSERT_NE(plug.engineInstance(), nullptr);
    HostInstance* host = hostOf(plug);
    // A note-on for key 60 with velocity 127, a valid message that could only be dropped because
    // of when it is sent.
    host->ops->MidiOut(host, 0x7F3C90u, 0);  // from the user-interface thread, no block running
    plug.fxIdle();                           // the engine's Idle sends one too
    // Looks at the queue before any block runs; the block after it then shows that nothing reaches
    // the host late either.
    EXPECT_EQ(plug.outgoingMidi().count(), 0);
    block(plug);
    EXPECT_TRUE(received.empty());
}

TEST_F(EngineFaults, MidiOutFromAnotherThreadDuringTheBlocksIsDropped) {
    lumbra::TTestPlug& plug = open();
    ASSERT_NE(plug.engineInstance(), nullptr);
    plug.showEngine();  // the sample engine echoes the notes it plays, from inside the block
    HostInstance* host = hostOf(plug);
    std::atomic<bool> stop{false};
    std::atomic<long> sent{0};
    std::thread engineThread([&] {
        while (!stop.load()) {
            host->ops->MidiOut(host, 0xF8u, 0);  // a clock tick from the engine's own thread
            ++sent;
        }
    });
    while (sent.load() == 0) std::this_thread::yield();
    // blocks run for as long as it takes the other thread to call often enough
    size_t blocks = 0;
    // The target is fixed once, when the loop starts: if 50 messages were sent by then, it is
    // 20050. The loop ends only when both 2000 blocks have run and that target is reached, so a
    // slow thread on either side cannot make the test trivial.
    for (const long until = sent.load() + 20000; blocks < 2000 || sent.load() < until; ++blocks)
        block(plug, {vst::MidiEventList::message(3, 0x90, 60, 100), vst::MidiEventList::message(40, 0x80, 60, 0)});
    // The thread is joined before the first ASSERT, which may return early: destroying a
    // std::thread that is still joinable ends the process.
    stop = true;
    engineThread.join();
    // Two echoed notes per block and nothing else. One clock tick let through, or one echo lost,
    // changes the count.
    ASSERT_EQ(received.size(), 2 * blocks);
    // Even entries are the note-ons (0x90, 60, 100), odd ones the note-offs (0x80, 60, 0), so the
    // order is checked as well as the content.
    for (size_t i = 0; i < received.size(); ++i)
        ASSERT_EQ(received[i], i % 2 == 0 ? 0x643C90u : 0x003C80u) << i;
}

TEST_F(EngineFaults, AProcessingErrorIsShownAtTheNextIdleOfTheUserInterface) {
    struct Case {
        const char* request;
        int32_t opcode;
    };
    // Each opcode gets a plug-in of its own, because the error costs the plug-in its engine and
    // the message is shown only once.
    for (const Case c : {Case{"effIdle", vst::effIdle}, Case{"effEditIdle", vst::effEditIdle}}) {
        platform::HeadlessPresenter presenter;
        // The presenter lives for one pass of the loop, so the previous one is put back before the
        // pass ends.
        platform::MessageBoxPresenter* previous = platform::setMessageBoxPresenter(&presenter);
        setenv("PTENGINE_THROW_ON_RENDER", "1", 1);
        lumbra::TTestPlug& plug = open();
        block(plug, {vst::MidiEventList::message(0, 0x90, 60, 100)});
        EXPECT_EQ(plug.engineInstance(), nullptr) << c.request;
        EXPECT_TRUE(presenter.shown.empty()) << c.request;  // the block only posted it
        effect->dispatcher(effect, c.opcode, 0, 0, nullptr, 0.0f);
        // The second idle call must add nothing: the count below is still one.
        effect->dispatcher(effect, c.opcode, 0, 0, nullptr, 0.0f);
        ASSERT_EQ(presenter.shown.size(), 1u) << c.request;
        EXPECT_EQ(presenter.shown[0].caption, "Debug");
        EXPECT_EQ(presenter.shown[0].text, "An error occured in the processing of Plumotrack.");
        EXPECT_EQ(presenter.shown[0].icon, platform::MessageIcon::Information);
        platform::setMessageBoxPresenter(previous);
        effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
        // Keeps TearDown from closing the same plug-in again.
        effect = nullptr;
    }
}

// A host may send effIdle from a thread of its own: a box is the user
// interface's, and waits for an idle call on the thread that made the
// plug-in (or opened its editor).
TEST_F(EngineFaults, AProcessingErrorWaitsForTheUserInterfacesThread) {
    platform::HeadlessPresenter presenter;
    platform::MessageBoxPresenter* previous = platform::setMessageBoxPresenter(&presenter);
    setenv("PTENGINE_THROW_ON_RENDER", "1", 1);
    lumbra::TTestPlug& plug = open();
    block(plug, {vst::MidiEventList::message(0, 0x90, 60, 100)});
    ASSERT_EQ(plug.engineInstance(), nullptr);
    // Joined at once, so the two idle calls never overlap and only the calling thread differs
    // between them.
    std::thread other([&] { effect->dispatcher(effect, vst::effIdle, 0, 0, nullptr, 0.0f); });
    other.join();
    EXPECT_TRUE(presenter.shown.empty());
    effect->dispatcher(effect, vst::effIdle, 0, 0, nullptr, 0.0f);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].caption, "Debug");
    platform::setMessageBoxPresenter(previous);
}

TEST_F(EngineFaults, AnEngineThatThrowsOutsideProcessingDoesNotEndTheHost) {
    setenv("PTENGINE_THROW_ON_IDLE", "1", 1);
    lumbra::TTestPlug& plug = open();
    // This switch is not in kFaultSwitches, so the test clears it itself to keep it from later
    // tests in the process. The engine must have read it by the end of open() for the idle calls
    // below to throw.
    unsetenv("PTENGINE_THROW_ON_IDLE");
    ASSERT_NE(plug.engineInstance(), nullptr);
    // through the host's C entry, as a host calls it
    EXPECT_EQ(effect->dispatcher(effect, vst::effIdle, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, vst::effIdle, 0, 0, nullptr, 0.0f), 0);
    block(plug, {vst::MidiEventList::message(0, 0x90, 60, 100)});
    // Renders into the same buffers as the block before, so the peak below is that of the sounding
    // note one block after it began.
    block(plug);
    float loudest = 0.0f;
    for (float v : buffers[0]) loudest = std::max(loudest, std::fabs(v));
    EXPECT_GT(loudest, 0.0f);  // the engine still plays
}

// Ten bytes in memory, the position at `position`, seen by an engine through its stream.
struct TenByteStream {
    // Each byte's digit is its own offset, so a read shows where the position was: from position 2
    // it gives '2'. The position is set on the memory directly, without the Seek under test.
    explicit TenByteStream(size_t position) {
        memory.write("0123456789", 10);
        memory.seek(position);
    }
    // The declaration order matters: members are initialised from top to bottom, the adapter needs
    // the memory and `s` comes from the adapter.
    lumbra::MemoryStream memory;
    lumbra::EngineStreamAdapter adapter{memory};
    EngineStream* s = adapter.stream();
};

TEST(EngineStream, NothingMayEndBeyondTheLargestChunk) {
    constexpr int64_t kLast = std::numeric_limits<int32_t>::max();
    constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80070057u);
    constexpr int32_t kMediumFull = static_cast<int32_t>(0x80030070u);
    struct SeekCase {
        int64_t move;
        uint32_t origin;
        int32_t result;
        uint64_t position;  // after the seek
    };
    // Every case starts at position 2 of ten bytes; origin 0 counts from the start, 1 from the
    // position, 2 from the end. So {3, 2} lands on 10 + 3 = 13, past the end but allowed, and
    // kLast - 10 from the end lands exactly on kLast, while kLast - 9 is one too far. The largest
    // move from position 2 would overflow a plain 64-bit sum. A refused seek leaves the position
    // at 2.
    const SeekCase seeks[] = {
        {4, 0, 0, 4},
        {kLast, 0, 0, static_cast<uint64_t>(kLast)},
        {kLast + 1, 0, kInvalidArgument, 2},
        {-1, 0, kInvalidArgument, 2},
        {3, 2, 0, 13},
        {kLast - 10, 2, 0, static_cast<uint64_t>(kLast)},
        {kLast - 9, 2, kInvalidArgument, 2},
        {std::numeric_limits<int64_t>::max(), 1, kInvalidArgument, 2},
        {std::numeric_limits<int64_t>::min(), 2, kInvalidArgument, 2},
        {0, 3, kInvalidArgument, 2},
    };
    for (const SeekCase& c : seeks) {
        TenByteStream stream(2);
        EngineStream* s = stream.s;
        // A value no case expects, so a successful Seek that does not report its position is
        // noticed.
        uint64_t position = 99;
        EXPECT_EQ(s->ops->Seek(s, c.move, c.origin, &position), c.result) << c.move << " " << c.origin;
        EXPECT_EQ(stream.memory.tell(), c.position) << c.move << " " << c.origin;
        if (c.result == 0) {
            EXPECT_EQ(position, c.position);
        }
    }

    TenByteStream stream(10);
    EngineStream* s = stream.s;
    lumbra::MemoryStream& memory = stream.memory;
    uint32_t done = 99;
    ASSERT_EQ(s->ops->Seek(s, kLast, 0, nullptr), 0);
    // Seeking to kLast is allowed, but a byte written there would end at kLast + 1, more than a
    // 32-bit chunk size can state.
    EXPECT_EQ(s->ops->Write(s, "x", 1, &done), kMediumFull);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(s->ops->Write(s, "x", 0, &done), 0);  // writes nothing, so the stream does not grow to the position
    EXPECT_EQ(memory.size(), 10u);
    ASSERT_EQ(s->ops->Seek(s, 12, 0, nullptr), 0);
    // Written two bytes past the end, so the gap at offsets 10 and 11 is filled with zeros and the
    // size becomes 12 + 2 = 14. The explicit length in the comparison keeps those zeros from
    // ending the string.
    EXPECT_EQ(s->ops->Write(s, "ab", 2, &done), 0);
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(memory.size(), 14u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.data()), 14), std::string("0123456789\0\0ab", 14));
}

TEST(EngineStream, ANullBufferIsRefusedUnlessNothingIsAsked) {
    constexpr int32_t kInvalidPointer = static_cast<int32_t>(0x80030009u);
    TenByteStream stream(2);
    EngineStream* s = stream.s;
    lumbra::MemoryStream& memory = stream.memory;
    uint32_t done = 99;
    EXPECT_EQ(s->ops->Read(s, nullptr, 4, &done), kInvalidPointer);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(s->ops->Write(s, nullptr, 4, &done), kInvalidPointer);
    EXPECT_EQ(done, 0u);
    // The refused calls must leave both the position and the contents as they were.
    EXPECT_EQ(memory.tell(), 2u);
    EXPECT_EQ(memory.size(), 10u);
    EXPECT_EQ(s->ops->Read(s, nullptr, 0, &done), 0);
    EXPECT_EQ(s->ops->Write(s, nullptr, 0, &done), 0);
    char byte = 0;
    // A real read after the empty ones still starts at offset 2.
    EXPECT_EQ(s->ops->Read(s, &byte, 1, &done), 0);
    EXPECT_EQ(byte, '2');
    EXPECT_EQ(done, 1u);
}

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer needs more address space than the limit leaves
TEST(EngineStream, AWriteTheMemoryCannotHoldFailsInsteadOfThrowingIntoTheEngine) {
    constexpr int32_t kMediumFull = static_cast<int32_t>(0x80030070u);
    // The statement runs in a child process, so the lowered limit ends with it. One byte at kLast
    // - 1 ends exactly at kLast, which the length rule allows; only the memory for nearly 2 GB is
    // lacking under the 512 MB of headroom. The child exits with 0 only if the write reports a
    // full medium, zero bytes done and an unchanged empty stream.
    EXPECT_EXIT(
        {
            // a process that may map no more than 512 MB more than it has
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            std::ifstream statm("/proc/self/statm");
            long pages = 0;
            statm >> pages;
            limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (512u << 20);
            setrlimit(RLIMIT_AS, &limit);
            lumbra::MemoryStream memory;
            lumbra::EngineStreamAdapter adapter(memory);
            EngineStream* s = adapter.stream();
            s->ops->Seek(s, std::numeric_limits<int32_t>::max() - 1, 0, nullptr);
            uint32_t done = 99;
            const int32_t result = s->ops->Write(s, "x", 1, &done);
            std::exit(result == kMediumFull && done == 0 && memory.size() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
