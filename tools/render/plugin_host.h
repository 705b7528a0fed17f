// A minimal VST 2 host for offline rendering: loads one plug-in, answers its
// callbacks (with the song's tempo and transport), and processes blocks.
// Everything runs on the caller's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vst/aeffect.h"
#include "vst/midi_event_list.h"
#include "vst_host/plugin_library.h"

namespace render {

class PluginHost : public vsthost::HostAnswers {
public:
    PluginHost() = default;
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // False with a one-line reason when the file is missing or no VST 2 plug-in.
    bool load(const std::string& path, std::string& error);
    void start(float sampleRate, int32_t blockSize);
    void stop();

    int32_t outputs() const { return effect->numOutputs; }
    int32_t parameterCount() const { return effect->numParams; }
    int32_t programCount() const { return effect->numPrograms; }
    std::string parameterName(int32_t index);
    std::string parameterDisplay(int32_t index);  // the value as the plug-in shows it, with its unit
    std::string programName(int32_t index);
    // The names of the MIDI programs a channel offers (empty when the plug-in names none).
    std::vector<std::string> midiProgramNames(int32_t channel);
    // A text request of the dispatcher (effGetEffectName and the like).
    std::string text(int32_t opcode, int32_t index = 0);
    const vst::AEffect& descriptor() const { return *effect; }
    void setProgram(int32_t index);
    void setParameter(int32_t index, float value);

    // The transport for the next block.
    void setTime(double samplePosition, double quarterNotes, double tempo, bool transportChanged);
    void sendMidi(const std::vector<vst::VstMidiEvent>& events);
    // A list of the caller's, as the host's own (the benchmarks' prepared lists).
    void sendEvents(vst::VstEvents* events);
    // Renders `frames` samples into outputBuffers (one buffer per output).
    void process(int32_t frames);
    const std::vector<std::vector<float>>& output() const { return buffers.output(); }
    vst::AEffect* plugin() const { return effect; }

    intptr_t answer(vst::AEffect* from, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                    float opt) override;

private:
    std::unique_ptr<vsthost::PluginLibrary> library;
    vst::AEffect* effect = nullptr;
    vst::VstTimeInfo time{};
    vsthost::AudioBuffers buffers;
    vst::MidiEventList eventList;
};

}  // namespace render
