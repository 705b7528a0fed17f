// The bridge instrument as an LV2 plug-in: a thin shell over the same bridge
// object (TTestPlug) as the VST 2 plug-in, given a host callback of the
// shell's own. Atom MIDI goes to processEvents, time:Position becomes the
// time information, the engine's MIDI comes back on the MIDI output, state is
// the VST 2 chunk, and what must not run on the audio thread (the engine's
// idle time, the show command) runs in the host's worker.
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "lumbra/bridge/bridge_plugin.h"
#include "lv2/block_events.h"
#include "lv2/input_sequence.h"
#include "lv2/instrument_host.h"
#include "lv2/lv2_uris.h"
#include "lv2/output_sequence.h"
#include "lv2/plugin_entry.h"
#include "lv2_ports.h"

namespace lumbra::lv2 {

namespace {

constexpr int32_t kDefaultBlockLength = 4096;
// How often the engine gets idle time, as a VST 2 host's effIdle gives it.
constexpr double kIdleCallsPerSecond = 30.0;

// The worker's jobs and answers: one byte each.
enum Job : uint8_t { kIdleJob = 1, kShowJob = 2 };
enum Answer : uint8_t { kIdleDone = 1, kEngineMissing = 2 };

// The bytes of a MIDI message by its status, as a VST 2 event holds at most three.
uint32_t messageLength(uint8_t status) {
    if (status < 0x80) return 0;
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0)) return 3;
    if (status < 0xE0) return 2;
    if (status == 0xF1 || status == 0xF3) return 2;
    if (status == 0xF2) return 3;
    if (status == 0xF0 || status == 0xF7) return 0;  // system exclusive has no place in four bytes
    return 1;
}

}  // namespace

// The bridge as the LV2 shell holds it. In this shell every path to the base
// layer's shared state is already one after the other: the block's events
// come from run() itself, a state request holds the bridge lock that run()
// only tries, and deactivation never meets run(). The base lock would only
// add a lock to run(), so it is left out. The editor is the user interface's
// own (a library of its own in LV2): none here.
class ShellBridge final : public TTestPlug {
public:
    explicit ShellBridge(vst::HostCallback callback) : TTestPlug(callback) {}
    void Lock() override {}
    void Unlock() override {}
    vst::AEffEditor* CreateEditor() override { return nullptr; }
};

class BridgePlugin final : public lv2shell::MidiSink {
public:
    static constexpr const char* kUri = kPluginUri;
    static constexpr bool kHasWorker = true;
    static bool takesRate(double rate) { return rate > 0.0; }

    // Instantiation thread: links the engine as the VST 2 plug-in does.
    BridgePlugin(double rate, LV2_URID_Map* map, const LV2_Feature* const* features)
        : uris(map),
          chunkKey(map->map(map->handle, kChunkStateUri)),
          timeOffsetKey(map->map(map->handle, kTimeOffsetUri)),
          showEngineType(map->map(map->handle, kShowEngineUri)),
          engineMissingType(map->map(map->handle, kEngineMissingUri)),
          engineFailedType(map->map(map->handle, kEngineFailedUri)),
          worker(static_cast<const LV2_Worker_Schedule*>(lv2shell::findFeature(features, LV2_WORKER__schedule))),
          framesPerIdle(rate / kIdleCallsPerSecond) {
        const int32_t blockLength = lv2shell::maxBlockLength(features, uris, kDefaultBlockLength);
        host.setSampleRate(rate);
        host.setMaxBlockLength(blockLength);
        host.setMidiSink(this);
        midiOutput.init(map);
        notify.init(map);
        bridge.reset(new (std::nothrow) ShellBridge(&lv2shell::InstrumentHost::callback));
        if (!bridge) return;
        bridge->completeConstruction();
        if (!bridge->Created()) return;
        host.attach(bridge->getAeffect());
        bridge->setBlockSizeAndSampleRate(blockLength, static_cast<float>(rate));
        hadEngine = bridge->engineInstance() != nullptr;
    }

    bool ready() const { return bridge && bridge->Created(); }

    void connect(uint32_t port, void* data) {
        if (port == kControlPort)
            controlPort = static_cast<const LV2_Atom_Sequence*>(data);
        else if (port == kMidiOutPort)
            midiOutput.connect(data);
        else if (port == kNotifyPort)
            notify.connect(data);
        else if (port >= kFirstAudioPort && port < kPortCount)
            outputs[port - kFirstAudioPort] = static_cast<float*>(data);
    }
    void activate() { bridge->resume(); }
    void deactivate() { bridge->suspend(); }

