// The guitar instrument as an LV2 plug-in: a thin shell over the same
// instrument object as the VST 2 plug-in. The shell gives the object a host
// callback of its own (lv2shell::InstrumentHost), turns the host's control
// ports into setParameter, its atom events into processEvents and
// time information, and runs processReplacing on stretches of the block.
// The state extension keeps what a VST 2 host keeps of the instrument: the
// current program and the whole bank.
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cmath>
#include <cstring>

#include "lv2/block_events.h"
#include "lv2/input_sequence.h"
#include "lv2/instrument_host.h"
#include "lv2/lv2_uris.h"
#include "lv2/plugin_entry.h"
#include "lv2_ports.h"
#include "zorvek/shell/guitar_synth.h"

namespace zorvek::lv2 {

namespace {

constexpr int32_t kDefaultBlockLength = 4096;
constexpr size_t kBankBytes = sizeof(ProgramRecord) * kProgramCount;
constexpr size_t kTakenPortsBytes = 4 * kParameterCount;

// Bytes of the bank in the VST 2 order, little-endian whatever the machine.
void putFloat(unsigned char* to, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) to[i] = static_cast<unsigned char>(bits >> (8 * i));
}
float getFloat(const unsigned char* from) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(from[i]) << (8 * i);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

class GuitarPlugin {
public:
    static constexpr const char* kUri = kPluginUri;
    static constexpr bool kHasWorker = false;
    static bool takesRate(double rate) { return BlockDriver::takesRate(static_cast<float>(rate)); }

    // Instantiation thread.
    GuitarPlugin(double rate, LV2_URID_Map* map, const LV2_Feature* const* features)
        : uris(map),
          programKey(map->map(map->handle, kProgramStateUri)),
          bankKey(map->map(map->handle, kBankStateUri)),
          takenPortsKey(map->map(map->handle, kTakenPortsStateUri)) {
        forgetTakenPorts();
        const int32_t blockLength = lv2shell::maxBlockLength(features, uris, kDefaultBlockLength);
        host.setSampleRate(rate);
        host.setMaxBlockLength(blockLength);
        synth.setSampleRate(static_cast<float>(rate));
        synth.setBlockSize(blockLength);
        host.attach(synth.getAeffect());
    }

    bool ready() const { return synth.hasBank() && synth.hasEngineMemory(); }

    // Instantiation thread (connect also from the audio thread between runs).
    void connect(uint32_t port, void* data) {
        if (port < kEventsPort)
            controlPorts[port] = static_cast<const float*>(data);
        else if (port == kEventsPort)
            eventsPort = static_cast<const LV2_Atom_Sequence*>(data);
        else if (port == kLeftPort)
            outputs[0] = static_cast<float*>(data);
        else if (port == kRightPort)
            outputs[1] = static_cast<float*>(data);
    }
    void activate() { synth.resume(); }
    void deactivate() { synth.suspend(); }

    // Audio thread: nothing here allocates, locks or waits.
    void run(uint32_t frames) {
        takeControlPorts();
        lv2shell::playInput(
            eventsPort, frames, uris, events, host.transport(),
            [this](int64_t from, int64_t to) { renderStretch(from, to); }, [](const LV2_Atom*) {});
    }

    // The thread of the host's save, which may run beside run(): reads the
    // bank without selecting any program.
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle) {
        const int32_t program = synth.getProgram();
        unsigned char bank[kBankBytes] = {};
        for (int p = 0; p < kProgramCount; ++p) {
            unsigned char* record = bank + p * sizeof(ProgramRecord);
            char name[kProgramNameSize] = {};
            synth.getProgramNameIndexed(0, p, name);
            std::memcpy(record, name, kProgramNameSize);
            for (int i = 0; i < kParameterCount; ++i)
                putFloat(record + kProgramNameSize + 4 * i, synth.programValue(p, i));
        }
        unsigned char taken[kTakenPortsBytes] = {};
        for (int i = 0; i < kParameterCount; ++i) putFloat(taken + 4 * i, lastPortValue[i].load(std::memory_order_relaxed));
        const uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        LV2_State_Status status = store(handle, programKey, &program, sizeof program, uris.atomInt, flags);
        if (status == LV2_STATE_SUCCESS) status = store(handle, bankKey, bank, sizeof bank, uris.atomChunk, flags);
        if (status == LV2_STATE_SUCCESS) status = store(handle, takenPortsKey, taken, sizeof taken, uris.atomChunk, flags);
        return status;
    }

