// Writes the seed corpus of every fuzz target into tests/fuzz/corpus/<target>/.
// Each seed is a short, meaningful session in the byte language the target
// reads (tests/fuzz/fuzz_input.h): a host's start-up, notes and controllers,
// parameter sweeps, saved chunks, small MIDI files. The fuzzers mutate these;
// the build does not need to run this.
//   make_fuzz_seeds <tests/fuzz/corpus>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "lumbra/bridge/bridge_plugin.h"
#include "vst/aeffect.h"
#include "zorvek/engine/engine_controls.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The writing side of fuzzing::FuzzInput: each call produces the bytes that
// the matching read turns back into the value.
class Seed {
public:
    Seed& byte(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Seed& word(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Seed& range(int32_t low, int32_t value) { return word(static_cast<uint32_t>(value - low)); }
    // a value 0..1 in 1/255 steps (the common kind of FuzzInput::parameterValue)
    Seed& parameterValue(float v) { return byte(0).byte(static_cast<uint8_t>(std::lround(v * 255.0f))); }
    Seed& take(const Bytes& data) {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    Bytes bytes;
};

void save(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", (folder / name).c_str());
        std::exit(1);
    }
}

// ---- zorvek_events_fuzzer: steps of events, a parameter change and a block ----

struct MidiMessage {
    int32_t offset;
    uint8_t status, data1, data2;
};

void eventStep(Seed& s, const std::vector<MidiMessage>& events, int parameter, float value, int frames, bool replacing) {
    s.range(0, static_cast<int32_t>(events.size()));
    for (const MidiMessage& m : events) {
        s.byte(0);                                      // a MIDI event
        s.word(static_cast<uint32_t>(m.offset)).byte(0);  // offset masked to the block
        s.byte(m.status).byte(m.data1).byte(m.data2).byte(0);
        s.byte(0);  // detune
    }
    if (parameter >= 0) s.byte(1).range(-2, parameter).parameterValue(value);
    else s.byte(0);
    s.range(0, frames).byte(replacing ? 1 : 0);
}

void zorvekEventSeeds(const fs::path& folder) {
    {  // a chord struck, held over a few blocks of different sizes, released
        Seed s;
        eventStep(s, {{0, 0x90, 40, 100}, {3, 0x90, 47, 100}, {7, 0x90, 52, 90}}, -1, 0, 512, true);
        eventStep(s, {}, -1, 0, 64, false);
        eventStep(s, {{10, 0x80, 40, 0}, {10, 0x80, 47, 0}, {11, 0x80, 52, 0}}, -1, 0, 1, true);
        eventStep(s, {}, -1, 0, 4096, true);
        save(folder, "chord", s.bytes);
    }
    // every play mode ("Aid") with a short phrase, at a tempo-dependent timing
    for (int mode = 0; mode < 6; ++mode) {
        Seed s;
        eventStep(s, {}, zorvek::kAid, mode / 5.0f, 0, true);
        eventStep(s, {}, zorvek::kTiming, 0.5f, 0, true);
        eventStep(s, {{0, 0x90, 52, 110}, {200, 0x90, 55, 100}}, zorvek::kLatch, 0.0f, 441, true);
        eventStep(s, {{20, 0x80, 52, 0}, {30, 0x90, 59, 90}}, -1, 0, 441, false);
        eventStep(s, {{0, 0x80, 55, 0}, {0, 0x80, 59, 0}}, -1, 0, 2048, true);
        save(folder, "aid-" + std::to_string(mode), s.bytes);
    }
    // each of the fifteen effects on a held note, with its two controls moved
    for (int fx = 0; fx < 16; ++fx) {
        Seed s;
        eventStep(s, {}, zorvek::kFx, fx / 15.0f, 0, true);
        eventStep(s, {{0, 0x90, 45, 127}}, zorvek::kFxPar1, 0.8f, 1024, true);
        eventStep(s, {}, zorvek::kFxPar2, 0.3f, 1024, true);
        eventStep(s, {}, zorvek::kDrive, 1.0f, 1024, false);
        save(folder, "fx-" + std::to_string(fx), s.bytes);
    }
    {  // controllers: bend, mod wheel, volume, expression, sustain, program change, all notes off
        Seed s;
        eventStep(s, {{0, 0x90, 64, 100}, {5, 0xE0, 0x00, 0x7F}, {9, 0xB0, 1, 127}}, -1, 0, 256, true);
        eventStep(s, {{0, 0xB0, 7, 40}, {1, 0xB0, 11, 90}, {2, 0xB0, 64, 127}, {3, 0x80, 64, 0}}, -1, 0, 256, true);
        eventStep(s, {{0, 0xC0, 37, 0}, {4, 0x90, 33, 127}, {8, 0xB0, 64, 0}}, -1, 0, 512, false);
        eventStep(s, {{0, 0xB0, 123, 0}, {0, 0xE0, 0x00, 0x00}}, -1, 0, 512, true);
        save(folder, "controllers", s.bytes);
    }
    {  // every plug type on a low and a high note
        Seed s;
        for (int plug = 0; plug < 7; ++plug) {
            eventStep(s, {{0, 0x90, 28, 127}, {0, 0x90, 100, 64}}, zorvek::kPlugType, plug / 6.0f, 700, true);
            eventStep(s, {{0, 0x80, 28, 0}, {0, 0x80, 100, 0}}, -1, 0, 300, true);
        }
        save(folder, "plug-types", s.bytes);
    }
}

// ---- the dispatcher fuzzers: requests with their arguments, each followed by an action ----

enum class Then { setParameter, getParameter, processReplacing, process };

struct Request {
    Request(int32_t op, int32_t i = 0, int32_t v = 0, float o = 0.0f, Bytes p = {})
        : opcode(op), index(i), value(v), opt(o), payload(std::move(p)) {}
    int32_t opcode;
    int32_t index;
    int32_t value;
    float opt;      // a sample rate for effSetSampleRate, else a 0..1 value
    Bytes payload;  // text, chunk or MIDI bytes, as the opcode wants
};

void dispatchStep(Seed& s, const Request& r, Then then, int32_t thenIndex = 0, float thenValue = 0.0f) {
    s.range(0, r.opcode);
    s.byte(0).range(-2, r.index);
    s.byte(0).range(-2, r.value);
    if (r.opcode == vst::effSetSampleRate) s.range(1000, static_cast<int32_t>(r.opt));
    else s.parameterValue(r.opt);
    switch (r.opcode) {
        case vst::effCanDo:
        case vst::effSetProgramName:
        case vst::effString2Parameter:
            s.range(0, static_cast<int32_t>(r.payload.size())).take(r.payload);
            break;
        case vst::effSetChunk:
            s.range(0, static_cast<int32_t>(r.payload.size())).take(r.payload);
            break;
        case vst::effProcessEvents: {  // payload: offset, status, data1, data2 per event
            const size_t count = r.payload.size() / 4;
            s.range(0, static_cast<int32_t>(count));
            for (size_t e = 0; e < count; ++e) {
                s.range(-10, r.payload[4 * e]);
                s.byte(r.payload[4 * e + 1]).byte(r.payload[4 * e + 2]).byte(r.payload[4 * e + 3]).byte(0);
            }
            break;
        }
        case vst::effSetBlockSize:
            s.range(0, r.value);
            break;
        default:
            break;
    }
    switch (then) {
        case Then::setParameter: s.byte(0).range(-2, thenIndex).parameterValue(thenValue); break;
        case Then::getParameter: s.byte(1).range(-2, thenIndex); break;
        case Then::processReplacing: s.byte(2).range(0, thenIndex); break;
        case Then::process: s.byte(3).range(0, thenIndex); break;
    }
}

Bytes text(const char* t) { return Bytes(t, t + std::strlen(t)); }

// What a host does on loading a plug-in and starting playback.
void startUp(Seed& s, int rate, int block) {
    dispatchStep(s, {vst::effOpen}, Then::getParameter, 0);
    dispatchStep(s, {vst::effSetSampleRate, 0, 0, static_cast<float>(rate)}, Then::getParameter, 1);
    dispatchStep(s, {vst::effSetBlockSize, 0, block}, Then::getParameter, 2);
    dispatchStep(s, {vst::effMainsChanged, 0, 1}, Then::getParameter, 3);
    dispatchStep(s, {vst::effStartProcess}, Then::processReplacing, block);
}

void dispatcherSeeds(const fs::path& folder, const Bytes& chunk, bool bridge) {
    {  // start-up, a scan of the names, notes played and released
        Seed s;
        startUp(s, 44100, 512);
        dispatchStep(s, {vst::effGetEffectName}, Then::getParameter, 0);
        dispatchStep(s, {vst::effGetParamName, 3}, Then::getParameter, 3);
        dispatchStep(s, {vst::effGetParamDisplay, 20}, Then::setParameter, 20, 0.4f);
        dispatchStep(s, {vst::effGetProgramNameIndexed, 5}, Then::getParameter, 5);
        dispatchStep(s, {vst::effCanDo, 0, 0, 0, text("receiveVstMidiEvent")}, Then::getParameter, 0);
        dispatchStep(s, {vst::effProcessEvents, 0, 0, 0, {0, 0x90, 48, 100, 100, 0x90, 55, 90}}, Then::processReplacing, 512);
        dispatchStep(s, {vst::effProcessEvents, 0, 0, 0, {30, 0x80, 48, 0, 40, 0x80, 55, 0}}, Then::process, 512);
        dispatchStep(s, {vst::effStopProcess}, Then::processReplacing, 64);
        dispatchStep(s, {vst::effMainsChanged, 0, 0}, Then::getParameter, 0);
        save(folder, "session", s.bytes);
    }
    {  // programs: chosen, renamed, saved and loaded again as a chunk
        Seed s;
        startUp(s, 48000, 256);
        dispatchStep(s, {vst::effSetProgram, 0, 12}, Then::processReplacing, 256);
        dispatchStep(s, {vst::effSetProgramName, 0, 0, 0, text("Renamed")}, Then::getParameter, 0);
        dispatchStep(s, {vst::effGetProgramName}, Then::getParameter, 0);
        dispatchStep(s, {vst::effGetChunk, 1}, Then::getParameter, 0);
        dispatchStep(s, {vst::effGetChunk, 0}, Then::getParameter, 0);
        if (!chunk.empty()) {
            dispatchStep(s, {vst::effSetChunk, 1, 0, 0, chunk}, Then::processReplacing, 256);
            dispatchStep(s, {vst::effSetChunk, 0, 0, 0, chunk}, Then::processReplacing, 256);
        }
        dispatchStep(s, {vst::effBeginSetProgram}, Then::getParameter, 0);
        dispatchStep(s, {vst::effSetProgram, 0, 63}, Then::setParameter, 24, 1.0f);
        dispatchStep(s, {vst::effEndSetProgram}, Then::processReplacing, 256);
        save(folder, "programs", s.bytes);
    }
    {  // rate and block changes between blocks, the editor's idle without an open window
        Seed s;
        startUp(s, 44100, 4096);
        dispatchStep(s, {vst::effMainsChanged, 0, 0}, Then::getParameter, 0);
        dispatchStep(s, {vst::effSetSampleRate, 0, 0, 96000}, Then::getParameter, 0);
        dispatchStep(s, {vst::effSetBlockSize, 0, 7}, Then::getParameter, 0);
        dispatchStep(s, {vst::effMainsChanged, 0, 1}, Then::process, 7);
        dispatchStep(s, {vst::effEditIdle}, Then::processReplacing, 7);
        dispatchStep(s, {vst::effEditGetRect}, Then::getParameter, 0);
        dispatchStep(s, {vst::effIdle}, Then::processReplacing, 3000);
        save(folder, "rates", s.bytes);
    }
    if (bridge) {  // the bridge's MIDI program names and key names
        Seed s;
        startUp(s, 44100, 512);
        dispatchStep(s, {vst::effGetMidiProgramName, 0}, Then::getParameter, 0);
        dispatchStep(s, {vst::effGetCurrentMidiProgram, 3}, Then::getParameter, 0);
        dispatchStep(s, {vst::effHasMidiProgramsChanged, 0}, Then::getParameter, 0);
        dispatchStep(s, {vst::effGetOutputProperties, 31}, Then::processReplacing, 512);
        dispatchStep(s, {vst::effProcessEvents, 0, 0, 0, {0, 0xC3, 5, 0, 1, 0x93, 60, 100}}, Then::processReplacing, 512);
        save(folder, "midi-programs", s.bytes);
    }
}

// ---- lumbra_chunk_fuzzer: one flag byte (bit 0: a preset), then the chunk ----

void chunkSeeds(const fs::path& folder, const Bytes& preset, const Bytes& bank) {
    Bytes p = {1}, b = {0};
    p.insert(p.end(), preset.begin(), preset.end());
    b.insert(b.end(), bank.begin(), bank.end());
    save(folder, "preset", p);
    save(folder, "bank", b);
    save(folder, "preset-cut", Bytes(p.begin(), p.begin() + static_cast<long>(p.size() / 2)));
    save(folder, "empty-preset", Bytes{1});
}

// ---- midi_file_fuzzer: Standard MIDI Files ----

Bytes midiFile(int format, const std::vector<Bytes>& tracks, int division = 96) {
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(format), 0, static_cast<uint8_t>(tracks.size()),
                  static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)};
    for (const Bytes& t : tracks) {
        const uint32_t n = static_cast<uint32_t>(t.size());
        file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        file.insert(file.end(), t.begin(), t.end());
    }
    return file;
}

