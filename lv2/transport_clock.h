// The host's tempo and transport as an LV2 host reports them (time:Position
// objects, sent when they change) turned into the time information that a
// VST 2 instrument asks for once per block. Between reports the position runs
// on at the reported tempo and speed. Audio thread.
#pragma once

#include <cstdint>

#include <lv2/atom/atom.h>

#include "lv2_uris.h"
#include "vst/aeffect.h"

namespace lv2shell {

class TransportClock {
public:
    void setSampleRate(double rate) { sampleRate = rate; }

    // Takes in what a time:Position object says; a change of speed, tempo or
    // a jump of the position is a change of transport for the next block.
    void read(const LV2_Atom_Object* position, const Uris& uris);
    // The time information for a block that starts now: none before the host
    // has reported any.
    const vst::VstTimeInfo* timeInfo();
    // The block of `frames` samples is done: the position moves on.
    void advance(int64_t frames);

    bool known() const { return reported; }
    double tempo() const { return beatsPerMinute; }
    bool playing() const { return speed != 0.0; }
    // The song position in quarter notes.
    double quarterNotes() const { return beat * 4.0 / beatUnit; }

private:
    double sampleRate = 44100.0;
    bool reported = false;
    bool changed = false;
    double beatsPerMinute = 120.0;
    double beatsPerBar = 4.0;
    double beatUnit = 4.0;
    double beat = 0.0;  // in beats of beatUnit
    double speed = 0.0;
    double frame = 0.0;
    vst::VstTimeInfo info{};
};

}  // namespace lv2shell
