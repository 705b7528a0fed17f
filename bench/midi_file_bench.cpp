// Reading a Standard MIDI File as the renderer does, and looking up tempo
// and position once per block: the time per event must not grow with the
// number of tempo changes (compare ns_per_event across the sizes).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "tools/render/midi_file.h"

namespace {

void appendVariable(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    int n = 0;
    do {
        bytes[n++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (n > 1) out.push_back(bytes[--n] | 0x80);
    out.push_back(bytes[0]);
}

void appendTrack(std::vector<uint8_t>& file, const std::vector<uint8_t>& body) {
    const uint32_t size = static_cast<uint32_t>(body.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
    file.insert(file.end(), body.begin(), body.end());
}

// A tempo change and a note every 24 ticks, each in its own track.
std::vector<uint8_t> songWith(int events) {
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96};
    std::vector<uint8_t> tempos, notes;
    for (int e = 0; e < events; ++e) {
        const uint32_t microseconds = 400000 + 1000 * static_cast<uint32_t>(e % 200);
        appendVariable(tempos, e ? 24 : 0);
        tempos.insert(tempos.end(), {0xFF, 0x51, 0x03, uint8_t(microseconds >> 16), uint8_t(microseconds >> 8), uint8_t(microseconds)});
        appendVariable(notes, e ? 24 : 0);
        notes.insert(notes.end(), {0x90, uint8_t(40 + e % 40), 100});
    }
    for (auto* track : {&tempos, &notes}) track->insert(track->end(), {0x00, 0xFF, 0x2F, 0x00});
    appendTrack(file, tempos);
    appendTrack(file, notes);
    return file;
}

void reportEvents(benchmark::State& state, int events) {
    const double total = static_cast<double>(state.iterations()) * 2 * events;  // tempo changes and notes
    state.SetItemsProcessed(static_cast<int64_t>(total));
    state.counters["ns_per_event"] = benchmark::Counter(total * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReadMidiFile(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    const std::vector<uint8_t> file = songWith(events);
    for (auto _ : state) {
        render::MidiSong song;
        std::string error;
        benchmark::DoNotOptimize(render::parseMidiFile(file, song, error));
        benchmark::DoNotOptimize(song.messages.data());
    }
    reportEvents(state, events);
}
BENCHMARK(BM_ReadMidiFile)->Arg(1000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The renderer's per-block lookups over a whole song, 512-frame blocks at 44.1 kHz.
void BM_TempoLookupsPerBlock(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    render::MidiSong song;
    std::string error;
    render::parseMidiFile(songWith(events), song, error);
    const double blockSeconds = 512 / 44100.0;
    for (auto _ : state) {
        double sum = 0;
        for (double t = 0; t < song.lengthSeconds; t += blockSeconds) sum += song.quarterNotesAt(t) + song.tempoAt(t);
        benchmark::DoNotOptimize(sum);
    }
    reportEvents(state, events);
}
BENCHMARK(BM_TempoLookupsPerBlock)->Arg(1000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
