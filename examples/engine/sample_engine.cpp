// A sample engine for the lumbra bridge: sixteen MIDI channels, each playing
// one of eight small synthesized programs into its own stereo pair.
//
// Programs: "Sine Lead", "Square Lead", "Saw Brass", "Drawbar Organ",
// "Pluck", "FM Bell", "Soft Pad", "Sub Bass". A program change selects one
// per channel (numbers wrap around the list) and tells the bridge that the
// program names changed. Controller 7 sets a channel's level, 123 silences it.
// The oscillators are band-limited, and a key struck again while it sounds
// carries on from where its voice is (voice.h).
//
// Command(ENGINE_COMMAND_SHOW), the editor's show button, switches MIDI echo on and off: while
// it is on, every note the engine starts or stops is sent back to the host
// through MidiOut at the sample where it happened.
//
// The state saved by TransferState: "SMPE", a version byte, then per channel
// its program and level, then the echo switch.
//
// It is also the bridge's test engine. Environment variables read when an
// engine object is created:
//   PTENGINE_LOG=<file>          append one line per call from the bridge
//   PTENGINE_THROW_ON_RENDER=1   throw from Render
//   PTENGINE_REFUSE_OUTPUTS=1    answer 0 to Control code 5
//   PTENGINE_PROGRAM_COUNT=<n>   report n MIDI programs (names beyond eight are "Program <n>")
//   PTENGINE_THROW_ON_CREATE=1   store the object, then throw from CreatePlumoInstance
//   PTENGINE_MIDI_OUT_FROM_IDLE=1  send a note-on through MidiOut from Idle
//   PTENGINE_OVERSIZED_STATE=1   save the state at stream position 2^31 - 1
//   PTENGINE_RENDER_STALL_MS=<n> take n ms over every Render (an engine stuck in a block)
//   PTENGINE_STATE_STALL_MS=<n>  take n ms over every TransferState
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <chrono>

#include "band_limited_wave.h"
#include "lumbra/bridge/engine_interface.h"
#include "voice.h"

namespace {

using sample_engine::kProgramCount;
using sample_engine::Voice;

constexpr int kChannels = 16;
constexpr int kVoices = 8;
constexpr int kOutputs = 32;
constexpr const char* kProgramNames[kProgramCount] = {"Sine Lead", "Square Lead", "Saw Brass", "Drawbar Organ",
                                                      "Pluck",     "FM Bell",     "Soft Pad",  "Sub Bass"};
constexpr uint8_t kStateVersion = 1;

struct Channel {
    Voice voices[kVoices];
    float volume = 100.0f / 127.0f;  // controller 7
    float heardVolume = volume;      // gliding toward it, so that a change does not click
};

// How much of the way to a new volume the channel goes each sample: most of it in about 5 ms.
float volumeGlide(double sampleRate) { return static_cast<float>(1.0 - std::exp(-1.0 / (0.0015 * sampleRate))); }

struct SampleEngine {
    EngineInstance instance;  // first: the bridge sees this
    HostInstance* host = nullptr;
    Channel channels[kChannels];
    float** outputs = nullptr;
    int position = 0;
    int blockFrames = 0;
    double sampleRate = 44100.0;
    bool echo = false;
    bool throwOnRender = false;
    bool refuseOutputs = false;
    bool midiOutFromIdle = false;
    bool throwOnIdle = false;
    bool oversizedState = false;
    int32_t programCount = kProgramCount;
    int renderStallMs = 0;
    int stateStallMs = 0;
    FILE* log = nullptr;