    // Audio thread: nothing here allocates or waits; the bridge lock is only
    // tried (a stretch that finds it held by a state save stays silent).
    void run(uint32_t frames) {
        midiOutput.begin();
        notify.begin();
        lv2shell::playInput(
            controlPort, frames, uris, events, host.transport(),
            [this](int64_t from, int64_t to) { renderStretch(from, to); },
            [this](const LV2_Atom* atom) { message(atom); });
        notifyEditor(frames);
        scheduleIdle(frames);
        midiOutput.end();
        notify.end();
    }

    // The audio thread, inside processReplacing: MIDI that the engine sent in this stretch.
    void midiOut(const vst::VstMidiEvent& event) override {
        const auto* bytes = reinterpret_cast<const uint8_t*>(event.midiData);
        const uint32_t length = messageLength(bytes[0]);
        // a sequence runs forward: an event placed before the last one goes at the last one's time
        const int64_t within = std::clamp<int64_t>(event.deltaFrames, 0, std::max<int64_t>(stretchLength - 1, 0));
        if (length == 0 || !midiOutput.event(stretchStart + within)) return;
        if (!lv2_atom_forge_atom(&midiOutput.atoms(), length, uris.midiEvent)) return;
        lv2_atom_forge_write(&midiOutput.atoms(), bytes, length);
    }

