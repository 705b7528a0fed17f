// Reading Standard MIDI Files: timing through the tempo map, track merging,
// running status and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/render/midi_file.h"

namespace {

using render::MidiSong;

std::vector<uint8_t> header(int format, int tracks, int division = 96) {
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(format), 0, static_cast<uint8_t>(tracks),
            static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)};
}

void addTrack(std::vector<uint8_t>& file, const std::vector<uint8_t>& body) {
    file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())});
    file.insert(file.end(), body.begin(), body.end());
}

TEST(MidiFile, FormatOneWithATempoChangeAndRunningStatus) {
    std::vector<uint8_t> file = header(1, 2);
    // tempo track: 120 bpm, then after one quarter (96 ticks) 60 bpm
    addTrack(file, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x2F, 0x00});
    // notes at 0 and, with running status, at 192 ticks (two quarters)
    addTrack(file, {0x00, 0x90, 60, 100, 0x81, 0x40, 62, 90, 0x00, 0xFF, 0x2F, 0x00});
    MidiSong song;
    std::string error;
    ASSERT_TRUE(render::parseMidiFile(file, song, error)) << error;
    ASSERT_EQ(song.messages.size(), 2u);
    EXPECT_DOUBLE_EQ(song.messages[0].seconds, 0.0);
    // one quarter at 120 (0.5 s), one at 60 (1 s)
    EXPECT_DOUBLE_EQ(song.messages[1].seconds, 1.5);
    EXPECT_DOUBLE_EQ(song.messages[1].quarterNotes, 2.0);
    EXPECT_EQ(song.messages[1].bytes[0], 0x90);
    EXPECT_EQ(song.messages[1].bytes[1], 62);
    EXPECT_DOUBLE_EQ(song.tempoAt(0.2), 120.0);
    EXPECT_DOUBLE_EQ(song.tempoAt(0.7), 60.0);
    EXPECT_DOUBLE_EQ(song.quarterNotesAt(1.0), 1.5);
    EXPECT_DOUBLE_EQ(song.lengthSeconds, 1.5);
}

