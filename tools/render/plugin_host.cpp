/*
 * Drives one VST 2 plug-in through its dispatcher and audio entry points, and answers the requests
 * it sends back. load() must succeed before anything else is called, because the other methods use
 * `effect` unchecked; start() must come before the first block. For each block the caller sets the
 * transport with setTime(), passes the events with sendMidi() and then calls process(). The `time`
 * member links the two directions: setTime() fills it and answer() hands it to the plug-in.
 */
#include "plugin_host.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace render {

namespace {

constexpr int32_t kHostVersion = 2400;

}  // namespace

PluginHost::~PluginHost() {
    // Null when load() was never called or failed, and then there is nothing to stop or close.
    // Otherwise the plug-in is stopped while its library is still open.
    if (!effect) return;
    vsthost::stopPlugin(effect);
    vsthost::PluginLibrary::close(effect);
}

bool PluginHost::load(const std::string& path, std::string& error) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        error = "no such plug-in file: " + path;
        return false;
    }
    library = std::make_unique<vsthost::PluginLibrary>(path);
    if (!library->loaded()) {
        // The test compares the library's error text word for word, so a change of that text would
        // turn this message into the other one.
        error = library->error() == "no VST entry point" ? path + " is not a VST 2 plug-in (no entry point)"
                                                         : path + " is not a loadable library";
        return false;
    }
    // Passing this object as HostAnswers routes the plug-in's callbacks to answer(). VST 2
    // plug-ins commonly ask for the host version while they are being created, so answer() must
    // work before `effect` is set.
    effect = library->instantiate(*this);
    if (!effect) {
        error = path + " is not a VST 2 plug-in (it created no instance)";
        return false;
    }
    return true;
}

void PluginHost::start(float sampleRate, int32_t blockSize) {
    // Stored before the plug-in is started, as answer() reports the rate from here. setTime() also
    // divides by it.
    time.sampleRate = sampleRate;
    vsthost::startPlugin(effect, sampleRate, blockSize);
    effect->dispatcher(effect, vst::effStartProcess, 0, 0, nullptr, 0.0f);
    buffers.prepare(*effect, blockSize);
}

void PluginHost::stop() { vsthost::stopPlugin(effect); }

std::string PluginHost::parameterName(int32_t index) {
    char text[256] = {};
    effect->dispatcher(effect, vst::effGetParamName, index, 0, text, 0.0f);
    return text;
}

std::string PluginHost::parameterDisplay(int32_t index) {
    // The value and its unit are separate requests: "-6.0" and "dB" become "-6.0 dB", and a
    // parameter without a unit gets no trailing space.
    const std::string display = text(vst::effGetParamDisplay, index);
    const std::string label = text(vst::effGetParamLabel, index);
    return label.empty() ? display : display + " " + label;
}

std::string PluginHost::text(int32_t opcode, int32_t index) {
    char buffer[256] = {};
    effect->dispatcher(effect, opcode, index, 0, buffer, 0.0f);
    // Ends the string even if the plug-in filled all 256 bytes.
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

std::vector<std::string> PluginHost::midiProgramNames(int32_t channel) {
    std::vector<std::string> names;
    vst::MidiProgramName record{};
    // The first call asks about program 0 only to learn the count, which is the return value. A
    // count of zero or less gives an empty list, and a larger one is cut to the 128 programs MIDI
    // can address.
    const intptr_t count = effect->dispatcher(effect, vst::effGetMidiProgramName, channel, 0, &record, 0.0f);
    constexpr intptr_t kMidiPrograms = 128;
    for (int32_t p = 0; p < std::min(count, kMidiPrograms); ++p) {
        // Cleared on each round so that no name is left from the previous program; the index tells
        // the plug-in which one is wanted.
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
    // The position converted to nanoseconds: sample 22050 at 44100 Hz is 0.5 s, or 5e8.
    time.nanoSeconds = samplePosition / time.sampleRate * 1e9;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = vst::kVstTransportPlaying | vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstNanosValid |
                 vst::kVstTimeSigValid | (transportChanged ? vst::kVstTransportChanged : 0);
}

void PluginHost::sendMidi(const std::vector<vst::VstMidiEvent>& events) {
    if (events.empty()) return;
    // The list is a member rather than a local, so it still exists when process() runs after this
    // call.
    eventList.assign(events);
    sendEvents(eventList.get());
}

void PluginHost::sendEvents(vst::VstEvents* events) {
    effect->dispatcher(effect, vst::effProcessEvents, 0, 0, events, 0.0f);
}

void PluginHost::process(int32_t frames) {
    // The older process() entry adds to what the buffers hold, so they must start at zero.
    // `frames` must not exceed the block size given to start(), for which the buffers were
    // prepared.
    for (auto& b : buffers.output()) std::fill(b.begin(), b.begin() + frames, 0.0f);
    if (effect->flags & vst::effFlagsCanReplacing)
        effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), frames);
    else
        effect->process(effect, buffers.inputs(), buffers.outputs(), frames);
}

intptr_t PluginHost::answer(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    switch (opcode) {
        case vst::audioMasterVersion: return kHostVersion;
        // The plug-in receives a pointer to the member itself, so it reads whatever the latest
        // setTime() stored.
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
            // Only these five abilities are claimed; any other query gets 0.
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
