// Proves that the guitar's LV2 run() allocates nothing and takes no lock:
// the executable counts what the thread that runs the plug-in allocates and
// locks while run() is watched (tests/realtime).
#include <gtest/gtest.h>

#include <random>

#include "tests/lv2host/lv2_host.h"
#include "tests/lv2host/realtime_cycles.h"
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
    ASSERT_TRUE(lv2host::countersSeeALock());

    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    lv2host::runRandomCycles(
        host, 11, kLongest, 44100L * 60,
        [&](std::mt19937& random, int cycle, int size, long frames) {
            if (cycle % 7 == 0)
                host.sendPosition(static_cast<int64_t>(random() % size), 60.0 + 120.0 * unit(random), 1.0, frames / 22050.0);
            host.setControl(zorvek::lv2::portSymbol(static_cast<int>(random() % zorvek::kParameterCount)), unit(random));
        },
        [] {});
    EXPECT_EQ(realtime::allocations(), 0);
    EXPECT_EQ(realtime::locks(), 0);
}

}  // namespace
