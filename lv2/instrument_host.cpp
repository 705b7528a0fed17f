/*
 * Answers the requests that a VST 2 instrument makes of its host. The static callback finds the
 * InstrumentHost through the effect's user pointer and passes the request to answer(); without
 * that pointer it replies from constants alone. Time comes from the TransportClock, rate and block
 * length from the stored settings, and MIDI goes out through the sink.
 */
#include "instrument_host.h"

#include <cstring>
#include <initializer_list>

namespace lv2shell {

namespace {

constexpr intptr_t kHostVstVersion = 2400;

// What an LV2 shell can do for its instrument: it passes events both ways and
// time information. Anything else (window sizing, idle calls) it cannot.
bool hostCanDo(const char* text) {
    for (const char* accepted : {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents",
                                 "receiveVstMidiEvent"})
        if (std::strcmp(text, accepted) == 0) return true;
    return false;
}

}  // namespace

// The callback is static and has no other way to this object, which must therefore outlive the
// effect's requests.
void InstrumentHost::attach(vst::AEffect* effect) { effect->user = this; }

intptr_t InstrumentHost::callback(vst::AEffect* effect, int32_t opcode, int32_t, intptr_t value, void* ptr, float) {
    if (effect && effect->user) return static_cast<InstrumentHost*>(effect->user)->answer(opcode, value, ptr);
    switch (opcode) {
        case vst::audioMasterVersion:
            return kHostVstVersion;
        case vst::audioMasterCanDo:
            return ptr && hostCanDo(static_cast<const char*>(ptr)) ? 1 : 0;
        default:
            return 0;  // the host's names too: an LV2 host does not tell them
    }
}

intptr_t InstrumentHost::answer(int32_t opcode, intptr_t, void* ptr) {
    switch (opcode) {
        case vst::audioMasterVersion:
            return kHostVstVersion;
        case vst::audioMasterGetTime:
            // Before the first position report timeInfo() is null, so the answer is 0.
            return reinterpret_cast<intptr_t>(clock.timeInfo());
        case vst::audioMasterProcessEvents: {
            if (!ptr || !midiSink) return 0;
            auto* events = static_cast<vst::VstEvents*>(ptr);
            for (int32_t i = 0; i < events->numEvents; ++i) {
                const vst::VstEvent* event = vst::eventSlots(events)[i];
                // The type is tested before the cast; null slots and other events are skipped, and
                // the answer is still 1.
                if (event && event->type == vst::kVstMidiType)
                    midiSink->midiOut(*reinterpret_cast<const vst::VstMidiEvent*>(event));
            }
            return 1;
        }
        case vst::audioMasterWantMidi:
            return 1;
        case vst::audioMasterCanDo:
            return ptr && hostCanDo(static_cast<const char*>(ptr)) ? 1 : 0;
        case vst::audioMasterGetSampleRate:
            // The fraction is cut off: 44100.5 is answered as 44100.
            return static_cast<intptr_t>(sampleRate);
        case vst::audioMasterGetBlockSize:
            return maxBlockLength;
        default:
            return 0;
    }
}

}  // namespace lv2shell