void midiFileSeeds(const fs::path& folder, const fs::path& demoSong) {
    const Bytes end = {0x00, 0xFF, 0x2F, 0x00};
    auto track = [&](Bytes body) {
        body.insert(body.end(), end.begin(), end.end());
        return body;
    };
    save(folder, "one-note", midiFile(0, {track({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0})}));
    // a tempo map with two changes and a time signature, a part in running status with a program change
    save(folder, "tempo-map",
         midiFile(1, {track({0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x83, 0x00,
                             0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}),
                      track({0x00, 0xC0, 25, 0x00, 0x90, 52, 100, 0x30, 55, 90, 0x30, 52, 0, 0x30, 55, 0, 0x00, 0xE0, 0x00,
                             0x50, 0x10, 0xB0, 64, 127, 0x81, 0x00, 0xB0, 64, 0})}));
    // system exclusive, text and unknown meta events, an unknown chunk between the tracks
    Bytes extras = midiFile(1, {track({0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0xFF, 0x03, 0x04, 'S', 'o', 'n',
                                       'g', 0x00, 0xFF, 0x7F, 0x02, 0x00, 0x01, 0x10, 0xF7, 0x01, 0xF7})});
    const Bytes unknown = {'X', 'F', 'I', 'H', 0, 0, 0, 2, 0xAB, 0xCD};
    extras.insert(extras.begin() + 14, unknown.begin(), unknown.end());
    save(folder, "sysex-and-meta", extras);
    // every kind of channel message, on several channels
    save(folder, "channel-messages",
         midiFile(0, {track({0x00, 0x91, 64, 80, 0x00, 0xA1, 64, 30, 0x00, 0xB2, 7, 100, 0x00, 0xC3, 4, 0x00, 0xD4, 90,
                             0x00, 0xE5, 0x00, 0x40, 0x10, 0x81, 64, 0})},
                  480));
    // one huge delta time: the song lasts for days
    save(folder, "huge-delta", midiFile(0, {track({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100})}));
    // cut off in the middle of a track
    Bytes cut = midiFile(0, {track({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0})});
    cut.resize(cut.size() - 5);
    save(folder, "cut-off", cut);
    std::ifstream demo(demoSong, std::ios::binary);
    const Bytes song((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
    if (song.empty()) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot read %s\n", demoSong.c_str());
        std::exit(1);
    }
    save(folder, "demo-song", song);
}

intptr_t quietHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// The bridge's own chunks (no engine: the fuzzers run it alone).
Bytes bridgeChunk(vst::AEffect* bridge, bool preset) {
    void* data = nullptr;
    const intptr_t length = bridge->dispatcher(bridge, vst::effGetChunk, preset ? 1 : 0, 0, &data, 0.0f);
    if (length <= 0 || !data) {
        std::fprintf(stderr, "make_fuzz_seeds: the bridge gave no chunk\n");
        std::exit(1);
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    return Bytes(bytes, bytes + length);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <corpus folder> <examples/demo.mid>\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    setenv("XDG_CONFIG_HOME", "/nonexistent-fuzz-config", 1);  // as in the fuzzers: the bridge without an engine
    vst::AEffect* bridge = lumbra::createBridge(quietHost);
    if (!bridge) {
        std::fprintf(stderr, "make_fuzz_seeds: no bridge instance\n");
        return 1;
    }
    const Bytes preset = bridgeChunk(bridge, true), bank = bridgeChunk(bridge, false);
    bridge->dispatcher(bridge, vst::effClose, 0, 0, nullptr, 0.0f);

    zorvekEventSeeds(corpus / "zorvek_events_fuzzer");
    dispatcherSeeds(corpus / "zorvek_dispatcher_fuzzer", {}, false);
    dispatcherSeeds(corpus / "lumbra_dispatcher_fuzzer", preset, true);
    chunkSeeds(corpus / "lumbra_chunk_fuzzer", preset, bank);
    midiFileSeeds(corpus / "midi_file_fuzzer", argv[2]);
    return 0;
}
