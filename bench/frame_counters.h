// The two figures every benchmark here reports: nanoseconds per output frame
// and the real-time factor (seconds of audio rendered per second of work).
#pragma once

#include <benchmark/benchmark.h>

inline void reportFrames(benchmark::State& state, double framesPerIteration, double sampleRate) {
    const double frames = static_cast<double>(state.iterations()) * framesPerIteration;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    // kIsRate divides by the elapsed seconds; inverted, frames × 1e-9 gives nanoseconds per frame
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter(frames / sampleRate, benchmark::Counter::kIsRate);
}
