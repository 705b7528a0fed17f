/*
 * Turns the bytes of a MIDI file into one time-ordered list of channel messages stamped in
 * seconds. A bounds-checked reader walks the chunks, and each track adds its messages and tempo
 * changes, still in ticks, to two shared lists. Only when all tracks are read are the lists sorted
 * and the ticks converted, because a tempo change in one track applies to the notes of the others.
 * The resulting tempo map then answers tempo and beat queries for a given second.
 */
#include "midi_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace render {

namespace {

constexpr double kDefaultMicrosecondsPerQuarter = 500000.0;

// Reads past the end do not stop the parser: they return 0 and set failed, which stays set, so
// callers can read a whole event and check once. The bytes are borrowed and must outlive the
// reader.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t length) : data(bytes), size(length) {}
    // The subtraction cannot wrap, because position never passes size: byte() advances only when a
    // byte is left, and skip() stops at the end.
    bool has(size_t n) const { return size - position >= n; }
    bool atEnd() const { return position >= size; }
    uint8_t byte() { return has(1) ? data[position++] : (failed = true, 0); }
    uint32_t big(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | byte();
        return v;
    }
    // Seven bits per byte, high bits first, with the top bit set on all but the last byte: 0x83
    // 0x00 gives 3 * 128 + 0 = 384. A fourth byte that still has its top bit set is an error,
    // which keeps values within 28 bits.
    uint32_t variable() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        failed = true;
        return v;
    }
    void skip(size_t n) {
        if (!has(n)) {
            failed = true;
            position = size;
        } else {
            position += n;
        }
    }
    size_t tell() const { return position; }
    bool failed = false;

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

// The length counts the status byte too, so it is 2 or 3; with 2, the last byte stays 0.
struct TickMessage {
    uint64_t tick;
    size_t order;
    uint8_t bytes[3];
    uint8_t length;
};

struct TickTempo {
    uint64_t tick;
    double microsecondsPerQuarter;
};

// Expects a channel status, 0x80 to 0xEF. Program change and channel pressure carry one data byte,
// the others two.
int dataBytesOf(uint8_t status) {
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0: return 1;
        default: return 2;
    }
}

// A data byte at or above 0x80 is a status byte: the track lost its place.
bool dataBytesValid(const TickMessage& m) {
    for (int i = 1; i < m.length; ++i)
        if (m.bytes[i] >= 0x80) return false;
    return true;
}

// The caller has checked that length bytes are left, so end lies within the file. The lists are
// appended to, and lastTick is only ever raised, across all tracks.
bool readTrack(Reader& r, uint32_t length, std::vector<TickMessage>& messages, std::vector<TickTempo>& tempos,
               uint64_t& lastTick, std::string& error) {
    const size_t end = r.tell() + length;
    // Delta times add up from 0 in each track, so the ticks of all tracks share one time axis.
    uint64_t tick = 0;
    uint8_t running = 0;
    while (r.tell() < end && !r.failed) {
        tick += r.variable();
        uint8_t status = r.byte();
        if (status < 0x80) {
            // 0 means that no channel message has come yet in this track, so there is no status to
            // repeat.
            if (!running) {
                error = "a data byte without a status byte";
                return false;
            }
            // running status: this byte is the first data byte
            TickMessage m{tick, messages.size(), {running, status, 0}, static_cast<uint8_t>(1 + dataBytesOf(running))};
            if (m.length == 3) m.bytes[2] = r.byte();
            messages.push_back(m);
        } else if (status == 0xFF) {
            const uint8_t type = r.byte();
            const uint32_t size = r.variable();
            // The three bytes are microseconds per quarter note, high byte first: 07 A1 20 is
            // 500000, or 120 beats per minute.
            if (type == 0x51 && size == 3) {
                tempos.push_back({tick, static_cast<double>(r.big(3))});
            } else if (type == 0x2F) {
                r.skip(size);
                lastTick = std::max(lastTick, tick);  // a closing rest belongs to the song
                break;
            } else {
                r.skip(size);
            }
        } else if (status == 0xF0 || status == 0xF7) {
            r.skip(r.variable());
        } else if (status > 0xF0) {  // system common and real-time messages have no place in a file
            error = "a system message inside a track";
            return false;
        } else {
            running = status;
            TickMessage m{tick, messages.size(), {status, r.byte(), 0}, static_cast<uint8_t>(1 + dataBytesOf(status))};
            if (m.length == 3) m.bytes[2] = r.byte();
            messages.push_back(m);
        }
        if (!messages.empty() && !dataBytesValid(messages.back())) {
            error = "a data byte with its top bit set";
            return false;
        }
        lastTick = std::max(lastTick, tick);
    }
    // The reader is bounded by the file and not by the track, so an event that runs on into the
    // next chunk is caught only by comparing with end.
    if (r.failed || r.tell() > end) {
        error = "a track is cut off";
        return false;
    }
    // Steps over whatever follows the end-of-track event, so that the next chunk header is read
    // from the right place.
    r.skip(end - r.tell());
    return true;
}

}  // namespace

// Needs a tempo map with at least one entry, which parseMidiFile provides. A time before the first
// entry gets that entry.
const TempoChange& MidiSong::tempoChangeAt(double seconds) const {
    // the last change at or before `seconds`; several at one instant: the last of them
    auto after = std::upper_bound(tempoMap.begin(), tempoMap.end(), seconds,
                                  [](double s, const TempoChange& t) { return s < t.seconds; });
    return after == tempoMap.begin() ? tempoMap.front() : *(after - 1);
}

