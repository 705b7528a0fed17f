/*
 * Reduces MIDI messages to those the instrument plays and turns each into one queue record:
 * reserve gives a slot with default fields, the case for the message overwrites what it needs, and
 * commit makes it visible to the block driver. The return value tells the caller what cannot wait
 * for the record's turn.
 */
#include "event_intake.h"

#include <algorithm>

namespace zorvek {

namespace {

constexpr int kProgramLimit = 64;
constexpr int kDataByteMax = 127;
constexpr float kBendScaleLow = 1.0f / 16384.0f;   // exactly 2^-14
constexpr float kBendScaleHigh = 6.103888e-05f;    // ≈ 1/16383, so 16383 gives 1.0

ImmediateAction immediateAction(int controller) {
    switch (controller) {
        case 120:
        case 123:
        case 124:
        case 125:
        case 126:
        case 127:
            return ImmediateAction::AllNotesOff;
        case 121:
            return ImmediateAction::ControllerReset;
        default:
            return ImmediateAction::None;
    }
}

}  // namespace

// Two scales serve the two halves: 8192 must give 0.5, the unbent centre, and 16383 must give 1.0,
// which a single scale could not do.
float pitchBendValue(int32_t raw) {
    return raw <= 8192 ? static_cast<float>(raw) * kBendScaleLow : static_cast<float>(raw) * kBendScaleHigh;
}

ImmediateAction queueMidiEvent(EventQueue& queue, const vst::VstMidiEvent& event) {
    // The low four bits hold the channel; masking them off makes all sixteen channels play alike.
    const int status = static_cast<uint8_t>(event.midiData[0]) & 0xF0;
    // Data bytes are read whole: one with its top bit set is not a data byte,
    // and the message that carries it is not played.
    const int data1 = static_cast<uint8_t>(event.midiData[1]);
    const int data2 = static_cast<uint8_t>(event.midiData[2]);
    // A program change has one data byte, so whatever follows it must not reject the message.
    const bool usesSecondByte = status != 0xC0;
    if (data1 > kDataByteMax || (usesSecondByte && data2 > kDataByteMax)) return ImmediateAction::None;
    switch (status) {
        case 0x90:
        case 0x80: {
            // A note-on with velocity 0 is a note-off by MIDI convention.
            const bool on = status == 0x90 && data2 > 0;
            EventRecord& r = queue.reserve(event.deltaFrames);
            r.kind = on ? kEventNoteOn : kEventNoteOff;
            r.note = data1;
            r.rawValue = data2;
            r.value = static_cast<float>(data2) * kSevenBitScale;
            // The cents table ends at −127; a detune of −128 is taken as −127.
            r.detune = on ? std::max<int32_t>(static_cast<int8_t>(event.detune), -127) : 0;
            queue.commit();
            return ImmediateAction::None;
        }
        case 0xB0: {
            EventRecord& r = queue.reserve(event.deltaFrames);
            // kind stays as reserve set it, kEventController. A controller that asks for an
            // immediate action is queued as well.
            r.controller = data1;
            r.rawValue = data2;
            r.value = static_cast<float>(data2) * kSevenBitScale;
            queue.commit();
            return immediateAction(data1);
        }
        case 0xC0:
            if (data1 < kProgramLimit) {
                EventRecord& r = queue.reserve(event.deltaFrames);
                r.kind = kEventProgram;
                r.rawValue = data1;
                queue.commit();
            }
            return ImmediateAction::None;
        case 0xE0: {
            EventRecord& r = queue.reserve(event.deltaFrames);
            r.controller = kPitchBendController;
            // The low seven bits come first: bytes 0 and 64 make 0 + 128 · 64 = 8192, the centre.
            r.rawValue = data1 + 128 * data2;
            r.value = pitchBendValue(r.rawValue);
            queue.commit();
            return ImmediateAction::None;
        }
        default:
            return ImmediateAction::None;
    }
}

}  // namespace zorvek
