// Proves that the bridge's LV2 run(), with the sample engine playing, sending
// MIDI back and asking for idle time, allocates nothing and takes no lock:
// the executable counts what the thread that runs the plug-in allocates and
// locks while run() is watched (tests/realtime).
#include <gtest/gtest.h>

#include <lv2/atom/forge.h>

#include <random>

#include "lumbra/lv2/lv2_ports.h"
#include "tests/lumbra/engine_settings.h"
#include "tests/lv2host/lv2_host.h"
#include "tests/lv2host/realtime_cycles.h"
#include "tests/realtime/realtime_counters.h"
#include "tests/testhost/test_host.h"

namespace {

TEST(LumbraLv2Realtime, RunAllocatesNothingAndTakesNoLock) {
    if (!realtime::kCountsAllocations) GTEST_SKIP() << "allocation counting is off under the sanitizers";
    engine_settings::EngineSettings settings("lumbra-lv2-realtime", engine_settings::EngineLog::None);
    settings.pointAt(testhost::sampleEnginePath());
    constexpr int kLongest = 4096;
    lv2host::Lv2Host host("urn:vosk:lumbra");
    ASSERT_TRUE(host.found());
    ASSERT_TRUE(host.instantiate(44100.0, kLongest));
    host.activate();
    // the engine's echo on, so that every block sends MIDI back
    host.sendAtom(0, [](LV2_Atom_Forge& f) {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&f, &object, 0, lv2host::urid(lumbra::lv2::kShowEngineUri));
        lv2_atom_forge_pop(&f, &object);
    });
    host.run(64);
    ASSERT_TRUE(lv2host::countersSeeALock());

    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    long midiBack = 0;
    lv2host::runRandomCycles(
        host, 5, kLongest, 44100L * 30,
        [&](std::mt19937& random, int cycle, int size, long frames) {
            if (cycle % 7 == 0)
                host.sendPosition(static_cast<int64_t>(random() % size), 60.0 + 120.0 * unit(random),
                                  cycle % 21 ? 1.0 : 0.0, frames / 22050.0);
        },
        [&] {
            for (const auto& e : host.outputEvents())
                midiBack += e.type == lv2host::urid("http://lv2plug.in/ns/ext/midi#MidiEvent");
        });
    EXPECT_GT(midiBack, 100);
    EXPECT_GT(host.workCount(), 100);
    EXPECT_EQ(realtime::allocations(), 0);
    EXPECT_EQ(realtime::locks(), 0);
}

}  // namespace
