/*
 * Plays the host's side of LV2 for one plug-in: lilv finds and instantiates it, and its ports are
 * connected to memory held in `ports`. Events wait in `pending` until prepareCycle() writes them
 * into an atom input; runCycle() runs the plug-in, then finishCycle() copies its output events and
 * runs the jobs it scheduled. instantiate() has to come before activate(), the cycles and any
 * access by port symbol, because it fills `ports`. The URID tables belong to the process, so ids
 * agree between host objects.
 */
#include "lv2_host.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace lv2host {

namespace {

// Held by mapUri() and unmapUri() while they use the two tables below, which must stay in step.
std::mutex mapMutex;
std::map<std::string, LV2_URID>& idsByUri() {
    static std::map<std::string, LV2_URID> ids;
    return ids;
}
// An id is an index into this list. Slot 0 is taken from the start because LV2 reserves 0 for "no
// URID".
std::vector<std::string>& urisById() {
    static std::vector<std::string> uris{""};
    return uris;
}

// A new URI gets the list's size before it is appended: the first gets 1, the next 2. Asking again
// returns the same id, as entries are never removed.
LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
    std::lock_guard<std::mutex> lock(mapMutex);
    auto& ids = idsByUri();
    auto it = ids.find(uri);
    if (it != ids.end()) return it->second;
    const auto id = static_cast<LV2_URID>(urisById().size());
    urisById().push_back(uri);
    ids[uri] = id;
    return id;
}

// An id that was never handed out gives null.
const char* unmapUri(LV2_URID_Unmap_Handle, LV2_URID id) {
    std::lock_guard<std::mutex> lock(mapMutex);
    return id < urisById().size() ? urisById()[id].c_str() : nullptr;
}

// The handles are null because the functions ignore them and use the process-wide tables.
LV2_URID_Map mapFeature{nullptr, mapUri};
LV2_URID_Unmap unmapFeature{nullptr, unmapUri};

}  // namespace

std::string bundleRoot() { return LV2_BUNDLE_ROOT; }

// The header's size counts the body alone, as LV2 defines it: a three-byte MIDI message gives 11
// bytes with a size field of 3. No padding is added.
std::vector<uint8_t> OutputEvent::atom() const {
    std::vector<uint8_t> bytes(sizeof(LV2_Atom) + body.size());
    auto* header = reinterpret_cast<LV2_Atom*>(bytes.data());
    header->size = static_cast<uint32_t>(body.size());
    header->type = type;
    std::memcpy(bytes.data() + sizeof(LV2_Atom), body.data(), body.size());
    return bytes;
}
LV2_URID_Map* uridMap() { return &mapFeature; }
LV2_URID_Unmap* uridUnmap() { return &unmapFeature; }
LV2_URID urid(const std::string& uri) { return mapUri(nullptr, uri.c_str()); }

Lv2Host::Lv2Host(const std::string& pluginUri) {
    // the build's bundles first, then the system's LV2 bundles (the plug-in classes and their labels)
    setenv("LV2_PATH", (bundleRoot() + ":/usr/lib/lv2").c_str(), 1);
    // lilv reads LV2_PATH while it loads the bundles, so the variable has to be set before this.
    world = lilv_world_new();
    lilv_world_load_all(world);
    LilvNode* uri = lilv_new_uri(world, pluginUri.c_str());
    // Null when no loaded bundle has this URI, which found() reports. The plug-in belongs to the
    // world and is not freed separately.
    plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    lilv_node_free(uri);
    lv2_atom_forge_init(&eventForge, uridMap());
}

// The instance goes first, since it was made from data that the world owns.
Lv2Host::~Lv2Host() {
    close();
    lilv_world_free(world);
}

// Does nothing without an instance, so a test may call it early and the destructor can call it
// again.
void Lv2Host::close() {
    if (!lilvInstance) return;
    lilv_instance_deactivate(lilvInstance);
    lilv_instance_free(lilvInstance);
    lilvInstance = nullptr;
}

// The plug-in calls this inside run(). The data is copied because the plug-in may reuse its buffer
// once the call returns. A job over 256 bytes, or a 65th one before the worker has run, is refused
// and nothing is stored.
LV2_Worker_Status Lv2Host::scheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data) {
    auto* host = static_cast<Lv2Host*>(handle);
    if (size > sizeof(Job::data) || host->jobCount == host->jobs.size()) return LV2_WORKER_ERR_NO_SPACE;
    Job& job = host->jobs[host->jobCount++];
    job.size = size;
    std::memcpy(job.data, data, size);
    return LV2_WORKER_SUCCESS;
}

