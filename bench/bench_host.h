// The benchmarks' host: the project's shared host library with the answers a
// plug-in needs to play (no time information, no recording of calls), and
// buffers made once, so that the host adds nothing to the measured cost. The
// benchmark's thread.
#pragma once

#include <string>

#include "vst/midi_event_list.h"
#include "vst_host/plugin_library.h"

namespace bench {

class BenchHost : public vsthost::HostAnswers {
public:
    explicit BenchHost(const std::string& path) : library(path) {}
    ~BenchHost() { vsthost::PluginLibrary::close(effect); }
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

    bool loaded() const { return library.loaded(); }
    vst::AEffect* instantiate() { return effect = library.instantiate(*this); }
    vst::AEffect* plugin() const { return effect; }
    void start(float sampleRate, int32_t blockSize) {
        vsthost::startPlugin(effect, sampleRate, blockSize);
        buffers.prepare(*effect, blockSize);
    }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    }
    std::string dispatchText(int32_t opcode) {
        char text[512] = {};
        dispatch(opcode, 0, 0, text);
        return text;
    }
    void sendEvents(vst::VstEvents* events) { dispatch(vst::effProcessEvents, 0, 0, events); }
    // One block of at most the started block size.
    void processReplacing(int32_t frames) { effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), frames); }
    const std::vector<std::vector<float>>& outputs() const { return buffers.output(); }

    intptr_t answer(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) override {
        constexpr intptr_t kHostVersion = 2400;
        switch (opcode) {
            case vst::audioMasterVersion: return kHostVersion;
            case vst::audioMasterWantMidi:
            case vst::audioMasterNeedIdle: return 1;
            default: return 0;
        }
    }

private:
    vsthost::PluginLibrary library;
    vst::AEffect* effect = nullptr;
    vsthost::AudioBuffers buffers;
};

inline std::string zorvekPath() { return ZORVEK_PATH; }

}  // namespace bench
