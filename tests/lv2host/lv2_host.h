// A small LV2 host for black-box tests, on lilv: finds a plug-in in the
// build's bundles, instantiates it with the features our plug-ins use (URID
// map and unmap, options, a worker run in the host's own thread after each
// cycle), connects every port, sends MIDI, time:Position and other atom
// events, runs cycles, and loads presets and states. All on the test's thread.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lv2host {

// Where the build puts the bundles (zorvek.lv2, lumbra.lv2).
std::string bundleRoot();

// The host's URID map, shared by every host object of the test process.
LV2_URID_Map* uridMap();
LV2_URID_Unmap* uridUnmap();
LV2_URID urid(const std::string& uri);

// An atom event that a plug-in wrote to an output port.
struct OutputEvent {
    int64_t frame;
    uint32_t type;
    std::vector<uint8_t> body;

    // The event as an atom again: its header, then its body.
    std::vector<uint8_t> atom() const;
};

class Lv2Host {
public:
    // Loads every bundle on LV2_PATH (set to the build's bundles and the
    // system's LV2 bundles) and looks the plug-in up.
    explicit Lv2Host(const std::string& pluginUri);
    ~Lv2Host();
    Lv2Host(const Lv2Host&) = delete;
    Lv2Host& operator=(const Lv2Host&) = delete;

    bool found() const { return plugin != nullptr; }
    const LilvPlugin* lilvPlugin() const { return plugin; }
    LilvWorld* lilvWorld() const { return world; }
    bool instantiate(double sampleRate, int32_t maxBlockLength);
    LilvInstance* instance() const { return lilvInstance; }
    void close();

    uint32_t portCount() const { return static_cast<uint32_t>(ports.size()); }
    uint32_t portIndex(const std::string& symbol) const;
    // Control input ports hold the value they are set to; they start at their defaults.
    void setControl(const std::string& symbol, float value);
    float control(const std::string& symbol) const;
    const std::vector<float>& audioOutput(uint32_t index) const;  // by number among the audio outputs
    uint32_t audioOutputCount() const { return static_cast<uint32_t>(audioOutputs.size()); }

    // Events for the next cycle, at a frame of it, on the first atom input port.
    void sendMidi(int64_t frame, std::vector<uint8_t> bytes);
    // A time:Position with tempo, speed and position in beats (of a quarter note, 4/4).
    void sendPosition(int64_t frame, double beatsPerMinute, double speed, double beat);
    // Any atom, written by `write` into the forge at the frame.
    void sendAtom(int64_t frame, const std::function<void(LV2_Atom_Forge&)>& write);

    void activate();
    // One cycle of `frames` samples; afterwards the outputs hold it and the
    // worker's jobs have run.
    void run(uint32_t frames);
    // The same in three steps, for a test that watches the plug-in's run()
    // alone: the events go into the input port, run(), then the outputs are
    // read and the worker's jobs run.
    void prepareCycle();
    void runCycle(uint32_t frames) { lilv_instance_run(lilvInstance, frames); }
    void finishCycle();
    // What the plug-in wrote to its atom outputs in the last cycle.
    const std::vector<OutputEvent>& outputEvents() const { return lastOutputEvents; }

    // The presets that the plug-in's bundle lists: URI and label.
    std::vector<std::pair<std::string, std::string>> presets() const;
    // Applies a preset or a saved state: its port values and its state.
    bool applyState(const LilvState* state);
    bool applyPreset(const std::string& uri);
    // The instance's state as lilv saves it (ports and the state extension).
    LilvState* saveState();

    LV2_Atom_Forge& forge() { return eventForge; }
    // How many jobs the plug-in gave its worker.
    long workCount() const { return jobsDone; }

private:
    struct Port {
        std::string symbol;
        bool input = false;
        bool control = false;
        bool audio = false;
        bool atom = false;
        float value = 0.0f;
        std::vector<float> audioBuffer;
        std::vector<uint8_t> atomBuffer;
    };
    static LV2_Worker_Status scheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data);
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data);
    void collectOutputEvents();
    void runWorker();

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* lilvInstance = nullptr;
    std::vector<Port> ports;
    std::vector<uint32_t> audioOutputs;
    int32_t blockLength = 0;
    int32_t atomCapacity = 65536;
    double rate = 44100.0;
    std::vector<LV2_Options_Option> options;
    LV2_Worker_Schedule schedule{};
    std::vector<LV2_Feature> featureStore;
    std::vector<const LV2_Feature*> features;
    const LV2_Worker_Interface* worker = nullptr;
    // Jobs wait in fixed slots, as a real host's ring buffer holds them: the
    // plug-in schedules them inside run(), where nothing may allocate.
    struct Job {
        uint32_t size;
        uint8_t data[256];
    };
    std::vector<Job> jobs = std::vector<Job>(64);
    size_t jobCount = 0;
    long jobsDone = 0;
    std::deque<std::vector<uint8_t>> responses;
    struct PendingEvent {
        int64_t frame;
        std::vector<uint8_t> atom;  // header and body
    };
    std::vector<PendingEvent> pending;
    std::vector<OutputEvent> lastOutputEvents;
    LV2_Atom_Forge eventForge{};
    std::vector<uint8_t> forgeScratch;
};

}  // namespace lv2host
