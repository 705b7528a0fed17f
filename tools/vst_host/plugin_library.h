// What every host of the project shares, the test host, the renderer and the
// benchmarks: a VST 2 plug-in library loaded with its entry point, instances
// made through it whose host callbacks reach the object that asked for them,
// the usual start of an instance, and the audio buffers of a block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vst/aeffect.h"

namespace vsthost {

// A host's side of the callback. The plug-in's threads call it, each request
// on the thread it comes from.
class HostAnswers {
public:
    virtual intptr_t answer(vst::AEffect* from, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                            float opt) = 0;

protected:
    ~HostAnswers() = default;
};

// A loaded plug-in library. It stays loaded after the object goes: plug-ins
// may leave thread-local or static state behind, and hosts keep libraries
// for the life of the process. Any thread.
class PluginLibrary {
public:
    // dlopen (RTLD_NOW | RTLD_LOCAL; a bare file name means the current
    // folder), then the entry points VSTPluginMain and main.
    explicit PluginLibrary(const std::string& path);
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool loaded() const { return library && entry; }
    // Why the library cannot be used ("" when it can).
    const std::string& error() const { return loadError; }

    // Calls the entry (VSTPluginMain, else main; `main` itself when asked)
    // with a callback that hands every request of the new instance, and those
    // it makes while it is being made, to `answers`. Null when the entry
    // declines or gives no VST 2 instance.
    vst::AEffect* instantiate(HostAnswers& answers, bool useMainSymbol = false);
    // effClose, and the instance's callbacks go nowhere afterwards.
    static void close(vst::AEffect* effect);

private:
    using Entry = vst::AEffect* (*)(vst::HostCallback);
    void* library = nullptr;
    Entry entry = nullptr;
    Entry mainEntry = nullptr;
    std::string loadError;
};

// The usual start-up of a host: open, rate, block size, resume. And its end:
// stop processing, suspend.
void startPlugin(vst::AEffect* effect, float sampleRate, int32_t blockSize);
void stopPlugin(vst::AEffect* effect);

// A block's buffers, one per input and output of the instance. The thread
// that processes.
class AudioBuffers {
public:
    // Room for `frames` samples on each of the instance's inputs and outputs.
    void prepare(const vst::AEffect& effect, int32_t frames);
    float** inputs() { return inputPointers.data(); }
    float** outputs() { return outputPointers.data(); }
    const std::vector<std::vector<float>>& output() const { return outputBuffers; }
    std::vector<std::vector<float>>& output() { return outputBuffers; }

private:
    std::vector<std::vector<float>> outputBuffers;
    std::vector<float*> outputPointers;
    std::vector<std::vector<float>> inputBuffers;
    std::vector<float*> inputPointers;
};

}  // namespace vsthost
