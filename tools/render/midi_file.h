// Standard MIDI Files (format 0 and 1): the channel messages of all tracks in
// time order, each stamped in seconds through the file's tempo map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct TimedMessage {
    double seconds;
    double quarterNotes;  // position in beats (quarter notes) from the start
    uint8_t bytes[3];
    uint8_t length;
};

struct TempoChange {
    double quarterNotes;
    double seconds;
    double beatsPerMinute;
};

struct MidiSong {
    int format = 0;
    std::vector<TimedMessage> messages;  // sorted by time; ties keep file order
    std::vector<TempoChange> tempoMap;   // always starts at 0 with the first tempo (120 if none)
    double lengthSeconds = 0;            // the end of the longest track (its end-of-track event included)

    double tempoAt(double seconds) const;
    double quarterNotesAt(double seconds) const;

private:
    const TempoChange& tempoChangeAt(double seconds) const;
};

// Parses the file's bytes; on failure returns false and says why in `error`.
bool parseMidiFile(const std::vector<uint8_t>& bytes, MidiSong& song, std::string& error);
bool readMidiFile(const std::string& path, MidiSong& song, std::string& error);

}  // namespace render
