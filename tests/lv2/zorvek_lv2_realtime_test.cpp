// Proves that the guitar's LV2 run() allocates nothing and takes no lock:
// the executable counts what the thread that runs the plug-in allocates and
// locks while run() is watched (tests/realtime).
#include <gtest/gtest.h>

#include <mutex>
#include <random>

#include "tests/lv2host/lv2_host.h"
#include "tests/realtime/random_midi.h"
#include "tests/realtime/realtime_counters.h"
#include "zorvek/lv2/lv2_ports.h"

namespace {

TEST(ZorvekLv2Realtime, RunAllocatesNothingAndTakesNoLock) {
    if (!realtime::kCountsAllocations) GTEST_SKIP() << "allocation counting is off under the sanitizers";
    constexpr int kLongest = 4096;
    lv2host::Lv2Host host("urn:vosk:zorvek");
    ASSERT_TRUE(host.found());
    ASSERT_TRUE(host.instantiate(44100.0, kLongest));
    host.activate();
    // the counters work: a lock of the test's own is seen
    realtime::watch(true);
    std::mutex probe;
    probe.lock();
    probe.unlock();
    realtime::watch(false);
    ASSERT_GE(realtime::locks(), 1);
    realtime::resetCounts();

    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    long frames = 0;
    for (int cycle = 0; frames < 44100L * 60; ++cycle) {
        const int size = cycle % 40 == 0 ? kLongest : static_cast<int>(random() % 512) + 1;
        for (const vst::VstMidiEvent& e : realtime::randomEvents(random, size))
            host.sendMidi(e.deltaFrames, {static_cast<uint8_t>(e.midiData[0]), static_cast<uint8_t>(e.midiData[1]),
                                          static_cast<uint8_t>(e.midiData[2])});
        if (cycle % 7 == 0) host.sendPosition(static_cast<int64_t>(random() % size), 60.0 + 120.0 * unit(random), 1.0, frames / 22050.0);
        host.setControl(zorvek::lv2::portSymbol(static_cast<int>(random() % zorvek::kParameterCount)), unit(random));
        host.prepareCycle();
        realtime::watch(true);
        host.runCycle(static_cast<uint32_t>(size));
        realtime::watch(false);
        host.finishCycle();
        frames += size;
    }
    EXPECT_EQ(realtime::allocations(), 0);
    EXPECT_EQ(realtime::locks(), 0);
}

}  // namespace
