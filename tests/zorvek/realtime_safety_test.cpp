// Proves that zorvek's processing allocates no memory and takes no lock after
// its first block: the test executable counts what the audio thread
// allocates and locks while blocks are processed (tests/realtime).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include "tests/realtime/random_midi.h"
#include "tests/realtime/realtime_counters.h"
#include "tests/testhost/test_host.h"
#include "vst/midi_event_list.h"

namespace {

TEST(RealtimeSafety, ProcessingAllocatesNothingAndTakesNoLock) {
    if (!realtime::kCountsAllocations) GTEST_SKIP() << "allocation counting is off under the sanitizers";
    testhost::TestHost host(testhost::zorvekPath());
    vst::AEffect* e = host.instantiate();
    ASSERT_NE(e, nullptr);
    constexpr int kAnnounced = 512;
    // the counters see the plug-in's own calls: a new block size allocates its scratch buffer
    realtime::watch(true);
    host.start(44100.0f, kAnnounced);
    std::mutex probe;
    probe.lock();
    probe.unlock();
    realtime::watch(false);
    ASSERT_GE(realtime::allocations(), 1);
    ASSERT_GE(realtime::locks(), 1);
    realtime::resetCounts();
    std::vector<float> left(8192), right(8192);
    float* outs[2] = {left.data(), right.data()};
    e->processReplacing(e, nullptr, outs, kAnnounced);  // the first block
    host.recordCalls = false;

    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    long frames = 0;
    for (int block = 0; frames < 44100L * 120; ++block) {
        const int size = block % 50 == 0 ? 4096 : static_cast<int>(random() % kAnnounced) + 1;
        vst::MidiEventList events(realtime::randomEvents(random, size));
        const int parameter = static_cast<int>(random() % 28);
        const float value = unit(random);
        const bool replacing = block % 3 != 0;

        realtime::watch(true);
        e->dispatcher(e, vst::effProcessEvents, 0, 0, events.get(), 0.0f);
        e->setParameter(e, parameter, value);
        if (replacing)
            e->processReplacing(e, nullptr, outs, size);
        else
            e->process(e, nullptr, outs, size);
        realtime::watch(false);
        frames += size;
    }
    EXPECT_EQ(realtime::allocations(), 0);
    EXPECT_EQ(realtime::locks(), 0);
}

}  // namespace
