// The host side that an LV2 shell plays for the instrument object it wraps:
// the instrument is built on the VST 2 base classes, so the shell hands it a
// host callback of its own and answers from what the LV2 host gave (sample
// rate, block length, time:Position) instead of a VST 2 host's answers.
#pragma once

#include <cstdint>

#include "transport_clock.h"
#include "vst/aeffect.h"

namespace lv2shell {

// Where MIDI that the instrument sends goes (the shell's MIDI output). Audio thread.
class MidiSink {
public:
    virtual void midiOut(const vst::VstMidiEvent& event) = 0;

protected:
    ~MidiSink() = default;
};

class InstrumentHost {
public:
    // The callback to give the instrument's constructor. Requests that come
    // before attach() (the constructor's own) get the answers of a host that
    // names nothing about itself. The thread of the request.
    static intptr_t callback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                             float opt);

    // Instantiation thread: from now on the instrument's requests reach this object.
    void attach(vst::AEffect* effect);

    void setSampleRate(double rate) {
        sampleRate = rate;
        clock.setSampleRate(rate);
    }
    void setMaxBlockLength(int32_t frames) { maxBlockLength = frames; }
    void setMidiSink(MidiSink* sink) { midiSink = sink; }
    TransportClock& transport() { return clock; }

private:
    intptr_t answer(int32_t opcode, intptr_t value, void* ptr);

    TransportClock clock;
    MidiSink* midiSink = nullptr;
    double sampleRate = 44100.0;
    int32_t maxBlockLength = 4096;
};

}  // namespace lv2shell
