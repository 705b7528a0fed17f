/*
 * Collects the MIDI events of one block in the memory layout a VST host expects: a header followed
 * by pointers to event records. Both the byte list and the record pool keep their capacity when
 * cleared, so blocks within the prepared room reuse memory. Each queued event takes the next pool
 * record, and clear starts again from the first.
 */
#include "outgoing_midi.h"

#include <cstring>

namespace lumbra {

namespace {
// VST leaves the type and byteSize fields out of this size: 32 - 2 * 4 = 24.
constexpr int32_t kMidiEventByteSize = 24;
static_assert(sizeof(vst::VstMidiEvent) == 32, "a pool record is 32 bytes");
}  // namespace

OutgoingMidi::OutgoingMidi() {
    list.reserve(kHeader + kPreparedEvents * sizeof(vst::VstEvent*));
    resizeList(2);
    pool.reserve(kPreparedEvents);
    while (pool.size() < kPreparedEvents) pool.push_back(std::make_unique<vst::VstMidiEvent>());
}

void OutgoingMidi::resizeList(size_t pointers) {
    const size_t bytes = kHeader + pointers * sizeof(vst::VstEvent*);
    if (bytes > list.capacity()) ++grown;
    list.resize(bytes);
    events()->numEvents = queued;
}

vst::VstMidiEvent* OutgoingMidi::nextRecord() {
    if (poolUsed == pool.size()) {
        ++grown;
        if (pool.size() == pool.capacity()) {
            // the pointer table grows by 16 while it is small, then by a quarter
            const size_t capacity = pool.capacity();
            pool.reserve(capacity <= 64 ? capacity + 16 : capacity + capacity / 4);
        }
        // The records live on the heap, so pointers already in the list stay valid when the table
        // moves.
        pool.push_back(std::make_unique<vst::VstMidiEvent>());
    }
    return pool[poolUsed++].get();
}

void OutgoingMidi::queue(uint32_t data, int32_t deltaFrames) {
    ++queued;
    resizeList(static_cast<size_t>(queued));
    vst::VstMidiEvent* record = nextRecord();
    std::memset(record, 0, sizeof *record);
    record->type = vst::kVstMidiType;
    record->byteSize = kMidiEventByteSize;
    record->deltaFrames = deltaFrames;
    // Low byte first: 0x007F3C90 becomes 90, 3C, 7F, 00.
    for (int i = 0; i < 4; ++i) record->midiData[i] = static_cast<char>((data >> (8 * i)) & 0xFF);
    vst::eventSlots(events())[queued - 1] = reinterpret_cast<vst::VstEvent*>(record);
}

void OutgoingMidi::clear() {
    queued = 0;
    resizeList(0);
    poolUsed = 0;
}

}  // namespace lumbra