    // Instantiation thread (never beside run()): the bank program by program,
    // as a VST 2 host restores one, then the current program. A state without
    // the instrument's keys (a preset of port values only) changes nothing.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
        size_t size = 0;
        uint32_t type = 0;
        uint32_t flags = 0;
        const void* bank = retrieve(handle, bankKey, &size, &type, &flags);
        const bool bankFits = bank && type == uris.atomChunk && size == kBankBytes;
        const void* program = retrieve(handle, programKey, &size, &type, &flags);
        const bool programFits = program && type == uris.atomInt && size == sizeof(int32_t);
        if (!bankFits && !programFits) return bank || program ? LV2_STATE_ERR_BAD_TYPE : LV2_STATE_SUCCESS;
        if (bankFits) {
            const auto* bytes = static_cast<const unsigned char*>(bank);
            for (int p = 0; p < kProgramCount; ++p) {
                const unsigned char* record = bytes + p * sizeof(ProgramRecord);
                char name[kProgramNameSize] = {};
                std::memcpy(name, record, kProgramNameSize - 1);  // the terminator stays
                synth.setProgram(p);
                synth.setProgramName(name);
                for (int i = 0; i < kParameterCount; ++i)
                    synth.setParameter(i, getFloat(record + kProgramNameSize + 4 * i));
            }
        }
        const int32_t current = programFits ? *static_cast<const int32_t*>(program) : 0;
        synth.setProgram(current >= 0 && current < kProgramCount ? current : 0);
        // From the next run on, a port the host holds at another value than
        // the one taken before the save sets its parameter again.
        const void* taken = retrieve(handle, takenPortsKey, &size, &type, &flags);
        if (taken && type == uris.atomChunk && size == kTakenPortsBytes) {
            const auto* bytes = static_cast<const unsigned char*>(taken);
            for (int i = 0; i < kParameterCount; ++i) lastPortValue[i].store(getFloat(bytes + 4 * i), std::memory_order_relaxed);
        } else {
            forgetTakenPorts();
        }
        return LV2_STATE_SUCCESS;
    }

private:
    // A control port that moved since the last run sets its parameter, as a
    // host's automation does through setParameter.
    void takeControlPorts() {
        for (int i = 0; i < kParameterCount; ++i) {
            if (!controlPorts[i]) continue;
            const float value = *controlPorts[i];
            if (value == lastPortValue[i].load(std::memory_order_relaxed)) continue;
            lastPortValue[i].store(value, std::memory_order_relaxed);
            synth.setParameter(i, value);
        }
    }
    // Every port is taken at the next run, whatever it holds.
    void forgetTakenPorts() {
        for (auto& v : lastPortValue) v.store(std::nanf(""), std::memory_order_relaxed);
    }

    void renderStretch(int64_t from, int64_t to) {
        if (to <= from) return;
        if (!events.empty()) synth.processEvents(events.events());
        events.clear();
        float* stretch[2] = {outputs[0] + from, outputs[1] + from};
        synth.processReplacing(nullptr, stretch, static_cast<int32_t>(to - from));
        host.transport().advance(to - from);
    }

    lv2shell::Uris uris;
    LV2_URID programKey;
    LV2_URID bankKey;
    LV2_URID takenPortsKey;
    lv2shell::InstrumentHost host;
    GuitarSynth synth{&lv2shell::InstrumentHost::callback};
    lv2shell::BlockEvents events;
    const float* controlPorts[kParameterCount] = {};
    // Written by run(), read by a save beside it.
    std::atomic<float> lastPortValue[kParameterCount];
    const LV2_Atom_Sequence* eventsPort = nullptr;
    float* outputs[2] = {nullptr, nullptr};
};

}  // namespace zorvek::lv2

// The library's entry: hosts call it on any thread, for index 0 upwards.
extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return lv2shell::PluginEntry<zorvek::lv2::GuitarPlugin>::descriptor(index);
}
