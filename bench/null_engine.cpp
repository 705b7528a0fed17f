// An engine that does nothing but clear its outputs: what the bridge itself costs.
#include <cstring>
#include <new>

#include "lumbra/bridge/engine_interface.h"

namespace {

// Supplies an engine whose render writes silence and whose other calls do next to nothing.
// CreatePlumoInstance allocates the object and hands out its embedded instance, whose ops table
// leads each call back here. beginBlock stores the output pointers and rewinds the position, so it
// must come before render; release frees the object.
struct NullEngine {
    EngineInstance instance;
    float** outputs = nullptr;
    int position = 0;
};

// Valid only while instance is the first member, so that both pointers hold the same address.
NullEngine* self(EngineInstance* e) { return reinterpret_cast<NullEngine*>(e); }
void release(EngineInstance* e) { delete self(e); }
int32_t control(EngineInstance*, int32_t code, int32_t, int32_t value) { return code == ENGINE_CONTROL_OUTPUT_PAIRS ? value : 0; }
void idle(EngineInstance*) {}
void command(EngineInstance*, int32_t) {}
void transferState(EngineInstance*, EngineStream*, int32_t) {}
void getName(EngineInstance*, int32_t, int32_t, int32_t, char* buffer) { buffer[0] = 0; }
void midiIn(EngineInstance*, uint32_t) {}
void transport(EngineInstance*, int32_t) {}
void syncPosition(EngineInstance*, double, int32_t, int32_t) {}
void setTempo(EngineInstance*, float) {}
void render(EngineInstance* e, int32_t frames) {
    NullEngine& n = *self(e);
    // Successive calls continue within the block: after 128 frames the next call clears from frame
    // 128.
    for (int c = 0; c < 32; ++c) std::memset(n.outputs[c] + n.position, 0, sizeof(float) * frames);
    n.position += frames;
}
void beginBlock(EngineInstance* e, float** outputs, double, int32_t, int32_t) {
    self(e)->outputs = outputs;
    self(e)->position = 0;
}
void endBlock(EngineInstance*) {}

constexpr EngineOps kOps = {release,  control, idle,   command,    nullptr,    transferState, nullptr,   nullptr,
                            getName,  midiIn,  transport, syncPosition, setTempo, render,     beginBlock, endBlock};

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t CreatePlumoInstance(HostInstance*, EngineInstance** out) {
    auto* engine = new (std::nothrow) NullEngine();
    // A failed allocation returns 0 and leaves *out untouched.
    if (!engine) return 0;
    engine->instance.ops = &kOps;
    *out = &engine->instance;
    return 1;
}
