// Proves that the bridge's LV2 run(), with the sample engine playing, sending
// MIDI back and asking for idle time, allocates nothing and takes no lock:
// the executable counts what the thread that runs the plug-in allocates and
// locks while run() is watched (tests/realtime).
#include <gtest/gtest.h>

#include <lv2/atom/forge.h>

#include <mutex>
#include <random>

#include "lumbra/lv2/lv2_ports.h"
#include "tests/lumbra/engine_settings.h"
#include "tests/lv2host/lv2_host.h"
#include "tests/realtime/random_midi.h"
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
    realtime::watch(true);
    std::mutex probe;
    probe.lock();
    probe.unlock();
    realtime::watch(false);
    ASSERT_GE(realtime::locks(), 1);
    realtime::resetCounts();

    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    long frames = 0;
    long midiBack = 0;
    for (int cycle = 0; frames < 44100L * 30; ++cycle) {
        const int size = cycle % 40 == 0 ? kLongest : static_cast<int>(random() % 512) + 1;
        for (const vst::VstMidiEvent& e : realtime::randomEvents(random, size))
            host.sendMidi(e.deltaFrames, {static_cast<uint8_t>(e.midiData[0]), static_cast<uint8_t>(e.midiData[1]),
                                          static_cast<uint8_t>(e.midiData[2])});
        if (cycle % 7 == 0)
            host.sendPosition(static_cast<int64_t>(random() % size), 60.0 + 120.0 * unit(random), cycle % 21 ? 1.0 : 0.0,
                              frames / 22050.0);
        host.prepareCycle();
        realtime::watch(true);
        host.runCycle(static_cast<uint32_t>(size));
        realtime::watch(false);
        host.finishCycle();
        for (const auto& e : host.outputEvents()) midiBack += e.type == lv2host::urid("http://lv2plug.in/ns/ext/midi#MidiEvent");
        frames += size;
    }
    EXPECT_GT(midiBack, 100);
    EXPECT_GT(host.workCount(), 100);
    EXPECT_EQ(realtime::allocations(), 0);
    EXPECT_EQ(realtime::locks(), 0);
}

}  // namespace
