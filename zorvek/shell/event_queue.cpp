/*
 * Implements the ring in two-step halves: reserve() then commit() to write, take() then release()
 * to read. Only commit() and release() change the count, so each must follow its partner.
 */
#include "event_queue.h"

#include <cstdint>

namespace zorvek {

namespace {
EventRecord emptyRecord() { return EventRecord{0, 0, 0, -1, 0, -1, 0, 0.0f}; }
}  // namespace

EventQueue::EventQueue() {
    for (auto& r : records) r = emptyRecord();
}

EventRecord& EventQueue::reserve(int32_t offset) {
    // When full, both indices point at the oldest record; commit() then leaves the count at 1024.
    if (count == kCapacity) readIndex = (writeIndex + 1) & kMask;
    EventRecord& r = records[writeIndex];
    r = EventRecord{offset, kEventController, 0, -1, 0, -1, 0, 0.0f};
    writeIndex = (writeIndex + 1) & kMask;
    return r;
}

void EventQueue::commit() {
    if (count < kCapacity) ++count;
}

const EventRecord* EventQueue::front() const { return count == 0 ? nullptr : &records[readIndex]; }

const EventRecord* EventQueue::take() {
    if (count == 0) return nullptr;
    const EventRecord* r = &records[readIndex];
    readIndex = (readIndex + 1) & kMask;
    return r;
}

void EventQueue::moveOffsetsBack(int32_t frames) {
    for (int32_t i = 0; i < count; ++i) {
        int32_t& offset = records[(readIndex + i) & kMask].offset;
        // Saturates instead of overflowing; normally 600 after 512 frames becomes 88.
        offset = offset > INT32_MIN + frames ? offset - frames : INT32_MIN;
    }
}

void EventQueue::release() {
    if (count > 0) --count;
}

}  // namespace zorvek
