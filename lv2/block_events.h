// The MIDI events of one stretch of an LV2 block as the VST 2 event list that
// the instrument's processEvents takes, in storage of its own: filling it
// allocates nothing. Events past its capacity are dropped. Audio thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vst/aeffect.h"

namespace lv2shell {

class BlockEvents {
public:
    static constexpr int kCapacity = 1024;

    BlockEvents();
    BlockEvents(const BlockEvents&) = delete;
    BlockEvents& operator=(const BlockEvents&) = delete;

    void clear() { list().numEvents = 0; }
    bool empty() const { return count() == 0; }
    int count() const { return reinterpret_cast<const vst::VstEvents*>(storage)->numEvents; }
    // A MIDI message of one to three bytes at a sample offset; a longer one
    // (system exclusive) has no place in a VST 2 MIDI event and is left out.
    void add(int32_t offset, const uint8_t* bytes, uint32_t size);
    vst::VstEvents* events() { return &list(); }
    // Events that could not be delivered where they were wait for the next
    // stretch: all at its start, in their order.
    void moveToStart();

private:
    vst::VstEvents& list() { return *reinterpret_cast<vst::VstEvents*>(storage); }

    vst::VstMidiEvent midi[kCapacity]{};
    alignas(vst::VstEvents) unsigned char storage[offsetof(vst::VstEvents, events) + sizeof(vst::VstEvent*) * kCapacity]{};
};

}  // namespace lv2shell
