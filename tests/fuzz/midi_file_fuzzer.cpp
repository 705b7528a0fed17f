// The renderer's Standard MIDI File reader with arbitrary bytes: nothing is
// read past the data, a refusal always says why, and what it accepts is a
// song the renderer can play: messages in time order inside the song's length,
// channel messages only, and a tempo map that agrees with every message's
// position in beats.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/render/midi_file.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);  // exactly sized, so that any overread is caught
    render::MidiSong song;
    std::string error;
    if (!render::parseMidiFile(bytes, song, error)) {
        check(!error.empty());
        return 0;
    }
    check(!song.tempoMap.empty());
    check(song.tempoMap.front().seconds == 0.0 && song.tempoMap.front().quarterNotes == 0.0);
    for (size_t i = 0; i < song.tempoMap.size(); ++i) {
        const render::TempoChange& t = song.tempoMap[i];
        check(std::isfinite(t.seconds) && std::isfinite(t.beatsPerMinute) && t.beatsPerMinute > 0);
        if (i) check(t.seconds >= song.tempoMap[i - 1].seconds && t.quarterNotes >= song.tempoMap[i - 1].quarterNotes);
    }
    check(std::isfinite(song.lengthSeconds) && song.lengthSeconds >= 0);
    double previous = 0;
    for (const render::TimedMessage& m : song.messages) {
        check(std::isfinite(m.seconds) && m.seconds >= previous && m.seconds <= song.lengthSeconds);
        previous = m.seconds;
        check(m.length >= 2 && m.length <= 3);
        check(m.bytes[0] >= 0x80 && m.bytes[0] < 0xF0);
        check(near(song.quarterNotesAt(m.seconds), m.quarterNotes));
        const double tempo = song.tempoAt(m.seconds);
        check(std::isfinite(tempo) && tempo > 0);
    }
    return 0;
}
