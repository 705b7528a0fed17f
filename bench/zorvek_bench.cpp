// Cost of the guitar engine: one string, six strings, and the whole patch of
// every factory program, in nanoseconds per output frame and as a real-time
// factor (seconds of audio rendered per second of processing).
#include <benchmark/benchmark.h>

#include <memory>

#include "frame_counters.h"
#include "platform/fp_environment.h"
#include "zorvek/engine/guitar_engine.h"
#include "zorvek/shell/factory_bank.h"

namespace {

using namespace zorvek;

constexpr float kRate = 44100.0f;
constexpr int kSlice = 220;

struct Patch {
    explicit Patch(int program) {
        controls.sampleRate = kRate;
        for (int p = 0; p < kParameterCount; ++p) controls.paramValues[p] = kFactoryBank[program].values[p];
        engine->setSampleRate(kRate);
        engine->reset();
        slice(false);  // take in the play mode
    }
    void play(const std::initializer_list<int>& notes) {
        for (int n : notes) engine->noteOn(n, 0.9f, 0);
    }
    void slice(bool withAmp) {
        platform::TruncatingBlockScope truncating;
        engine->updateStringEnvelopes();
        std::fill(left, left + kSlice, 0.0f);
        std::fill(right, right + kSlice, 0.0f);
        float* outs[2] = {left, right};
        engine->renderStrings(outs, 0, kSlice);
        if (withAmp) engine->renderAmpAndEffects(outs, 0, kSlice);
    }

    EngineControls controls;
    std::unique_ptr<GuitarEngine> engine = std::make_unique<GuitarEngine>(controls);
    float left[kSlice], right[kSlice];
};

void report(benchmark::State& state) { reportFrames(state, kSlice, kRate); }

void strings(benchmark::State& state, std::initializer_list<int> notes) {
    Patch patch(21);  // "BASS Ebass": single notes
    patch.controls.paramValues[kAid] = 0.0f;
    patch.slice(false);
    patch.play(notes);
    patch.controls.paramValues[kLatch] = 1.0f;
    patch.controls.sustainWord = kLatchBit;
    for (auto _ : state) {
        patch.slice(false);
        benchmark::DoNotOptimize(patch.left[0]);
    }
    report(state);
}

void BM_OneString(benchmark::State& state) { strings(state, {45}); }
void BM_SixStrings(benchmark::State& state) { strings(state, {40, 45, 50, 55, 59, 64}); }

void BM_FullPatch(benchmark::State& state) {
    const int program = static_cast<int>(state.range(0));
    Patch patch(program);
    patch.play({40, 47, 52, 55, 59, 64});
    state.SetLabel(kFactoryBank[program].name);
    int slices = 0;
    for (auto _ : state) {
        patch.slice(true);
        if (++slices % 400 == 0) patch.play({40, 47, 52, 55, 59, 64});  // re-pluck every 2 s
        benchmark::DoNotOptimize(patch.left[0]);
    }
    report(state);
}

BENCHMARK(BM_OneString);
BENCHMARK(BM_SixStrings);
BENCHMARK(BM_FullPatch)->DenseRange(0, kProgramCount - 1);

}  // namespace

BENCHMARK_MAIN();
