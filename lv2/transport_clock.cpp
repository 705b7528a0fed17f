/*
 * Keeps a song position running between the host's reports. read() takes over the properties it
 * finds and marks a change, timeInfo() fills the VST 2 structure from that state, and advance()
 * clears the mark and moves the position on. A block needs them in that order: advancing first
 * would lose the change before the instrument sees it.
 */
#include "transport_clock.h"

#include <cmath>
#include <ctime>

#include <lv2/atom/util.h>

namespace lv2shell {

namespace {

// A number of any of the atom types hosts use for time:Position's properties.
bool numberOf(const LV2_Atom* atom, const Uris& uris, double& value) {
    if (!atom) return false;
    if (atom->type == uris.atomFloat)
        value = reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
    else if (atom->type == uris.atomDouble)
        value = reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
    else if (atom->type == uris.atomInt)
        value = reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
    else if (atom->type == uris.atomLong)
        value = static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
    else
        return false;
    // By now value is overwritten even if it is NaN or infinite, so callers may use it only on
    // true.
    return std::isfinite(value);
}

// How far a reported position may lie from where the clock has run to and
// still count as the same: rounding in the host's arithmetic, not a jump.
constexpr double kSamePosition = 1e-6;

}  // namespace

void TransportClock::read(const LV2_Atom_Object* position, const Uris& uris) {
    const LV2_Atom* bar = nullptr;
    const LV2_Atom* barBeat = nullptr;
    const LV2_Atom* globalBeat = nullptr;
    const LV2_Atom* unit = nullptr;
    const LV2_Atom* perBar = nullptr;
    const LV2_Atom* bpm = nullptr;
    const LV2_Atom* atFrame = nullptr;
    const LV2_Atom* atSpeed = nullptr;
    // A property missing from the object leaves its pointer null; numberOf refuses that, and the
    // earlier state stays.
    lv2_atom_object_get(position, uris.timeBar, &bar, uris.timeBarBeat, &barBeat, uris.timeBeat, &globalBeat,
                        uris.timeBeatUnit, &unit, uris.timeBeatsPerBar, &perBar, uris.timeBeatsPerMinute, &bpm,
                        uris.timeFrame, &atFrame, uris.timeSpeed, &atSpeed, 0);
    double value = 0.0;
    // Zero and negative values are refused because beatUnit and beatsPerBar are divisors later.
    if (numberOf(unit, uris, value) && value > 0.0) beatUnit = value;
    if (numberOf(perBar, uris, value) && value > 0.0) beatsPerBar = value;
    if (numberOf(bpm, uris, value) && value > 0.0 && value != beatsPerMinute) {
        beatsPerMinute = value;
        changed = true;
    }
    if (numberOf(atSpeed, uris, value) && value != speed) {
        speed = value;
        changed = true;
    }
    if (numberOf(atFrame, uris, value)) frame = value;
    double where = 0.0;
    double barNumber = 0.0;
    bool placed = numberOf(globalBeat, uris, where);
    // Without a global beat the place comes from bar and beat, using the beatsPerBar taken above:
    // bar 2, beat 1.5 at 4 per bar gives 9.5.
    if (!placed && numberOf(bar, uris, barNumber) && numberOf(barBeat, uris, value)) {
        where = barNumber * beatsPerBar + value;
        placed = true;
    }
    if (placed) {
        // advance() has already moved beat on, so a report that agrees with it is no jump.
        if (!reported || std::fabs(where - beat) > kSamePosition) changed = true;
        beat = where;
    }
    if (!reported) changed = true;
    reported = true;
}

const vst::VstTimeInfo* TransportClock::timeInfo() {
    if (!reported) return nullptr;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // a read of the clock page: no system call, no wait
    info = vst::VstTimeInfo{};
    info.samplePos = frame;
    info.sampleRate = sampleRate;
    info.nanoSeconds = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    info.ppqPos = quarterNotes();
    info.tempo = beatsPerMinute;
    // Whole bars are counted in beats, then scaled to quarter notes: beat 7 in 6/8 lies in bar 1,
    // which starts at 6 * 4 / 8 = 3.
    const double bars = std::floor(beat / beatsPerBar);
    info.barStartPos = bars * beatsPerBar * 4.0 / beatUnit;
    info.timeSigNumerator = static_cast<int32_t>(beatsPerBar);
    info.timeSigDenominator = static_cast<int32_t>(beatUnit);
    info.flags = vst::kVstNanosValid | vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstBarsValid |
                 vst::kVstTimeSigValid | (playing() ? vst::kVstTransportPlaying : 0) |
                 (changed ? vst::kVstTransportChanged : 0);
    return &info;
}

void TransportClock::advance(int64_t frames) {
    changed = false;
    if (!reported || sampleRate <= 0.0) return;
    const double seconds = static_cast<double>(frames) / sampleRate;
    // At 120 beats per minute and speed 1, 22050 frames at 44100 Hz add one beat; speed 0 holds
    // the position and a negative speed moves it back.
    beat += seconds * beatsPerMinute / 60.0 * speed;
    frame += static_cast<double>(frames) * speed;
}

}  // namespace lv2shell