// Called from within work(). The answer is only queued here; runWorker() delivers it after the
// jobs are done.
LV2_Worker_Status Lv2Host::respond(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data) {
    auto* host = static_cast<Lv2Host*>(handle);
    const auto* bytes = static_cast<const uint8_t*>(data);
    host->responses.emplace_back(bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

bool Lv2Host::instantiate(double sampleRate, int32_t maxBlockLength) {
    if (!plugin) return false;
    rate = sampleRate;
    // The options point at this member and at atomCapacity, so the plug-in reads the values from
    // the host object itself.
    blockLength = maxBlockLength;
    // Static because the option array keeps its address after this method returns.
    static const int32_t kMinBlock = 1;
    // The entry with key 0 and a null value ends the array.
    options = {
        {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), urid(LV2_ATOM__Int), &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), urid(LV2_ATOM__Int), &kMinBlock},
        {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__sequenceSize), sizeof(int32_t), urid(LV2_ATOM__Int), &atomCapacity},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    schedule = {this, scheduleWork};
    // The structs live in a member and `features` points into it. boundedBlockLength carries no
    // data; its presence alone is the message.
    featureStore = {{LV2_URID__map, uridMap()},
                    {LV2_URID__unmap, uridUnmap()},
                    {LV2_OPTIONS__options, options.data()},
                    {LV2_WORKER__schedule, &schedule},
                    {LV2_BUF_SIZE__boundedBlockLength, nullptr}};
    // Pointers are taken only once the store is complete, since growing it would move the structs.
    // A null ends the list, which applyState() and saveState() pass on again.
    features.clear();
    for (const LV2_Feature& f : featureStore) features.push_back(&f);
    features.push_back(nullptr);
    lilvInstance = lilv_plugin_instantiate(plugin, sampleRate, features.data());
    if (!lilvInstance) return false;
    // Null if the plug-in has no worker interface; runWorker() then returns at once.
    worker = static_cast<const LV2_Worker_Interface*>(lilv_instance_get_extension_data(lilvInstance, LV2_WORKER__interface));

    LilvNode* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
    LilvNode* controlClass = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* audioClass = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    // Sized in full before the loop: the instance receives addresses inside these elements, and a
    // later resize would move them.
    ports.assign(count, Port{});
    std::vector<float> defaults(count, 0.0f);
    // The two nulls skip the minima and maxima.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        Port& p = ports[i];
        p.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
        p.input = lilv_port_is_a(plugin, port, inputClass);
        p.control = lilv_port_is_a(plugin, port, controlClass);
        p.audio = lilv_port_is_a(plugin, port, audioClass);
        p.atom = lilv_port_is_a(plugin, port, atomClass);
        if (p.control) {
            p.value = defaults[i];
            lilv_instance_connect_port(lilvInstance, i, &p.value);
        } else if (p.audio) {
            // Room for the longest block agreed on, so a cycle must not ask for more frames. Audio
            // inputs stay silent, as nothing here writes to them.
            p.audioBuffer.assign(static_cast<size_t>(blockLength), 0.0f);
            lilv_instance_connect_port(lilvInstance, i, p.audioBuffer.data());
            // Kept in port order, so audioOutput(0) is the first audio output whatever its port
            // number.
            if (!p.input) audioOutputs.push_back(i);
        } else if (p.atom) {
            // The sequence header comes on top of the announced capacity: 65536 + 16 = 65552
            // bytes.
            p.atomBuffer.assign(static_cast<size_t>(atomCapacity) + sizeof(LV2_Atom_Sequence), 0);
            lilv_instance_connect_port(lilvInstance, i, p.atomBuffer.data());
        }
    }
    lilv_node_free(inputClass);
    lilv_node_free(controlClass);
    lilv_node_free(audioClass);
    lilv_node_free(atomClass);
    return true;
}

// An unknown symbol throws, so a misspelt name in setControl() or control() ends the test instead
// of touching another port.
uint32_t Lv2Host::portIndex(const std::string& symbol) const {
    for (uint32_t i = 0; i < ports.size(); ++i)
        if (ports[i].symbol == symbol) return i;
    throw std::runtime_error("no port " + symbol);
}

// The plug-in reads this same float through its connected port, so the value counts from the next
// run.
void Lv2Host::setControl(const std::string& symbol, float value) { ports[portIndex(symbol)].value = value; }
float Lv2Host::control(const std::string& symbol) const { return ports[portIndex(symbol)].value; }
// The buffer keeps its full length after a shorter run, so samples past that run's frames are
// older ones.
const std::vector<float>& Lv2Host::audioOutput(uint32_t index) const { return ports[audioOutputs.at(index)].audioBuffer; }