    // The worker's thread: the engine's idle time and the show command. What
    // the engine throws there ends here, as the VST 2 dispatcher ends it: the
    // request did nothing, and the host lives on.
    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle, uint32_t size,
                           const void* data) {
        if (size != 1) return LV2_WORKER_ERR_UNKNOWN;
        const uint8_t job = *static_cast<const uint8_t*>(data);
        uint8_t answer = 0;
        if (job == kIdleJob) {
            try {
                bridge->engineIdle();
            } catch (...) {
            }
            answer = kIdleDone;
        } else if (job == kShowJob) {
            bool shown = false;
            try {
                shown = bridge->showEngine();
            } catch (...) {
                shown = true;  // there is an engine; its command failed
            }
            if (shown) return LV2_WORKER_SUCCESS;
            answer = kEngineMissing;
        } else {
            return LV2_WORKER_ERR_UNKNOWN;
        }
        return respond(handle, sizeof answer, &answer);
    }
    // Audio thread, between runs: what the worker answered.
    LV2_Worker_Status workResponse(uint32_t size, const void* data) {
        if (size != 1) return LV2_WORKER_ERR_UNKNOWN;
        const uint8_t answer = *static_cast<const uint8_t*>(data);
        if (answer == kIdleDone) idlePending = false;
        if (answer == kEngineMissing) engineMissingPending = true;
        return LV2_WORKER_SUCCESS;
    }

    // The thread of the host's save, which may run beside run(): the chunk,
    // built with the bridge lock held (a block that meets it is left silent).
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle) {
        void* data = nullptr;
        const int32_t size = bridge->getChunk(&data, false);
        if (size <= 0 || !data) return LV2_STATE_ERR_UNKNOWN;
        return store(handle, chunkKey, data, static_cast<size_t>(size), uris.atomChunk,
                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    }
    // Instantiation thread (never beside run()): the chunk, as the VST 2
    // plug-in loads one; the editor hears of the time offset at the next run.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
        size_t size = 0;
        uint32_t type = 0;
        uint32_t flags = 0;
        const void* data = retrieve(handle, chunkKey, &size, &type, &flags);
        if (!data) return LV2_STATE_SUCCESS;
        if (type != uris.atomChunk || size > static_cast<size_t>(INT32_MAX)) return LV2_STATE_ERR_BAD_TYPE;
        std::vector<uint8_t> chunk(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        bridge->setChunk(chunk.data(), static_cast<int32_t>(chunk.size()), false);
        return LV2_STATE_SUCCESS;
    }

private:
    // A message from the editor or the host: the time offset set or asked
    // for, or the show command.
    void message(const LV2_Atom* atom) {
        if (atom->type != uris.atomObject && atom->type != uris.atomBlank) return;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
        if (object->body.otype == showEngineType) {
            const uint8_t job = kShowJob;
            if (worker) worker->schedule_work(worker->handle, sizeof job, &job);
            return;
        }
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(object, uris.patchProperty, &property, uris.patchValue, &value, 0);
        const bool aboutOffset = property && property->type == uris.atomUrid &&
                                 reinterpret_cast<const LV2_Atom_URID*>(property)->body == timeOffsetKey;
        if (object->body.otype == uris.patchGet && (!property || aboutOffset)) {
            offsetAsked = true;
        } else if (object->body.otype == uris.patchSet && aboutOffset && value && value->type == uris.atomInt) {
            const int32_t offset = reinterpret_cast<const LV2_Atom_Int*>(value)->body;
            bridge->setTimeOffset(std::clamp(offset, kLowestTimeOffset, kHighestTimeOffset));
        }
    }

    void renderStretch(int64_t from, int64_t to) {
        if (to <= from) return;
        if (!events.empty()) bridge->processEvents(events.events());
        float* stretch[kAudioPortCount];
        for (uint32_t c = 0; c < kAudioPortCount; ++c) stretch[c] = outputs[c] + from;
        stretchStart = from;
        stretchLength = to - from;
        const auto length = static_cast<int32_t>(to - from);
        if (bridge->tryProcessReplacing(nullptr, stretch, length)) {
            events.clear();
        } else {
            // a state save holds the bridge: this stretch stays silent, and its
            // events (a note-off among them) wait for the next one instead of being lost
            for (float* out : stretch) std::fill(out, out + length, 0.0f);
            events.moveToStart();
        }
        host.transport().advance(length);
    }

    // The editor hears of a time offset that changed (or was asked for) and of
    // what went wrong with the engine.
    void notifyEditor(uint32_t frames) {
        const int64_t at = frames > 0 ? frames - 1 : 0;
        LV2_Atom_Forge& forge = notify.atoms();
        LV2_Atom_Forge_Frame object;
        const int32_t offset = bridge->timeOffset();
        if ((offset != notifiedOffset || offsetAsked) && notify.event(at) &&
            lv2_atom_forge_object(&forge, &object, 0, uris.patchSet)) {
            lv2_atom_forge_key(&forge, uris.patchProperty);
            lv2_atom_forge_urid(&forge, timeOffsetKey);
            lv2_atom_forge_key(&forge, uris.patchValue);
            lv2_atom_forge_int(&forge, offset);
            lv2_atom_forge_pop(&forge, &object);
            notifiedOffset = offset;
            offsetAsked = false;
        }
        if (engineMissingPending && notify.event(at) && lv2_atom_forge_object(&forge, &object, 0, engineMissingType)) {
            lv2_atom_forge_pop(&forge, &object);
            engineMissingPending = false;
        }
        const bool failed = hadEngine && !bridge->engineInstance();
        if (failed && !failureTold && notify.event(at) && lv2_atom_forge_object(&forge, &object, 0, engineFailedType)) {
            lv2_atom_forge_pop(&forge, &object);
            failureTold = true;
        }
    }

    void scheduleIdle(uint32_t frames) {
        framesSinceIdle += frames;
        if (!worker || idlePending || framesSinceIdle < framesPerIdle) return;
        const uint8_t job = kIdleJob;
        if (worker->schedule_work(worker->handle, sizeof job, &job) == LV2_WORKER_SUCCESS) idlePending = true;
        framesSinceIdle = 0;
    }

    lv2shell::Uris uris;
    LV2_URID chunkKey;
    LV2_URID timeOffsetKey;
    LV2_URID showEngineType;
    LV2_URID engineMissingType;
    LV2_URID engineFailedType;
    const LV2_Worker_Schedule* worker;
    double framesPerIdle;
    double framesSinceIdle = 0.0;
    bool idlePending = false;
    bool engineMissingPending = false;
    bool hadEngine = false;
    bool failureTold = false;
    bool offsetAsked = false;
    int32_t notifiedOffset = INT32_MIN;
    lv2shell::InstrumentHost host;
    std::unique_ptr<ShellBridge> bridge;
    lv2shell::BlockEvents events;
    const LV2_Atom_Sequence* controlPort = nullptr;
    lv2shell::OutputSequence midiOutput;
    lv2shell::OutputSequence notify;
    float* outputs[kAudioPortCount] = {};
    int64_t stretchStart = 0;
    int64_t stretchLength = 0;
};

}  // namespace lumbra::lv2

// The library's entry: hosts call it on any thread, for index 0 upwards.
extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return lv2shell::PluginEntry<lumbra::lv2::BridgePlugin>::descriptor(index);
}