    void trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

void SampleEngine::trace(const char* format, ...) {
    if (!log) return;
    va_list args;
    va_start(args, format);
    // one line at a time: the bridge calls from the audio thread and a state
    // request's thread at once, and their lines must not interleave
    flockfile(log);
    std::vfprintf(log, format, args);
    std::fputc('\n', log);
    std::fflush(log);
    funlockfile(log);
    va_end(args);
}

SampleEngine* self(EngineInstance* e) { return reinterpret_cast<SampleEngine*>(e); }

// A host may drop an engine object without releasing it (after an error);
// whatever is still alive when the library is unloaded is freed then.
struct LiveEngines {
    std::mutex lock;
    std::set<SampleEngine*> engines;
    ~LiveEngines() {
        for (SampleEngine* e : engines) {
            if (e->log) std::fclose(e->log);
            delete e;
        }
    }
};
LiveEngines& liveEngines() {
    static LiveEngines live;
    return live;
}

void renderChannel(SampleEngine& engine, int c, int frames) {
    Channel& ch = engine.channels[c];
    const int program = engine.instance.ChannelPrograms[c] % kProgramCount;
    float* left = engine.outputs[2 * c] + engine.position;
    float* right = engine.outputs[2 * c + 1] + engine.position;
    std::memset(left, 0, sizeof(float) * frames);
    std::memset(right, 0, sizeof(float) * frames);
    const float pan = 0.5f + 0.3f * std::sin(static_cast<float>(c));
    bool sounding = false;
    for (Voice& v : ch.voices) {
        if (!v.sounding()) continue;
        sounding = true;
        v.render(program, engine.sampleRate, left, right, frames, 0.25f * (1.0f - pan), 0.25f * pan);
    }
    if (!sounding || ch.heardVolume == ch.volume) {
        ch.heardVolume = ch.volume;
        for (int n = 0; n < frames; ++n) {
            left[n] *= ch.volume;
            right[n] *= ch.volume;
        }
        return;
    }
    const float glide = volumeGlide(engine.sampleRate);
    float heard = ch.heardVolume;
    for (int n = 0; n < frames; ++n) {
        heard += (ch.volume - heard) * glide;
        left[n] *= heard;
        right[n] *= heard;
    }
    // close enough to be the volume itself: the glide ends
    ch.heardVolume = std::fabs(heard - ch.volume) < 1e-5f ? ch.volume : heard;
}

void echoOut(SampleEngine& engine, uint32_t data) {
    if (engine.echo && engine.host) engine.host->ops->MidiOut(engine.host, data, engine.position);
}

void noteOn(SampleEngine& engine, int c, int note, int velocity, uint32_t data) {
    Channel& ch = engine.channels[c];
    // the key's own voice if it still sounds, else a free one, else the quietest
    Voice* chosen = nullptr;
    for (Voice& v : ch.voices)
        if (v.noteNumber() == note || (!chosen && !v.sounding())) chosen = &v;
    if (!chosen) {
        chosen = &ch.voices[0];
        for (Voice& v : ch.voices)
            if (v.loudness() < chosen->loudness()) chosen = &v;
    }
    chosen->start(note, static_cast<float>(velocity) / 127.0f);
    echoOut(engine, data);
}

void noteOff(SampleEngine& engine, int c, int note, uint32_t data) {
    for (Voice& v : engine.channels[c].voices)
        if (v.noteNumber() == note) v.release();
    echoOut(engine, data);
}

// ---- the operations ----

void opRelease(EngineInstance* e) {
    SampleEngine* engine = self(e);
    engine->trace("Release");
    {
        std::lock_guard<std::mutex> guard(liveEngines().lock);
        liveEngines().engines.erase(engine);
    }
    if (engine->log) std::fclose(engine->log);
    delete engine;
}

int32_t opControl(EngineInstance* e, int32_t code, int32_t, int32_t value) {
    SampleEngine& engine = *self(e);
    engine.trace("Control %d %d", code, value);
    switch (code) {
        case ENGINE_CONTROL_SAMPLE_RATE:
            if (value > 0) engine.sampleRate = value;
            return 0;
        case ENGINE_CONTROL_PROGRAM_COUNT: return engine.programCount;
        case ENGINE_CONTROL_OUTPUT_PAIRS: return engine.refuseOutputs ? 0 : value;
        default: return 0;
    }
}

void opIdle(EngineInstance* e) {
    SampleEngine& engine = *self(e);
    if (engine.midiOutFromIdle && engine.host) engine.host->ops->MidiOut(engine.host, 0x7F3C90u, 0);
    if (engine.throwOnIdle) throw std::runtime_error("idle failed on purpose");
}

void opCommand(EngineInstance* e, int32_t code) {
    SampleEngine& engine = *self(e);
    engine.trace("Command %d", code);
    if (code == ENGINE_COMMAND_SHOW) engine.echo = !engine.echo;
}

void opTransferState(EngineInstance* e, EngineStream* stream, int32_t saving) {
    SampleEngine& engine = *self(e);
    engine.trace("TransferState %d", saving);
    if (engine.stateStallMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(engine.stateStallMs));
    uint8_t state[4 + 1 + 2 * kChannels + 1];
    if (saving) {
        std::memcpy(state, "SMPE", 4);
        state[4] = kStateVersion;
        for (int c = 0; c < kChannels; ++c) {
            state[5 + 2 * c] = e->ChannelPrograms[c];
            state[6 + 2 * c] = static_cast<uint8_t>(std::lround(engine.channels[c].volume * 127.0f));
        }
        state[sizeof state - 1] = engine.echo ? 1 : 0;
        uint32_t done = 0;
        if (engine.oversizedState) {
            const int32_t seek = stream->ops->Seek(stream, 0x7FFFFFFF, 0, nullptr);
            const int32_t write = stream->ops->Write(stream, state, sizeof state, &done);
            engine.trace("OversizedState seek=%08x write=%08x done=%u", static_cast<unsigned>(seek),
                         static_cast<unsigned>(write), done);
            return;
        }
        stream->ops->Write(stream, state, sizeof state, &done);
        return;
    }
    uint32_t done = 0;
    if (stream->ops->Read(stream, state, sizeof state, &done) != 0 || done != sizeof state ||
        std::memcmp(state, "SMPE", 4) != 0 || state[4] != kStateVersion)
        return;  // not our state: keep the current one
    for (int c = 0; c < kChannels; ++c) {
        e->ChannelPrograms[c] = static_cast<uint8_t>(state[5 + 2 * c] % kProgramCount);
        engine.channels[c].volume = engine.channels[c].heardVolume = std::min<uint8_t>(state[6 + 2 * c], 127) / 127.0f;
    }
    engine.echo = state[sizeof state - 1] != 0;
    if (engine.host) engine.host->ops->Notify(engine.host, HOST_NOTIFY_PROGRAM_NAMES, 0, 0);
}

void opGetName(EngineInstance* e, int32_t, int32_t index, int32_t, char* buffer) {
    if (index >= 0 && index < kProgramCount)
        std::snprintf(buffer, 257, "%s", kProgramNames[index]);
    else if (index >= 0 && index < self(e)->programCount)
        std::snprintf(buffer, 257, "Program %d", index + 1);
    else
        buffer[0] = 0;
}

void opMidiIn(EngineInstance* e, uint32_t data) {
    SampleEngine& engine = *self(e);
    engine.trace("MidiIn %06x", data & 0xFFFFFF);
    const int status = data & 0xF0, c = data & 0x0F;
    const int d1 = (data >> 8) & 0x7F, d2 = (data >> 16) & 0x7F;
    if (status == 0x90 && d2 > 0)
        noteOn(engine, c, d1, d2, data);
    else if (status == 0x80 || status == 0x90)
        noteOff(engine, c, d1, data);
    else if (status == 0xC0) {
        e->ChannelPrograms[c] = static_cast<uint8_t>(d1 % kProgramCount);
        if (engine.host) engine.host->ops->Notify(engine.host, HOST_NOTIFY_PROGRAM_NAMES, 0, 0);
    } else if (status == 0xB0 && d1 == 7) {
        engine.channels[c].volume = d2 / 127.0f;
    } else if (status == 0xB0 && d1 == 123) {
        for (Voice& v : engine.channels[c].voices) v.release();
    }
}

void opTransport(EngineInstance* e, int32_t code) { self(e)->trace("Transport %d", code); }

void opSyncPosition(EngineInstance* e, double position, int32_t mode, int32_t flag) {
    self(e)->trace("SyncPosition %g %d %d", position, mode, flag);
}

void opSetTempo(EngineInstance* e, float bpm) { self(e)->trace("SetTempo %g", bpm); }

void opRender(EngineInstance* e, int32_t frames) {
    SampleEngine& engine = *self(e);
    engine.trace("Render %d", frames);
    if (engine.throwOnRender) throw std::runtime_error("render failed on purpose");
    if (engine.renderStallMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(engine.renderStallMs));
    if (!engine.outputs || frames <= 0 || engine.position + frames > engine.blockFrames) return;
    for (int c = 0; c < kChannels; ++c) renderChannel(engine, c, frames);
    engine.position += frames;
}

void opBeginBlock(EngineInstance* e, float** outputs, double nanoSeconds, int32_t frames, int32_t timeValid) {
    SampleEngine& engine = *self(e);
    engine.trace("BeginBlock %d %d", frames, timeValid);
    engine.outputs = outputs;
    engine.position = 0;
    engine.blockFrames = frames;
}

void opEndBlock(EngineInstance* e) {
    SampleEngine& engine = *self(e);
    engine.trace("EndBlock");
    engine.outputs = nullptr;
}

constexpr EngineOps kOps = {opRelease,  opControl, opIdle,      opCommand,      nullptr,    opTransferState,
                            nullptr,    nullptr,   opGetName,   opMidiIn,       opTransport, opSyncPosition,
                            opSetTempo, opRender,  opBeginBlock, opEndBlock};

bool switchOn(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t CreatePlumoInstance(HostInstance* host,
                                                                              EngineInstance** engineOut) {
    auto* engine = new (std::nothrow) SampleEngine();
    if (!engine) return 0;
    sample_engine::sawWave();  // the wave tables are built here, not on the audio thread
    sample_engine::squareWave();
    engine->instance.ops = &kOps;
    engine->host = host;
    engine->throwOnRender = switchOn("PTENGINE_THROW_ON_RENDER");
    engine->refuseOutputs = switchOn("PTENGINE_REFUSE_OUTPUTS");
    engine->midiOutFromIdle = switchOn("PTENGINE_MIDI_OUT_FROM_IDLE");
    engine->throwOnIdle = switchOn("PTENGINE_THROW_ON_IDLE");
    engine->oversizedState = switchOn("PTENGINE_OVERSIZED_STATE");
    if (const char* count = std::getenv("PTENGINE_PROGRAM_COUNT")) engine->programCount = std::atoi(count);
    if (const char* ms = std::getenv("PTENGINE_RENDER_STALL_MS")) engine->renderStallMs = std::atoi(ms);
    if (const char* ms = std::getenv("PTENGINE_STATE_STALL_MS")) engine->stateStallMs = std::atoi(ms);
    if (const char* path = std::getenv("PTENGINE_LOG"); path && *path) engine->log = std::fopen(path, "a");
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&CreatePlumoInstance), &self);
    engine->trace("Create %s window=0x%" PRIxPTR " title=%s", self.dli_fname ? self.dli_fname : "?",
                  host ? host->AppWindow : uintptr_t(0), host && host->Title ? host->Title : "");
    {
        std::lock_guard<std::mutex> guard(liveEngines().lock);
        liveEngines().engines.insert(engine);
    }
    *engineOut = &engine->instance;
    if (switchOn("PTENGINE_THROW_ON_CREATE")) throw std::runtime_error("creation failed on purpose");
    return 1;
}
