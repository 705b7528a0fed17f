/*
 * Loads a VST 2 plug-in library, makes instances through its entry point and routes each
 * instance's callbacks to the HostAnswers object given for it. A request is matched first by the
 * descriptor's user field, then by the registry, and last by the object of the instance being
 * made. Instantiating fills the user field and the registry, and closing takes the registry entry
 * out. The start and stop functions wrap dispatcher calls whose order matters to the plug-in.
 */
#include "plugin_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace vsthost {

namespace {

// The version given when no answers object is found; plug-ins commonly ask for it first in their
// entry point and decline on zero.
constexpr int32_t kVersionBeforeAnswers = 2400;

std::mutex registryMutex;
std::map<vst::AEffect*, HostAnswers*> answersByEffect;
HostAnswers* answersBeingMade = nullptr;

HostAnswers* answersFor(vst::AEffect* effect) {
    // the descriptor's user field is the host's own: no lock on the audio thread
    if (effect && effect->user) return static_cast<HostAnswers*>(effect->user);
    std::lock_guard<std::mutex> lock(registryMutex);
    if (effect) {
        const auto found = answersByEffect.find(effect);
        if (found != answersByEffect.end()) return found->second;
    }
    return answersBeingMade;
}

intptr_t callback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    HostAnswers* answers = answersFor(effect);
    if (!answers) return opcode == vst::audioMasterVersion ? kVersionBeforeAnswers : 0;
    return answers->answer(effect, opcode, index, value, ptr, opt);
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) {
    const std::string opened = path.find('/') == std::string::npos ? "./" + path : path;
    library = dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        loadError = why ? why : "cannot load " + path;
        return;
    }
    entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    mainEntry = reinterpret_cast<Entry>(dlsym(library, "main"));
    if (!entry) entry = mainEntry;
    if (!entry) loadError = "no VST entry point";
}

vst::AEffect* PluginLibrary::instantiate(HostAnswers& answers, bool useMainSymbol) {
    const Entry chosen = useMainSymbol ? mainEntry : entry;
    if (!chosen) return nullptr;
    // one instance is made at a time: its requests before it has a descriptor go to `answers`
    static std::mutex making;
    const std::lock_guard<std::mutex> one(making);
    {
        const std::lock_guard<std::mutex> lock(registryMutex);
        answersBeingMade = &answers;
    }
    // The registry lock is free again here: the entry may call back before it returns, and
    // answersFor takes that same lock, so holding it would deadlock.
    vst::AEffect* effect = chosen(callback);
    const std::lock_guard<std::mutex> lock(registryMutex);
    answersBeingMade = nullptr;
    if (!effect || effect->magic != vst::kEffectMagic) return nullptr;
    answersByEffect[effect] = &answers;
    effect->user = &answers;
    return effect;
}

void PluginLibrary::close(vst::AEffect* effect) {
    if (!effect) return;
    // The close request goes out while the registry still knows the instance, so what it asks
    // while closing is answered. Afterwards the pointer serves only as a map key, because the
    // descriptor may be gone.
    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
    const std::lock_guard<std::mutex> lock(registryMutex);
    answersByEffect.erase(effect);
}

void startPlugin(vst::AEffect* effect, float sampleRate, int32_t blockSize) {
    effect->dispatcher(effect, vst::effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effSetSampleRate, 0, 0, nullptr, sampleRate);
    effect->dispatcher(effect, vst::effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
}

void stopPlugin(vst::AEffect* effect) {
    effect->dispatcher(effect, vst::effStopProcess, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
}

void AudioBuffers::prepare(const vst::AEffect& effect, int32_t frames) {
    const auto outs = static_cast<size_t>(std::max(effect.numOutputs, 0));
    const auto ins = static_cast<size_t>(std::max(effect.numInputs, 0));
    // At least one sample, so that data() has real storage behind it even for zero frames; the
    // last line then shrinks the outputs to the true length, which does not reallocate and leaves
    // the pointers valid.
    const size_t size = static_cast<size_t>(std::max(frames, 1));
    outputBuffers.assign(outs, std::vector<float>(size, 0.0f));
    inputBuffers.assign(ins, std::vector<float>(size, 0.0f));
    outputPointers.clear();
    inputPointers.clear();
    for (auto& b : outputBuffers) outputPointers.push_back(b.data());
    for (auto& b : inputBuffers) inputPointers.push_back(b.data());
    for (auto& b : outputBuffers) b.resize(static_cast<size_t>(std::max(frames, 0)));
}

}  // namespace vsthost