double MidiSong::tempoAt(double seconds) const { return tempoChangeAt(seconds).beatsPerMinute; }

// Counts on from the last tempo change: with a change to 60 beats per minute at 2 s and beat 4,
// 3.5 s gives 4 + 1.5 * 60 / 60 = 5.5.
double MidiSong::quarterNotesAt(double seconds) const {
    const TempoChange& current = tempoChangeAt(seconds);
    return current.quarterNotes + (seconds - current.seconds) * current.beatsPerMinute / 60.0;
}

// The song is not touched until all checks have passed, so a failed parse leaves the caller's song
// as it was.
bool parseMidiFile(const std::vector<uint8_t>& bytes, MidiSong& song, std::string& error) {
    Reader r(bytes.data(), bytes.size());
    if (!r.has(14) || r.big(4) != 0x4D546864) {  // "MThd"
        error = "not a Standard MIDI File";
        return false;
    }
    const uint32_t headerLength = r.big(4);
    const uint32_t format = r.big(2);
    const uint32_t tracks = r.big(2);
    const uint32_t division = r.big(2);
    if (headerLength < 6 || format > 1) {
        error = format > 1 ? "MIDI file format " + std::to_string(format) + " is not supported" : "a bad file header";
        return false;
    }
    if (tracks == 0) {
        error = "no tracks";
        return false;
    }
    if (division & 0x8000 || division == 0) {
        error = "SMPTE time division is not supported";
        return false;
    }
    // Headers longer than the six bytes read above are accepted; the check on headerLength keeps
    // this from wrapping.
    r.skip(headerLength - 6);
    std::vector<TickMessage> ticks;
    std::vector<TickTempo> tempos;
    uint64_t lastTick = 0;
    for (uint32_t t = 0; t < tracks; ++t) {
        if (!r.has(8)) {
            error = "the file has fewer tracks than its header says";
            return false;
        }
        const uint32_t id = r.big(4);
        const uint32_t length = r.big(4);
        if (!r.has(length)) {
            error = "a track is cut off";
            return false;
        }
        if (id != 0x4D54726B) {  // not "MTrk": skip unknown chunks
            r.skip(length);
            // An unknown chunk does not count as a track. At t = 0 the unsigned value wraps, and
            // the loop's ++t brings it back to 0.
            --t;
            if (r.atEnd()) break;
            continue;
        }
        if (!readTrack(r, length, ticks, tempos, lastTick, error)) return false;
    }
    // Messages were appended track by track, and a stable sort keeps that order among those on the
    // same tick.
    std::stable_sort(ticks.begin(), ticks.end(), [](const TickMessage& a, const TickMessage& b) { return a.tick < b.tick; });
    std::stable_sort(tempos.begin(), tempos.end(), [](const TickTempo& a, const TickTempo& b) { return a.tick < b.tick; });

    // the tempo map in seconds
    song = MidiSong{};
    song.format = static_cast<int>(format);
    const double ticksPerQuarter = division;
    double seconds = 0, microseconds = kDefaultMicrosecondsPerQuarter;
    uint64_t tick = 0;
    std::vector<std::pair<uint64_t, double>> secondsAtTick = {{0, 0.0}};
    std::vector<double> tempoAtIndex = {microseconds};
    for (const TickTempo& t : tempos) {
        // The stretch since the last change is timed at the old tempo, before it is replaced: 384
        // ticks at 96 per quarter and 500000 microseconds last 2 s.
        seconds += (t.tick - tick) / ticksPerQuarter * microseconds * 1e-6;
        tick = t.tick;
        // A tempo of zero keeps the one before it, so the division into beats per minute below
        // never divides by zero.
        microseconds = t.microsecondsPerQuarter > 0 ? t.microsecondsPerQuarter : microseconds;
        // A tempo at tick 0 replaces the default entry, so the map keeps a single entry for the
        // start.
        if (t.tick == 0) {
            secondsAtTick.back().second = 0;
            tempoAtIndex.back() = microseconds;
        } else {
            secondsAtTick.push_back({t.tick, seconds});
            tempoAtIndex.push_back(microseconds);
        }
    }
    for (size_t i = 0; i < secondsAtTick.size(); ++i)
        song.tempoMap.push_back({secondsAtTick[i].first / ticksPerQuarter, secondsAtTick[i].second, 60e6 / tempoAtIndex[i]});
    // Asked in rising order (the sorted messages, then the last tick), so the
    // walk through the tempo map never goes back: one pass over the file.
    size_t i = 0;
    auto toSeconds = [&](uint64_t at) {
        while (i + 1 < secondsAtTick.size() && secondsAtTick[i + 1].first <= at) ++i;
        return secondsAtTick[i].second + (at - secondsAtTick[i].first) / ticksPerQuarter * tempoAtIndex[i] * 1e-6;
    };
    for (const TickMessage& m : ticks)
        song.messages.push_back({toSeconds(m.tick), m.tick / ticksPerQuarter, {m.bytes[0], m.bytes[1], m.bytes[2]}, m.length});
    song.lengthSeconds = toSeconds(lastTick);
    return true;
}

bool readMidiFile(const std::string& path, MidiSong& song, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!parseMidiFile(bytes, song, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace render
