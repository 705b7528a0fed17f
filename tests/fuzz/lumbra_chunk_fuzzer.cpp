// The bridge's setChunk with arbitrary data, as a preset and as a bank, then
// a chunk saved back: nothing is read past the data.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "lumbra/bridge/bridge_plugin.h"

namespace {
intptr_t host(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vst::AEffect* effect = [] {
        setenv("XDG_CONFIG_HOME", "/nonexistent-fuzz-config", 1);
        return lumbra::createBridge(host);
    }();
    if (size == 0) return 0;
    // an exactly sized copy, so that any overread is caught
    std::unique_ptr<uint8_t[]> chunk(new uint8_t[size - 1 ? size - 1 : 1]);
    std::memcpy(chunk.get(), data + 1, size - 1);
    const intptr_t isPreset = data[0] & 1;
    effect->dispatcher(effect, vst::effSetChunk, static_cast<int32_t>(isPreset), static_cast<intptr_t>(size - 1),
                       chunk.get(), 0.0f);
    void* saved = nullptr;
    const intptr_t length = effect->dispatcher(effect, vst::effGetChunk, static_cast<int32_t>(isPreset), 0, &saved, 0.0f);
    if (length < 32 || !saved) std::abort();
    char name[64];
    effect->dispatcher(effect, vst::effGetProgramName, 0, 0, name, 0.0f);
    if (std::strlen(name) > 23) std::abort();
    return 0;
}
