// Turns the host's MIDI events into queued records. Audio thread.
#pragma once

#include "event_queue.h"
#include "vst/aeffect.h"

namespace zorvek {

// What a controller asks for at once, before any audio of its block.
enum class ImmediateAction { None, AllNotesOff, ControllerReset };

// Queues the event if the instrument plays it and says what must happen now.
ImmediateAction queueMidiEvent(EventQueue& queue, const vst::VstMidiEvent& event);

// 1/127 in single precision, as the velocity and controller scale.
constexpr float kSevenBitScale = 0.007874016f;

float pitchBendValue(int32_t raw);

}  // namespace zorvek
