// Proves that the bridge's processing, with the sample engine playing and
// sending MIDI back, allocates nothing and takes no lock but its own two (the
// bridge lock and the base lock), once the host has announced its block size.
// The test executable counts what the audio thread allocates and locks
// (tests/realtime).
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/lumbra/engine_settings.h"
#include "tests/realtime/random_midi.h"
#include "tests/realtime/realtime_counters.h"
#include "tests/testhost/test_host.h"
#include "vst/midi_event_list.h"

namespace {

TEST(RealtimeSafety, BridgeProcessingAllocatesNothingAndTakesOnlyItsOwnLocks) {
    if (!realtime::kCountsAllocations) GTEST_SKIP() << "allocation counting is off under the sanitizers";
    // No engine log: the engine would write it on the audio thread.
    const engine_settings::EngineSettings settings("lumbra-realtime", engine_settings::EngineLog::None);
    settings.pointAt(testhost::sampleEnginePath());

    testhost::TestHost host(testhost::lumbraPath());
    vst::AEffect* e = host.instantiate();
    ASSERT_NE(e, nullptr);
    constexpr int kAnnounced = 512;
    host.start(44100.0f, kAnnounced);

    // The sample engine keeps its MIDI echo switch in its state: switch it on
    // through a chunk, so that every block also sends MIDI back.
    void* data = nullptr;
    const intptr_t size = host.dispatch(vst::effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 36);
    std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    chunk.back() = 1;
    host.dispatch(vst::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());

    // The bridge's own locks are the ones that a state request takes.
    realtime::resetCounts();
    realtime::watch(true);
    host.dispatch(vst::effGetChunk, 0, 0, &data);
    realtime::watch(false);
    std::vector<const void*> ownLocks = realtime::lockedMutexes();
    ASSERT_EQ(ownLocks.size(), 2u);
    std::sort(ownLocks.begin(), ownLocks.end());

    std::vector<std::vector<float>> buffers(32, std::vector<float>(kAnnounced));
    std::vector<float*> outs;
    for (auto& b : buffers) outs.push_back(b.data());
    host.recordCalls = false;
    realtime::resetCounts();

    std::mt19937 random(11);
    long frames = 0;
    for (int block = 0; frames < 44100L * 30; ++block) {
        const int frameCount = static_cast<int>(random() % kAnnounced) + 1;
        vst::MidiEventList events(realtime::randomEvents(random, frameCount));
        vst::VstTimeInfo time{};
        time.ppqPos = frames / 22050.0;
        time.tempo = 120;
        time.sampleRate = 44100;
        time.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportPlaying |
                     (block % 40 == 0 ? vst::kVstTransportChanged : 0);
        host.timeInfo = time;
        const bool replacing = block % 3 != 0;

        realtime::watch(true);
        e->dispatcher(e, vst::effProcessEvents, 0, 0, events.get(), 0.0f);
        if (replacing)
            e->processReplacing(e, nullptr, outs.data(), frameCount);
        else
            e->process(e, nullptr, outs.data(), frameCount);
        realtime::watch(false);
        frames += frameCount;
    }
    EXPECT_GT(host.receivedEventCount, 1000);  // the echo was on all along
    EXPECT_EQ(realtime::allocations(), 0);
    EXPECT_GT(realtime::locks(), 0);
    for (const void* m : realtime::lockedMutexes())
        EXPECT_TRUE(std::binary_search(ownLocks.begin(), ownLocks.end(), m)) << "a lock of someone else: " << m;

    host.close();
}

}  // namespace
