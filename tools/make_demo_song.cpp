// Writes the demo song, a Standard MIDI File of our own (format 1: a tempo
// track and one part on channel 1), that walks through the guitar's play
// modes, each section choosing its factory program by program change:
//   bars 1-4   "POWER Metal"          power chords, palm-muted eighths
//   bars 5-8   "AUTO Natural"         automatic chords from single keys
//   bars 9-12  "ETHNO Rainwoods"      strummed chords
//   bars 13-16 "DIST Sololead Glide"  a legato solo line that glides
//   bars 17-20 "BASS Ebass"           a bass line
//   make_demo_song <output.mid>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kTicksPerQuarter = 480;
constexpr int kBar = 4 * kTicksPerQuarter;
constexpr int kEighth = kTicksPerQuarter / 2;
constexpr int kBeatsPerMinute = 112;
// The song starts after a quarter note of silence. Each section's program
// changes a sixteenth before its first note: the guitar releases everything
// when its play mode changes, and would otherwise drop that first note.
constexpr int kLeadIn = kTicksPerQuarter;
constexpr int kProgramAhead = kTicksPerQuarter / 4;
constexpr int kVolumeController = 7;
constexpr int kFullVolume = 127;
constexpr int kSoloVolume = 104;   // about 1.7 dB down
constexpr int kStrumVolume = 100;  // about 2.1 dB down

struct Event {
    int tick;
    std::vector<uint8_t> bytes;
};

class Part {
public:
    void program(int tick, int number) {
        events.push_back({kLeadIn + tick - kProgramAhead, {0xC0, static_cast<uint8_t>(number)}});
    }
    void note(int tick, int length, int key, int velocity) {
        events.push_back({kLeadIn + tick, {0x90, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)}});
        events.push_back({kLeadIn + tick + length, {0x80, static_cast<uint8_t>(key), 0}});
    }
    // with the program change of a section
    void controller(int tick, int number, int value) {
        events.push_back({kLeadIn + tick - kProgramAhead, {0xB0, static_cast<uint8_t>(number), static_cast<uint8_t>(value)}});
    }
    std::vector<Event> events;
};

void variable(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    int n = 0;
    do {
        bytes[n++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (n--) out.push_back(static_cast<uint8_t>(bytes[n] | (n ? 0x80 : 0)));
}

void big(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> track(std::vector<Event> events) {
    // note-offs before note-ons at the same tick, so repeated keys re-pluck
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        return (a.bytes[0] & 0xF0) == 0x80 && (b.bytes[0] & 0xF0) != 0x80;
    });
    std::vector<uint8_t> body;
    int last = 0;
    for (const Event& e : events) {
        variable(body, static_cast<uint32_t>(e.tick - last));
        last = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    variable(body, 0);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
    big(chunk, static_cast<uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

Part guitar() {
    Part p;
    int bar = 0;
    // power chords: keys below 60 sound an octave up with fourth and octave
    p.program(0, 0);
    const int powerKeys[4] = {52, 55, 57, 50};
    for (int b = 0; b < 4; ++b, ++bar)
        for (int e = 0; e < 8; ++e) p.note(bar * kBar + e * kEighth, kEighth - 20, powerKeys[b], e % 4 == 0 ? 120 : 90);
    // automatic chords: one key per chord
    p.program(bar * kBar, 12);
    const int chordKeys[4] = {60, 57, 65, 67};
    for (int b = 0; b < 4; ++b, ++bar) {
        p.note(bar * kBar, 2 * kTicksPerQuarter - 30, chordKeys[b], 100);
        p.note(bar * kBar + 2 * kTicksPerQuarter, kTicksPerQuarter - 30, chordKeys[b], 80);
        p.note(bar * kBar + 3 * kTicksPerQuarter, kTicksPerQuarter - 30, chordKeys[b], 90);
    }
    // strumming: keys pressed together are strummed one after another
    // its chords ring into each other through the flanger's resonance, and
    // would pass full scale at full volume
    p.program(bar * kBar, 53);
    p.controller(bar * kBar, kVolumeController, kStrumVolume);
    const int strums[4][4] = {{52, 59, 64, 68}, {57, 64, 69, 72}, {50, 57, 62, 66}, {52, 59, 64, 71}};
    for (int b = 0; b < 4; ++b, ++bar)
        for (int hit = 0; hit < 2; ++hit)
            for (int key : strums[b]) p.note(bar * kBar + hit * 2 * kTicksPerQuarter, 2 * kTicksPerQuarter - 40, key, 90 - 20 * hit);
    // a gliding solo: each note overlaps the next, so the string glides; its
    // highest notes would pass full scale at full volume
    p.program(bar * kBar, 46);
    p.controller(bar * kBar, kVolumeController, kSoloVolume);
    const int line[16] = {64, 67, 69, 71, 74, 71, 69, 67, 69, 72, 74, 76, 79, 76, 74, 76};
    for (int n = 0; n < 16; ++n) p.note(bar * kBar + n * kTicksPerQuarter, kTicksPerQuarter + 60, line[n], 90);
    bar += 4;
    // a bass line
    p.program(bar * kBar, 21);
    p.controller(bar * kBar, kVolumeController, kFullVolume);
    const int bass[16] = {40, 40, 52, 40, 43, 43, 55, 43, 45, 45, 57, 45, 47, 45, 43, 42};
    for (int b = 0; b < 4; ++b, ++bar)
        for (int e = 0; e < 8; ++e)
            p.note(bar * kBar + e * kEighth, kEighth - 30, bass[b * 4 + e / 2] - (e % 2 ? 0 : 12) + 12, e % 2 ? 85 : 115);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_song <output.mid>\n");
        return 2;
    }
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2};
    big(file, kTicksPerQuarter, 2);
    std::vector<Event> tempo;
    const uint32_t microseconds = 60000000 / kBeatsPerMinute;
    tempo.push_back({0, {0xFF, 0x51, 0x03, static_cast<uint8_t>(microseconds >> 16), static_cast<uint8_t>(microseconds >> 8),
                         static_cast<uint8_t>(microseconds)}});
    tempo.push_back({0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}});
    const std::vector<uint8_t> tempoTrack = track(tempo), part = track(guitar().events);
    file.insert(file.end(), tempoTrack.begin(), tempoTrack.end());
    file.insert(file.end(), part.begin(), part.end());
    std::ofstream(argv[1], std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return 0;
}