TEST(MidiFile, DamagedFilesAreRefusedWithAReason) {
    std::vector<uint8_t> good = header(0, 1);
    addTrack(good, {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> cut(good.begin(), good.end() - 6);
    std::vector<uint8_t> format2 = good;
    format2[9] = 2;
    std::vector<uint8_t> smpte = good;
    smpte[12] = 0xE7;
    std::vector<uint8_t> noStatus = header(0, 1);
    addTrack(noStatus, {0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00});
    // an undefined system common status (0xF4) is no channel message
    std::vector<uint8_t> undefinedStatus = header(0, 1);
    addTrack(undefinedStatus, {0x00, 0xF4, 0x10, 0x00, 0x00, 0xFF, 0x2F, 0x00});
    // a note whose velocity byte is a status byte, directly and through running status
    std::vector<uint8_t> topBitData = header(0, 1);
    addTrack(topBitData, {0x00, 0x90, 60, 0x85, 0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> topBitRunning = header(0, 1);
    addTrack(topBitRunning, {0x00, 0x90, 60, 100, 0x10, 62, 0x90, 0x00, 0xFF, 0x2F, 0x00});
    const std::vector<std::vector<uint8_t>> bad = {{},       {'R', 'I', 'F', 'F'}, cut,          format2,
                                                   smpte,    noStatus,             undefinedStatus, topBitData,
                                                   topBitRunning};
    for (size_t i = 0; i < bad.size(); ++i) {
        MidiSong song;
        std::string error;
        EXPECT_FALSE(render::parseMidiFile(bad[i], song, error)) << i;
        EXPECT_FALSE(error.empty()) << i;
    }
    MidiSong song;
    std::string error;
    EXPECT_TRUE(render::parseMidiFile(good, song, error)) << error;
    EXPECT_EQ(song.messages.size(), 2u);
    EXPECT_DOUBLE_EQ(song.messages[1].seconds, 0.5);  // 96 ticks at the default 120 bpm
}

TEST(MidiFile, TheSongLastsUntilTheEndOfItsLongestTrack) {
    std::vector<uint8_t> file = header(1, 2);
    addTrack(file, {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x81, 0x40, 0xFF, 0x2F, 0x00});  // a closing rest: ends at 1.5 s
    addTrack(file, {0x00, 0x90, 64, 100, 0x81, 0x40, 0x80, 64, 0, 0x00, 0xFF, 0x2F, 0x00});  // ends with its note at 1 s
    MidiSong song;
    std::string error;
    ASSERT_TRUE(render::parseMidiFile(file, song, error)) << error;
    EXPECT_DOUBLE_EQ(song.lengthSeconds, 1.5);
}

TEST(MidiFile, AHeaderWithoutTracksSaysSo) {
    MidiSong song;
    std::string error;
    EXPECT_FALSE(render::parseMidiFile(header(1, 0), song, error));
    EXPECT_EQ(error, "no tracks");
}

// Many tempo changes, read in one pass: a tempo track that alternates 120 and
// 60 beats per minute every quarter note, and a note on every quarter note.
TEST(MidiFile, ManyTempoChangesAndTheLookupsBetweenThem) {
    constexpr int kQuarters = 2000;
    std::vector<uint8_t> tempoTrack, noteTrack;
    for (int q = 0; q < kQuarters; ++q) {
        const uint32_t microseconds = q % 2 ? 1000000 : 500000;
        tempoTrack.insert(tempoTrack.end(), {uint8_t(q ? 0x60 : 0x00), 0xFF, 0x51, 0x03, uint8_t(microseconds >> 16),
                                             uint8_t(microseconds >> 8), uint8_t(microseconds)});
        noteTrack.insert(noteTrack.end(), {uint8_t(q ? 0x60 : 0x00), 0x90, 60, 100});
    }
    // two changes at one instant: the later one holds
    tempoTrack.insert(tempoTrack.end(), {0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90});
    for (auto* track : {&tempoTrack, &noteTrack}) track->insert(track->end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = header(1, 2);
    auto add = [&](const std::vector<uint8_t>& body) {
        file.insert(file.end(), {'M', 'T', 'r', 'k', 0, static_cast<uint8_t>(body.size() >> 16),
                                 static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())});
        file.insert(file.end(), body.begin(), body.end());
    };
    add(tempoTrack);
    add(noteTrack);
    MidiSong song;
    std::string error;
    ASSERT_TRUE(render::parseMidiFile(file, song, error)) << error;
    ASSERT_EQ(song.messages.size(), size_t(kQuarters));
    // each pair of quarter notes lasts 0.5 s + 1 s
    for (int q = 0; q < kQuarters; ++q) {
        const double expected = (q / 2) * 1.5 + (q % 2) * 0.5;
        ASSERT_DOUBLE_EQ(song.messages[q].seconds, expected) << q;
        ASSERT_DOUBLE_EQ(song.messages[q].quarterNotes, q) << q;
    }
    const double end = kQuarters / 2 * 1.5;
    EXPECT_DOUBLE_EQ(song.lengthSeconds, end);
    EXPECT_DOUBLE_EQ(song.tempoAt(0.0), 120.0);
    EXPECT_DOUBLE_EQ(song.tempoAt(0.5), 60.0);  // at the change itself
    EXPECT_DOUBLE_EQ(song.tempoAt(1.49), 60.0);
    EXPECT_DOUBLE_EQ(song.tempoAt(1.5), 120.0);
    EXPECT_DOUBLE_EQ(song.tempoAt(end - 0.25), 60.0);
    EXPECT_DOUBLE_EQ(song.tempoAt(end + 10), 240.0);  // 250000 µs, the second of the two final changes
    EXPECT_DOUBLE_EQ(song.tempoAt(-1.0), 120.0);
    EXPECT_DOUBLE_EQ(song.quarterNotesAt(1.0), 1.5);
    EXPECT_DOUBLE_EQ(song.quarterNotesAt(1.5 * 700 + 0.25), 1400.5);
    EXPECT_DOUBLE_EQ(song.quarterNotesAt(end + 1), kQuarters + 4.0);
}

}  // namespace
