// Queued MIDI events: one fixed-size record per event, stamped with its
// sample offset, in a ring of 1024 that the event intake fills and the block
// driver empties. Both run on the audio thread, one after the other.
#pragma once

#include <cstdint>

namespace zorvek {

enum EventKind : int32_t { kEventController = 1, kEventNoteOn = 2, kEventNoteOff = 4, kEventProgram = 8 };
constexpr int32_t kPitchBendController = 133;

struct EventRecord {
    int32_t offset;
    int32_t kind;
    int32_t reserved;
    int32_t note;
    int32_t detune;
    int32_t controller;
    int32_t rawValue;
    float value;
};
static_assert(sizeof(EventRecord) == 32, "eight 32-bit fields");

class EventQueue {
public:
    static constexpr int32_t kCapacity = 1024;

    EventQueue();

    // Fills the slot at the write position with a fresh controller-kind record.
    // When the ring is full this overwrites the oldest pending record, and the
    // read position moves past it so that the rest is still read in order.
    EventRecord& reserve(int32_t offset);
    void commit();
    const EventRecord* front() const;
    const EventRecord* take();
    void release();

    int32_t pending() const { return count; }
    // At the end of a block: the records still waiting are stamped as the
    // next block counts, `frames` earlier (so before it).
    void moveOffsetsBack(int32_t frames);
    const EventRecord& slot(int32_t index) const { return records[index & kMask]; }

private:
    static constexpr int32_t kMask = kCapacity - 1;

    EventRecord records[kCapacity];
    int32_t writeIndex = 0;
    int32_t readIndex = 0;
    int32_t count = 0;
};

}  // namespace zorvek
