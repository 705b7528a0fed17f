// MIDI events that a plug-in sends to its host: an event list handed over
// after each block and a pool of event records reused from block to block.
// Audio thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vst/aeffect.h"

namespace lumbra {

class OutgoingMidi {
public:
    // Room for this many events a block is made at construction (on the
    // user-interface thread), so that queueing them allocates nothing.
    static constexpr size_t kPreparedEvents = 512;

    OutgoingMidi();

    // Appends one MIDI event; `data` holds the four bytes, status in the low byte.
    // Beyond the prepared room the list and the pool grow, and each growth is counted.
    void queue(uint32_t data, int32_t deltaFrames);
    // Forgets the queued events; their records are used again.
    void clear();
    vst::VstEvents* events() { return reinterpret_cast<vst::VstEvents*>(list.data()); }
    const vst::VstEvents* events() const { return reinterpret_cast<const vst::VstEvents*>(list.data()); }
    int32_t count() const { return queued; }
    size_t poolCapacity() const { return pool.capacity(); }
    // How often queueing had to allocate.
    uint32_t growths() const { return grown; }

private:
    static constexpr size_t kHeader = offsetof(vst::VstEvents, events);
    void resizeList(size_t pointers);
    vst::VstMidiEvent* nextRecord();

    std::vector<uint8_t> list;  // header, then one pointer per event
    std::vector<std::unique_ptr<vst::VstMidiEvent>> pool;
    size_t poolUsed = 0;
    int32_t queued = 0;
    uint32_t grown = 0;
};

}  // namespace lumbra