// `write` must forge one atom. Its header then tells how many bytes to copy out, so the scratch
// buffer can be reused for the next event.
void Lv2Host::sendAtom(int64_t frame, const std::function<void(LV2_Atom_Forge&)>& write) {
    forgeScratch.assign(65536, 0);
    lv2_atom_forge_set_buffer(&eventForge, forgeScratch.data(), forgeScratch.size());
    write(eventForge);
    const auto* atom = reinterpret_cast<const LV2_Atom*>(forgeScratch.data());
    pending.push_back({frame, std::vector<uint8_t>(forgeScratch.data(), forgeScratch.data() + sizeof(LV2_Atom) + atom->size)});
}

void Lv2Host::sendMidi(int64_t frame, std::vector<uint8_t> bytes) {
    sendAtom(frame, [&](LV2_Atom_Forge& f) {
        // This writes only the header; the bytes follow as its body.
        lv2_atom_forge_atom(&f, static_cast<uint32_t>(bytes.size()), urid(LV2_MIDI__MidiEvent));
        lv2_atom_forge_write(&f, bytes.data(), static_cast<uint32_t>(bytes.size()));
    });
}

void Lv2Host::sendPosition(int64_t frame, double beatsPerMinute, double speed, double beat) {
    sendAtom(frame, [&](LV2_Atom_Forge& f) {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&f, &object, 0, urid(LV2_TIME__Position));
        lv2_atom_forge_key(&f, urid(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&f, static_cast<float>(beatsPerMinute));
        lv2_atom_forge_key(&f, urid(LV2_TIME__speed));
        lv2_atom_forge_float(&f, static_cast<float>(speed));
        lv2_atom_forge_key(&f, urid(LV2_TIME__beatUnit));
        lv2_atom_forge_int(&f, 4);
        lv2_atom_forge_key(&f, urid(LV2_TIME__beatsPerBar));
        lv2_atom_forge_float(&f, 4.0f);
        lv2_atom_forge_key(&f, urid(LV2_TIME__bar));
        // Bars count from 0 and barBeat is the rest: beat 9.5 gives bar 2 and barBeat 1.5.
        lv2_atom_forge_long(&f, static_cast<int64_t>(beat / 4.0));
        lv2_atom_forge_key(&f, urid(LV2_TIME__barBeat));
        lv2_atom_forge_float(&f, static_cast<float>(beat - 4.0 * static_cast<double>(static_cast<int64_t>(beat / 4.0))));
        lv2_atom_forge_pop(&f, &object);
    });
}

void Lv2Host::activate() { lilv_instance_activate(lilvInstance); }

void Lv2Host::prepareCycle() {
    // A sequence must be in time order. The stable sort keeps events at the same frame in the
    // order they were sent, so a note-off sent before a note-on stays before it.
    std::stable_sort(pending.begin(), pending.end(), [](const PendingEvent& a, const PendingEvent& b) { return a.frame < b.frame; });
    bool firstInput = true;
    for (Port& p : ports) {
        if (!p.atom) continue;
        LV2_Atom_Forge f;
        lv2_atom_forge_init(&f, uridMap());
        if (p.input) {
            lv2_atom_forge_set_buffer(&f, p.atomBuffer.data(), p.atomBuffer.size());
            LV2_Atom_Forge_Frame sequence;
            // Written anew each cycle, so an input without events holds an empty sequence and not
            // the last cycle's.
            lv2_atom_forge_sequence_head(&f, &sequence, 0);
            // Only the first atom input receives the events; further ones get an empty sequence.
            if (firstInput) {
                for (const PendingEvent& e : pending) {
                    lv2_atom_forge_frame_time(&f, e.frame);
                    // The stored bytes begin with the atom's own header, so time stamp and atom
                    // together form one sequence event. The forge adds the padding up to 8 bytes.
                    lv2_atom_forge_write(&f, e.atom.data(), static_cast<uint32_t>(e.atom.size()));
                }
                pending.clear();
            }
            lv2_atom_forge_pop(&f, &sequence);
            firstInput = false;
        } else {
            // an output sequence says how much room it has; the plug-in writes over it
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(p.atomBuffer.data());
            // The size is the room after the atom header: 65552 - 8 = 65544 bytes.
            sequence->atom.type = urid(LV2_ATOM__Chunk);
            sequence->atom.size = static_cast<uint32_t>(p.atomBuffer.size() - sizeof(LV2_Atom));
        }
    }
}

void Lv2Host::collectOutputEvents() {
    lastOutputEvents.clear();
    for (Port& p : ports) {
        if (!p.atom || p.input) continue;
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(p.atomBuffer.data());
        // Still a Chunk if the plug-in wrote no sequence, so there is nothing to read.
        if (sequence->atom.type != urid(LV2_ATOM__Sequence)) continue;
        LV2_ATOM_SEQUENCE_FOREACH(sequence, ev) {
            // The body starts right behind its atom header. It is copied because the next cycle
            // overwrites the buffer.
            const auto* body = reinterpret_cast<const uint8_t*>(&ev->body + 1);
            lastOutputEvents.push_back({ev->time.frames, ev->body.type, std::vector<uint8_t>(body, body + ev->body.size)});
        }
    }
}

