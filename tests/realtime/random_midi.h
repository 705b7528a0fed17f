// Random MIDI for the real-time tests: notes, controllers, bends and program
// changes on every channel, sorted by offset.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "vst/midi_event_list.h"

namespace realtime {

// A list of random MIDI events, built before counting starts.
inline std::vector<vst::VstMidiEvent> randomEvents(std::mt19937& random, int frames) {
    std::uniform_int_distribution<int> count(0, 6), byte(0, 127), kind(0, 9);
    const int n = count(random);
    std::vector<int> offsets;
    for (int i = 0; i < n; ++i) offsets.push_back(frames > 0 ? static_cast<int>(random() % frames) : 0);
    std::sort(offsets.begin(), offsets.end());
    std::vector<vst::VstMidiEvent> events;
    static constexpr uint8_t kStatuses[] = {0x90, 0x90, 0x90, 0x80, 0x80, 0xB0, 0xE0, 0xC0, 0xB0, 0x90};
    for (int offset : offsets) {
        const uint8_t status = static_cast<uint8_t>(kStatuses[kind(random)] | (random() & 15));
        const uint8_t d1 = static_cast<uint8_t>(byte(random)), d2 = static_cast<uint8_t>(byte(random));
        events.push_back(vst::MidiEventList::message(offset, status, d1, d2, static_cast<int8_t>(random() & 0xFF)));
    }
    return events;
}

}  // namespace realtime
