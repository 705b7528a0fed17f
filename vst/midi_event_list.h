// A VstEvents list that owns its MIDI events, as a host builds one for
// effProcessEvents. Filling it allocates: do it outside the audio path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "aeffect.h"

namespace vst {

class MidiEventList {
public:
    MidiEventList() { assign({}); }
    explicit MidiEventList(std::vector<VstMidiEvent> events) { assign(std::move(events)); }
    MidiEventList(const MidiEventList&) = delete;
    MidiEventList& operator=(const MidiEventList&) = delete;

    void assign(std::vector<VstMidiEvent> events) {
        midi = std::move(events);
        storage.assign(offsetof(VstEvents, events) + sizeof(VstEvent*) * (midi.size() < 2 ? 2 : midi.size()), 0);
        VstEvents* list = get();
        list->numEvents = static_cast<int32_t>(midi.size());
        for (size_t i = 0; i < midi.size(); ++i) eventSlots(list)[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
    VstEvents* get() { return reinterpret_cast<VstEvents*>(storage.data()); }
    bool empty() const { return midi.empty(); }

    // A MIDI event of up to three bytes at a sample offset.
    static VstMidiEvent message(int32_t offset, uint8_t status, uint8_t data1 = 0, uint8_t data2 = 0,
                                int8_t detune = 0) {
        VstMidiEvent e{};
        e.type = kVstMidiType;
        e.byteSize = sizeof e;
        e.deltaFrames = offset;
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(data1);
        e.midiData[2] = static_cast<char>(data2);
        e.detune = static_cast<char>(detune);
        return e;
    }

private:
    std::vector<VstMidiEvent> midi;
    std::vector<uint8_t> storage;
};

}  // namespace vst
