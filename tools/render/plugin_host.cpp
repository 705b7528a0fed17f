#include "plugin_host.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace render {

namespace {

constexpr int32_t kHostVersion = 2400;
PluginHost* hostBeingLoaded = nullptr;

intptr_t callback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    PluginHost* host = effect && effect->user ? static_cast<PluginHost*>(effect->user) : hostBeingLoaded;
    if (!host) return opcode == vst::audioMasterVersion ? kHostVersion : 0;
    return host->answer(opcode, index, value, ptr, opt);
}

}  // namespace

PluginHost::~PluginHost() {
    if (effect) {
        stop();
        effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
    }
    if (library) dlclose(library);
}

bool PluginHost::load(const std::string& path, std::string& error) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        error = "no such plug-in file: " + path;
        return false;
    }
    library = dlopen(path.find('/') == std::string::npos ? ("./" + path).c_str() : path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = path + " is not a loadable library";
        return false;
    }
    using Entry = vst::AEffect* (*)(vst::HostCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    if (!entry) entry = reinterpret_cast<Entry>(dlsym(library, "main"));
    if (!entry) {
        error = path + " is not a VST 2 plug-in (no entry point)";
        return false;
    }
    hostBeingLoaded = this;
    effect = entry(callback);
    hostBeingLoaded = nullptr;
    if (!effect || effect->magic != vst::kEffectMagic) {
        effect = nullptr;
        error = path + " is not a VST 2 plug-in (it created no instance)";
        return false;
    }
    effect->user = this;
    return true;
}

void PluginHost::start(float sampleRate, int32_t blockSize) {
    time.sampleRate = sampleRate;
    effect->dispatcher(effect, vst::effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effSetSampleRate, 0, 0, nullptr, sampleRate);
    effect->dispatcher(effect, vst::effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effStartProcess, 0, 0, nullptr, 0.0f);
    const size_t frames = static_cast<size_t>(blockSize);
    outputBuffers.assign(static_cast<size_t>(effect->numOutputs), std::vector<float>(frames));
    inputBuffers.assign(static_cast<size_t>(effect->numInputs), std::vector<float>(frames));
    outputPointers.clear();
    inputPointers.clear();
    for (auto& b : outputBuffers) outputPointers.push_back(b.data());
    for (auto& b : inputBuffers) inputPointers.push_back(b.data());
}

void PluginHost::stop() {
    effect->dispatcher(effect, vst::effStopProcess, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
}

std::string PluginHost::parameterName(int32_t index) {
    char text[256] = {};
    effect->dispatcher(effect, vst::effGetParamName, index, 0, text, 0.0f);
    return text;
}

std::string PluginHost::parameterDisplay(int32_t index) {
    const std::string display = text(vst::effGetParamDisplay, index);
    const std::string label = text(vst::effGetParamLabel, index);
    return label.empty() ? display : display + " " + label;
}

std::string PluginHost::text(int32_t opcode, int32_t index) {
    char buffer[256] = {};
    effect->dispatcher(effect, opcode, index, 0, buffer, 0.0f);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

std::vector<std::string> PluginHost::midiProgramNames(int32_t channel) {
    std::vector<std::string> names;
    vst::MidiProgramName record{};
    const intptr_t count = effect->dispatcher(effect, vst::effGetMidiProgramName, channel, 0, &record, 0.0f);
    constexpr intptr_t kMidiPrograms = 128;
    for (int32_t p = 0; p < std::min(count, kMidiPrograms); ++p) {
        record = {};
        record.thisProgramIndex = p;
        effect->dispatcher(effect, vst::effGetMidiProgramName, channel, 0, &record, 0.0f);
        record.name[sizeof record.name - 1] = 0;
        names.push_back(record.name);
    }
    return names;
}

std::string PluginHost::programName(int32_t index) {
    char text[256] = {};
    effect->dispatcher(effect, vst::effGetProgramNameIndexed, index, 0, text, 0.0f);
    return text;
}

void PluginHost::setProgram(int32_t index) { effect->dispatcher(effect, vst::effSetProgram, 0, index, nullptr, 0.0f); }

void PluginHost::setParameter(int32_t index, float value) { effect->setParameter(effect, index, value); }

void PluginHost::setTime(double samplePosition, double quarterNotes, double tempo, bool transportChanged) {
    time.samplePos = samplePosition;
    time.ppqPos = quarterNotes;
    time.tempo = tempo;
    time.nanoSeconds = samplePosition / time.sampleRate * 1e9;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = vst::kVstTransportPlaying | vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstNanosValid |
                 vst::kVstTimeSigValid | (transportChanged ? vst::kVstTransportChanged : 0);
}

void PluginHost::sendMidi(const std::vector<vst::VstMidiEvent>& events) {
    if (events.empty()) return;
    eventList.assign(events);
    effect->dispatcher(effect, vst::effProcessEvents, 0, 0, eventList.get(), 0.0f);
}

void PluginHost::process(int32_t frames) {
    for (auto& b : outputBuffers) std::fill(b.begin(), b.begin() + frames, 0.0f);
    if (effect->flags & vst::effFlagsCanReplacing)
        effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), frames);
    else
        effect->process(effect, inputPointers.data(), outputPointers.data(), frames);
}

intptr_t PluginHost::answer(int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    switch (opcode) {
        case vst::audioMasterVersion: return kHostVersion;
        case vst::audioMasterGetTime: return reinterpret_cast<intptr_t>(&time);
        case vst::audioMasterGetSampleRate: return static_cast<intptr_t>(time.sampleRate);
        case vst::audioMasterGetProductString:
            std::strcpy(static_cast<char*>(ptr), "vosk-render");
            return 1;
        case vst::audioMasterGetVendorString:
            std::strcpy(static_cast<char*>(ptr), "Vosk");
            return 1;
        case vst::audioMasterGetVendorVersion: return 1;
        case vst::audioMasterCanDo: {
            const std::string query = static_cast<const char*>(ptr);
            return query == "sendVstEvents" || query == "sendVstMidiEvent" || query == "sendVstTimeInfo" ||
                           query == "receiveVstEvents" || query == "receiveVstMidiEvent"
                       ? 1
                       : 0;
        }
        case vst::audioMasterWantMidi:
        case vst::audioMasterProcessEvents:
        case vst::audioMasterNeedIdle: return 1;
        default: return 0;
    }
}

}  // namespace render
