// The LV2 real-time tests' run: cycles of random lengths with random MIDI,
// the plug-in's run() alone watched by the allocation and lock counters of
// tests/realtime (which the executable links). The test's thread.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <random>

#include "lv2_host.h"
#include "tests/realtime/random_midi.h"
#include "tests/realtime/realtime_counters.h"

namespace lv2host {

// Whether the counters see a lock of the test's own; they start from zero afterwards.
inline bool countersSeeALock() {
    realtime::watch(true);
    std::mutex probe;
    probe.lock();
    probe.unlock();
    realtime::watch(false);
    const bool seen = realtime::locks() >= 1;
    realtime::resetCounts();
    return seen;
}

// Cycles until `totalFrames` have run: every 40th of `longest` frames, the
// others of 1 to 512, each with random MIDI; before(random, cycle, size,
// frames so far) adds the test's own events, after() looks at the outputs.
template <typename Before, typename After>
void runRandomCycles(Lv2Host& host, unsigned seed, int longest, long totalFrames, Before before, After after) {
    std::mt19937 random(seed);
    long frames = 0;
    for (int cycle = 0; frames < totalFrames; ++cycle) {
        const int size = cycle % 40 == 0 ? longest : static_cast<int>(random() % 512) + 1;
        for (const vst::VstMidiEvent& e : realtime::randomEvents(random, size))
            host.sendMidi(e.deltaFrames, {static_cast<uint8_t>(e.midiData[0]), static_cast<uint8_t>(e.midiData[1]),
                                          static_cast<uint8_t>(e.midiData[2])});
        before(random, cycle, size, frames);
        host.prepareCycle();
        realtime::watch(true);
        host.runCycle(static_cast<uint32_t>(size));
        realtime::watch(false);
        host.finishCycle();
        after();
        frames += size;
    }
}

}  // namespace lv2host