// Follows LV2's order after a run: the jobs, then their answers, then end_run.
void Lv2Host::runWorker() {
    if (!worker) return;
    LV2_Handle handle = lilv_instance_get_handle(lilvInstance);
    for (size_t i = 0; i < jobCount; ++i) {
        ++jobsDone;
        worker->work(handle, respond, this, jobs[i].size, jobs[i].data);
    }
    // Reset before the answers go out, so a job scheduled from work_response() is kept for the
    // next cycle.
    jobCount = 0;
    while (!responses.empty()) {
        std::vector<uint8_t> answer = std::move(responses.front());
        responses.pop_front();
        if (worker->work_response) worker->work_response(handle, static_cast<uint32_t>(answer.size()), answer.data());
    }
    // Called after every cycle, even one without jobs.
    if (worker->end_run) worker->end_run(handle);
}

// Events are copied before any worker code runs, so outputEvents() shows what run() itself left.
void Lv2Host::finishCycle() {
    collectOutputEvents();
    runWorker();
}

void Lv2Host::run(uint32_t frames) {
    prepareCycle();
    runCycle(frames);
    finishCycle();
}

std::vector<std::pair<std::string, std::string>> Lv2Host::presets() const {
    std::vector<std::pair<std::string, std::string>> found;
    LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri(world, LILV_NS_RDFS "label");
    LilvNodes* related = lilv_plugin_get_related(plugin, presetClass);
    LILV_FOREACH (nodes, i, related) {
        const LilvNode* preset = lilv_nodes_get(related, i);
        // The label stands in the preset's own file, so that has to be loaded before the lookup; a
        // preset without a label is listed with an empty one.
        lilv_world_load_resource(world, preset);
        LilvNode* name = lilv_world_get(world, preset, label, nullptr);
        found.emplace_back(lilv_node_as_uri(preset), name ? lilv_node_as_string(name) : "");
        lilv_node_free(name);
    }
    lilv_nodes_free(related);
    lilv_node_free(label);
    lilv_node_free(presetClass);
    return found;
}

namespace {

// lilv calls this for the port values in a state. Int and Double become float, so Int 3 sets 3.0;
// a value of another type or size leaves the port as it was.
void setPortValue(const char* symbol, void* userData, const void* value, uint32_t size, uint32_t type) {
    auto* host = static_cast<Lv2Host*>(userData);
    if (type == urid(LV2_ATOM__Float) && size == sizeof(float))
        host->setControl(symbol, *static_cast<const float*>(value));
    else if (type == urid(LV2_ATOM__Double) && size == sizeof(double))
        host->setControl(symbol, static_cast<float>(*static_cast<const double*>(value)));
    else if (type == urid(LV2_ATOM__Int) && size == sizeof(int32_t))
        host->setControl(symbol, static_cast<float>(*static_cast<const int32_t*>(value)));
}

const void* getPortValue(const char* symbol, void* userData, uint32_t* size, uint32_t* type) {
    auto* host = static_cast<Lv2Host*>(userData);
    // The returned pointer must outlive the call, so the value is static; it holds until the next
    // call on this thread.
    static thread_local float value;
    value = host->control(symbol);
    *size = sizeof value;
    *type = urid(LV2_ATOM__Float);
    return &value;
}

}  // namespace

// Port values arrive through setPortValue() and reach the plug-in at its next run, while its own
// state is restored during this call. False means there was no state or no instance.
bool Lv2Host::applyState(const LilvState* state) {
    if (!state || !lilvInstance) return false;
    lilv_state_restore(state, lilvInstance, setPortValue, this, 0, features.data());
    return true;
}

bool Lv2Host::applyPreset(const std::string& uri) {
    LilvNode* node = lilv_new_uri(world, uri.c_str());
    lilv_world_load_resource(world, node);  // the preset's own file, which the manifest only names
    // If the URI yields no state, this is null and applyState() returns false.
    LilvState* state = lilv_state_new_from_world(world, uridMap(), node);
    lilv_node_free(node);
    const bool applied = applyState(state);
    lilv_state_free(state);
    return applied;
}

// Needs a live instance. The caller owns the result and releases it with lilv_state_free(). The
// four nulls are the directories for files, which are not used here.
LilvState* Lv2Host::saveState() {
    return lilv_state_new_from_instance(plugin, lilvInstance, uridMap(), nullptr, nullptr, nullptr, nullptr,
                                        getPortValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                        features.data());
}

}  // namespace lv2host
