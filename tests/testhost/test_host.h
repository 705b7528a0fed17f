// A small VST 2 host for black-box tests: loads a plug-in library, answers
// the host callback (recording every call), and drives the plug-in with MIDI
// events and audio blocks through either process entry.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vst/aeffect.h"
#include "vst/midi_event_list.h"
#include "vst_host/plugin_library.h"

namespace testhost {

struct HostCall {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
    std::string text;  // for requests that pass a text (canDo)
};

struct Midi {
    int32_t offset;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    int8_t detune = 0;
};

struct ReceivedMidi {
    int32_t offset;
    uint8_t bytes[4];
};

class TestHost final : public vsthost::HostAnswers {
public:
    // Loads the library; check loaded() and error() afterwards.
    explicit TestHost(const std::string& libraryPath);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    bool loaded() const { return library.loaded(); }
    const std::string& error() const { return library.error(); }

    // Calls the entry point (VSTPluginMain, else main); nullptr when it declines.
    vst::AEffect* instantiate(bool useMainSymbol = false);
    vst::AEffect* plugin() const { return effect; }
    // effClose; the plug-in object is gone afterwards.
    void close();

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    std::string dispatchText(int32_t opcode, int32_t index = 0, intptr_t value = 0);
    int32_t canDo(const std::string& text);

    // The usual start-up sequence of a host: rate, block size, resume.
    void start(float sampleRate, int32_t blockSize);

    void sendMidi(const std::vector<Midi>& events);
    void sendRawEvents(vst::VstEvents* events);
    // Renders one block into outputs(); replacing or accumulating onto `preset`.
    void processReplacing(int32_t frames);
    void processAccumulating(int32_t frames, float preset = 0.0f);
    const std::vector<std::vector<float>>& outputs() const { return buffers.output(); }
    std::vector<float> channel(int index) const { return buffers.output().at(index); }

    // Host answers; change them before instantiate() or between blocks.
    int32_t hostVersion = 2400;
    std::string productName = "TestHost";
    std::string vendorName = "Vosk Tests";
    int32_t vendorVersion = 1;
    int32_t outputLatency = 0;
    std::optional<vst::VstTimeInfo> timeInfo;  // none: the host answers no time information
    std::vector<std::string> hostCanDo = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                          "receiveVstEvents", "receiveVstMidiEvent", "supplyIdle"};

    // Runs inside every audioMasterIdle: a plug-in calls it from the mouse
    // loop of a control that follows the mouse, where a test plays the user.
    std::function<void()> whileIdle;

    // Off, the host answers without recording (and so without allocating);
    // it then only counts the MIDI events it is sent.
    bool recordCalls = true;
    std::vector<HostCall> calls;
    std::vector<ReceivedMidi> receivedMidi;
    std::vector<int> receivedEventLists;  // event count of every audioMasterProcessEvents
    long receivedEventCount = 0;          // MIDI events of all audioMasterProcessEvents
    int count(int32_t opcode) const;
    void clearCalls() { calls.clear(); }

    intptr_t answer(vst::AEffect* from, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

private:
    vsthost::PluginLibrary library;
    vst::AEffect* effect = nullptr;
    vst::VstTimeInfo timeAnswer{};
    vsthost::AudioBuffers buffers;
    vst::MidiEventList eventList;
};

// Paths of the built plug-ins, set by the build.
std::string zorvekPath();
std::string lumbraPath();
std::string sampleEnginePath();

}  // namespace testhost
