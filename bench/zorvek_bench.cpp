// Cost of the guitar instrument, in nanoseconds per output frame and as a
// real-time factor, and against references measured in the same run:
// - every factory program through the plug-in entry against the Kars
//   plucked-string synth of Debian's dpf-plugins-vst, both loaded through the
//   project's test host and played the same chord scenario (six notes struck
//   together and struck again every second, 44.1 kHz, blocks of 512), and
//   again both at 48 kHz, blocks of 512;
// - the six string voices alone against six textbook plucked strings (and,
//   without a reference, alone in blocks of 16: what each of their render
//   calls costs), and at 22.05, 48, 96 and 192 kHz against 44.1 kHz;
// - blocks of 16 frames against blocks of 512, per frame;
// - both plug-ins loaded and started but given no note (idle), per frame;
// - one instance's resident memory and the time to create one after the first.
// Programs run at blocks of 512 unless the name's second argument says otherwise.
// The ratios are printed after the usual table, from the lowest figure of each
// benchmark over its repetitions (use --benchmark_repetitions=N on a busy machine).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_host.h"
#include "frame_counters.h"
#include "platform/fp_environment.h"
#include "ratio_summary.h"
#include "reference_plucked_string.h"
#include "vst/midi_event_list.h"
#include "zorvek/engine/guitar_engine.h"
#include "zorvek/shell/factory_bank.h"

namespace {

using namespace zorvek;

constexpr float kRate = 44100.0f;
constexpr int kBlock = 512;
constexpr int kSmallBlock = 16;
constexpr float kSliceSeconds = 0.005f;  // the engine's control slice
constexpr int kSlice = 220;             // in frames at 44.1 kHz
constexpr int kChord[6] = {40, 47, 52, 55, 59, 64};
constexpr int kChordVelocity = 100;
constexpr int kStrikeInterval = 44100;  // frames between two strikes of the chord
constexpr int kDefaultProgram = 0;
constexpr float kTableRate = 48000.0f;  // the second rate every program is measured at

// Goals of the engine's cost, as ratios to the references.
constexpr double kDefaultProgramGoal = 1.2;
constexpr double kEveryProgramGoal = 1.8;
constexpr double kStringsGoal = 1.0;
constexpr double kSmallBlockGoal = 1.1;
constexpr double kIdleGoal = 2.0;  // waiting, against Kars waiting
constexpr double kResidentGoalMb = 2.0;
constexpr double kCreationGoalMs = 1.0;
// Other rates against 44.1 kHz, per frame.
constexpr int kOtherRates[] = {22050, 48000, 96000, 192000};
constexpr double kOtherRateGoal = 1.15;

std::string karsPath() {
    for (const char* path : {"/usr/lib/vst/Kars-vst.so", "/usr/local/lib/vst/Kars-vst.so",
                             "/usr/lib/x86_64-linux-gnu/vst/Kars-vst.so"})
        if (std::ifstream(path).good()) return path;
    return {};
}

vst::VstMidiEvent note(uint8_t status, int key) {
    return vst::MidiEventList::message(0, status, static_cast<uint8_t>(key), kChordVelocity);
}

// A plug-in loaded through the benchmarks' host and played the chord scenario: the
// six notes struck together, then released and struck again every second.
// Processing goes straight to the descriptor with buffers of its own, so the
// host adds nothing to the measured cost.
class ChordScenario {
public:
    // Without `strikes` no note is ever played: what the plug-in costs while it waits.
    ChordScenario(const std::string& path, int program, int blockFrames, float sampleRate = kRate, bool strikes = true)
        : host(path), frames(blockFrames), strikeInterval(static_cast<int>(sampleRate)), striking(strikes) {
        if (!host.loaded() || !host.instantiate()) return;
        host.start(sampleRate, frames);
        if (program >= 0) {
            host.dispatch(vst::effSetProgram, 0, program);
            programName = host.dispatchText(vst::effGetProgramName);
        }
        const vst::AEffect* effect = host.plugin();
        buffers.assign(static_cast<size_t>(std::max(effect->numOutputs, 1)), std::vector<float>(frames, 0.0f));
        for (auto& b : buffers) pointers.push_back(b.data());
        std::vector<vst::VstMidiEvent> on, again;
        for (int key : kChord) again.push_back(note(0x80, key));
        for (int key : kChord) {
            on.push_back(note(0x90, key));
            again.push_back(note(0x90, key));
        }
        firstStrike.assign(std::move(on));
        nextStrike.assign(std::move(again));
    }

    bool ready() const { return host.plugin() != nullptr; }
    const std::string& name() const { return programName; }
    int blockFrames() const { return frames; }

    void block() {
        if (striking && untilStrike <= 0) {
            host.sendEvents(struck ? nextStrike.get() : firstStrike.get());
            struck = true;
            untilStrike += strikeInterval;
        }
        vst::AEffect* effect = host.plugin();
        effect->processReplacing(effect, nullptr, pointers.data(), frames);
        untilStrike -= frames;
    }
    float firstSample() const { return buffers[0][0]; }

private:
    bench::BenchHost host;
    int frames;
    int strikeInterval;  // a second
    bool striking;
    std::string programName;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> pointers;
    vst::MidiEventList firstStrike, nextStrike;
    int untilStrike = 0;
    bool struck = false;
};

void playChord(benchmark::State& state, const std::string& path, int program, int frames, float rate = kRate,
               bool strikes = true) {
    ChordScenario scenario(path, program, frames, rate, strikes);
    if (!scenario.ready()) {
        state.SkipWithError(("cannot load " + path).c_str());
        return;
    }
    if (program >= 0) state.SetLabel(scenario.name());
    for (auto _ : state) {
        scenario.block();
        benchmark::DoNotOptimize(scenario.firstSample());
    }
    reportFrames(state, frames, rate);
}

void BM_Kars(benchmark::State& state) {
    const std::string path = karsPath();
    if (path.empty()) {
        state.SkipWithError("Kars is not installed (package dpf-plugins-vst)");
        return;
    }
    playChord(state, path, -1, kBlock);
}
void BM_KarsAt48k(benchmark::State& state) {
    const std::string path = karsPath();
    if (path.empty()) {
        state.SkipWithError("Kars is not installed (package dpf-plugins-vst)");
        return;
    }
    playChord(state, path, -1, kBlock, kTableRate);
}

// Loaded, started and given no note, blocks of 512 at 44.1 kHz: the cost of waiting.
void BM_KarsIdle(benchmark::State& state) {
    const std::string path = karsPath();
    if (path.empty()) {
        state.SkipWithError("Kars is not installed (package dpf-plugins-vst)");
        return;
    }
    playChord(state, path, -1, kBlock, kRate, false);
}
void BM_ZorvekIdle(benchmark::State& state) {
    playChord(state, bench::zorvekPath(), kDefaultProgram, kBlock, kRate, false);
}

// Arguments: program, block size.
void BM_Zorvek(benchmark::State& state) {
    playChord(state, bench::zorvekPath(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

// A program (the argument) at 48 kHz, blocks of 512.
void BM_ZorvekAt48k(benchmark::State& state) {
    playChord(state, bench::zorvekPath(), static_cast<int>(state.range(0)), kBlock, kTableRate);
}

// The default program at another rate (the argument, in hertz), blocks as
// long in time as 512 frames at 44.1 kHz.
void BM_ZorvekAtRate(benchmark::State& state) {
    const float rate = static_cast<float>(state.range(0));
    const int frames = static_cast<int>(std::lround(kBlock * rate / kRate));
    playChord(state, bench::zorvekPath(), kDefaultProgram, frames, rate);
}

// The cost of the silence after a sound, per program: the chord struck once
// with "Latch" off and released, then blocks two seconds later, when the
// tail has died away (but for echoes that repeat for ever) and the engine
// should cost what an idle one does.
void BM_ZorvekAfterTail(benchmark::State& state) {
    const int program = static_cast<int>(state.range(0));
    bench::BenchHost host(bench::zorvekPath());
    if (!host.instantiate()) {
        state.SkipWithError("cannot load the plug-in");
        return;
    }
    host.start(kRate, kBlock);
    host.dispatch(vst::effSetProgram, 0, program);
    host.plugin()->setParameter(host.plugin(), kLatch, 0.0f);
    std::vector<vst::VstMidiEvent> onNotes, offNotes;
    for (int key : kChord) {
        onNotes.push_back(note(0x90, key));
        offNotes.push_back(vst::MidiEventList::message(0, 0x80, static_cast<uint8_t>(key), 0));
    }
    vst::MidiEventList on(std::move(onNotes)), off(std::move(offNotes));
    auto render = [&](double seconds) {
        for (int done = 0; done < static_cast<int>(seconds * kRate); done += kBlock) host.processReplacing(kBlock);
    };
    host.sendEvents(on.get());
    render(0.5);
    host.sendEvents(off.get());
    render(2.0);
    for (auto _ : state) {
        host.processReplacing(kBlock);
        benchmark::DoNotOptimize(host.outputs()[0][0]);
    }
    reportFrames(state, kBlock, kRate);
}

// The engine alone, driven slice by slice as the block driver does.
struct EnginePatch {
    explicit EnginePatch(int program, float rate = kRate)
        : sliceFrames(static_cast<int>(rate * kSliceSeconds)) {
        controls.sampleRate = rate;
        for (int p = 0; p < kParameterCount; ++p) controls.paramValues[p] = kFactoryBank[program].values[p];
        engine->setSampleRate(rate);
        engine->reset();
        slice(false);  // take in the play mode
    }
    void play(const std::initializer_list<int>& notes) {
        for (int n : notes) engine->noteOn(n, 0.9f, 0);
    }
    // One control slice, rendered in calls of `frames` as a host's blocks cut it.
    void slice(bool withAmp, int frames = kSlice) {
        platform::TruncatingBlockScope truncating;
        engine->updateStringEnvelopes();
        std::fill(left, left + sliceFrames, 0.0f);
        std::fill(right, right + sliceFrames, 0.0f);
        for (int offset = 0; offset < sliceFrames; offset += frames) {
            const int count = std::min(frames, sliceFrames - offset);
            float* outs[2] = {left, right};
            engine->renderStrings(outs, offset, count);
            if (withAmp) engine->renderAmpAndEffects(outs, offset, count);
        }
    }

    EngineControls controls;
    std::unique_ptr<GuitarEngine> engine = std::make_unique<GuitarEngine>(controls);
    int sliceFrames;
    static constexpr int kLongestSlice = 960;  // at 192 kHz
    float left[kLongestSlice], right[kLongestSlice];
};

void strings(benchmark::State& state, std::initializer_list<int> notes, int frames = kSlice, float rate = kRate) {
    EnginePatch patch(21, rate);  // "BASS Ebass": single notes
    patch.controls.paramValues[kAid] = 0.0f;
    patch.slice(false);
    // the keys stay down and the strings sound on; no sustain, under which
    // slices that no amplifier hears (none runs here) count toward silence
    patch.play(notes);
    for (auto _ : state) {
        patch.slice(false, frames);
        benchmark::DoNotOptimize(patch.left[0]);
    }
    reportFrames(state, patch.sliceFrames, rate);
}

constexpr std::initializer_list<int> kSixStrings = {kChord[0], kChord[1], kChord[2], kChord[3], kChord[4], kChord[5]};
void BM_OneString(benchmark::State& state) { strings(state, {45}); }
void BM_SixStrings(benchmark::State& state) { strings(state, kSixStrings); }
// The same in a host's blocks of 16 frames: what each call of the strings costs.
void BM_SixStringsSmallBlocks(benchmark::State& state) { strings(state, kSixStrings, kSmallBlock); }
// The six strings at another rate (the argument, in hertz), a slice a call.
void BM_SixStringsAtRate(benchmark::State& state) {
    const float rate = static_cast<float>(state.range(0));
    strings(state, kSixStrings, static_cast<int>(rate * kSliceSeconds), rate);
}

// Six textbook strings on the same pitches (a string sounds an octave below
// its note's standard frequency), in the same slices and in the same
// floating-point environment (denormals flushed, as the engine's block has
// them: a decaying string would otherwise slow down into denormal numbers).
void BM_SixReferenceStrings(benchmark::State& state) {
    constexpr float kLowestFrequency = 10.0f;  // sizes the delay lines, as such toolkits do
    std::vector<bench::ReferencePluckedString> voices;
    for (int i = 0; i < 6; ++i) {
        voices.emplace_back(static_cast<int>(kRate / kLowestFrequency) + 1);
        const float frequency = 0.5f * 8.17575f * std::pow(2.0f, static_cast<float>(kChord[i]) / 12.0f);
        voices.back().pluck(frequency, kRate, 0.3f, static_cast<uint32_t>(i + 1));
    }
    float out[kSlice];
    for (auto _ : state) {
        platform::TruncatingBlockScope truncating;
        std::fill(out, out + kSlice, 0.0f);
        for (auto& voice : voices)
            for (int n = 0; n < kSlice; ++n) out[n] += voice.tick();
        benchmark::DoNotOptimize(out[0]);
        benchmark::ClobberMemory();
    }
    reportFrames(state, kSlice, kRate);
}

double residentBytes() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Instances created one after another while the earlier ones stay alive, as a
// host loading a project does (so none reuses the memory of a closed one):
// the resident memory each adds once created and started, and after two
// seconds of the default program's chord scenario; the time for the host's
// entry to create one, and to create, open and start it (rate, block size,
// resume), at 44.1 kHz and at a rate whose filter tunings must be built.
void instancesAt(benchmark::State& state, float sampleRate) {
    using Clock = std::chrono::steady_clock;
    constexpr int kInstances = 8;
    constexpr double kMegabyte = 1024.0 * 1024.0;
    double created = 0.0, playing = 0.0, createMs = 0.0, startMs = 0.0;
    for (auto _ : state) {
        ChordScenario first(bench::zorvekPath(), kDefaultProgram, kBlock);
        std::vector<std::unique_ptr<bench::BenchHost>> hosts;
        for (int i = 0; i < kInstances; ++i)
            hosts.push_back(std::make_unique<bench::BenchHost>(bench::zorvekPath()));
        const double before = residentBytes();
        for (auto& host : hosts) {
            const auto t0 = Clock::now();
            host->instantiate();
            const auto t1 = Clock::now();
            host->start(sampleRate, kBlock);
            const auto t2 = Clock::now();
            createMs += std::chrono::duration<double, std::milli>(t1 - t0).count() / kInstances;
            startMs += std::chrono::duration<double, std::milli>(t2 - t0).count() / kInstances;
        }
        const double afterCreation = residentBytes();
        std::vector<std::unique_ptr<ChordScenario>> players;
        for (int i = 0; i < kInstances; ++i)
            players.push_back(std::make_unique<ChordScenario>(bench::zorvekPath(), kDefaultProgram, kBlock));
        const double beforePlaying = residentBytes();
        for (auto& player : players)
            for (int b = 0; b < 2 * kStrikeInterval / kBlock; ++b) player->block();
        const double afterPlaying = residentBytes();
        created = (afterCreation - before) / kInstances / kMegabyte;
        playing = (afterPlaying - beforePlaying) / kInstances / kMegabyte + created;
    }
    state.counters["resident_mb_created"] = created;
    state.counters["resident_mb_playing"] = playing;
    state.counters["create_ms"] = createMs;
    state.counters["create_and_start_ms"] = startMs;
}
void BM_Instances(benchmark::State& state) { instancesAt(state, kRate); }
void BM_InstancesAt48k(benchmark::State& state) { instancesAt(state, 48000.0f); }

// Every benchmark also reports the lowest of its repetitions, which the summary uses.
double lowest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

BENCHMARK(BM_Instances)->Iterations(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", lowest);
BENCHMARK(BM_InstancesAt48k)->Iterations(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", lowest);
BENCHMARK(BM_OneString)->ComputeStatistics("min", lowest);
BENCHMARK(BM_SixStrings)->ComputeStatistics("min", lowest);
BENCHMARK(BM_SixStringsSmallBlocks)->ComputeStatistics("min", lowest);
BENCHMARK(BM_SixStringsAtRate)->Arg(22050)->Arg(48000)->Arg(96000)->Arg(192000)->ComputeStatistics("min", lowest);
BENCHMARK(BM_SixReferenceStrings)->ComputeStatistics("min", lowest);
BENCHMARK(BM_Kars)->MinTime(0.2)->ComputeStatistics("min", lowest);
BENCHMARK(BM_KarsAt48k)->MinTime(0.2)->ComputeStatistics("min", lowest);
BENCHMARK(BM_KarsIdle)->MinTime(0.2)->ComputeStatistics("min", lowest);
BENCHMARK(BM_ZorvekIdle)->MinTime(0.2)->ComputeStatistics("min", lowest);
BENCHMARK(BM_Zorvek)->Args({kDefaultProgram, kSmallBlock})->MinTime(0.2)->ComputeStatistics("min", lowest);
BENCHMARK(BM_Zorvek)->Args({kDefaultProgram, 1})->MinTime(0.2)->ComputeStatistics("min", lowest);
BENCHMARK(BM_ZorvekAtRate)->Arg(22050)->Arg(48000)->Arg(96000)->Arg(192000)->MinTime(0.2)->ComputeStatistics("min", lowest);
BENCHMARK(BM_Zorvek)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kProgramCount - 1, 1), {kBlock}})
    ->MinTime(0.2)
    ->ComputeStatistics("min", lowest);
BENCHMARK(BM_ZorvekAt48k)->DenseRange(0, kProgramCount - 1, 1)->MinTime(0.2)->ComputeStatistics("min", lowest);

BENCHMARK(BM_ZorvekAfterTail)
    ->DenseRange(0, kProgramCount - 1, 1)
    ->MinTime(0.05)
    ->ComputeStatistics("min", lowest);

std::string zorvekKey(int program, int frames) {
    return "BM_Zorvek/" + std::to_string(program) + "/" + std::to_string(frames);
}

// A block of B frames costs perFrame + perCall / B per frame: the two parts from
// the figures at two block sizes.
struct CallCost {
    double perCall, perFrame;
};
CallCost splitCallCost(double smallCost, int smallBlock, double largeCost, int largeBlock) {
    const double perCall = (smallCost - largeCost) / (1.0 / smallBlock - 1.0 / largeBlock);
    return {perCall, largeCost - perCall / largeBlock};
}
// The most a call may cost for the small block to be within `goal` times the large one.
double allowedPerCall(double perFrame, int smallBlock, int largeBlock, double goal) {
    return (goal - 1.0) * perFrame / (1.0 / smallBlock - goal / largeBlock);
}

const char* verdict(double ratio, double goal) { return ratio <= goal ? "ok" : "MISSED"; }

void printSummary(const bench::RatioSummary& summary) {
    constexpr const char* kPerFrame = "ns_per_frame";
    std::printf("\nZorvek against its references (lowest figure of each benchmark; goal in brackets)\n");

    const double kars = summary.value("BM_Kars", kPerFrame);
    const double kars48 = summary.value("BM_KarsAt48k", kPerFrame);
    const bool haveKars = !std::isnan(kars);
    if (haveKars)
        std::printf("Kars, chord scenario, block %d: %.1f ns per frame at 44.1 kHz, %.1f at 48 kHz\n", kBlock, kars,
                    kars48);
    else
        std::printf("Kars did not run (not installed: package dpf-plugins-vst, or filtered out): no ratios to Kars\n");
    // One cell of the table: the cost, its ratio to Kars at the same rate and
    // whether it meets its goal; blank where the benchmark was filtered out.
    double worst = 0.0;
    auto cell = [&](double cost, double reference, double goal) {
        if (std::isnan(cost)) return std::string(26, ' ');
        char text[64];
        if (std::isnan(reference)) {
            std::snprintf(text, sizeof text, "%10.1f %15s", cost, "");
            return std::string(text);
        }
        const double ratio = cost / reference;
        worst = std::max(worst, ratio);
        std::snprintf(text, sizeof text, "%10.1f %6.2f [%s]%*s", cost, ratio, verdict(ratio, goal),
                      ratio <= goal ? 4 : 0, "");
        return std::string(text);
    };
    bool header = false;
    for (int p = 0; p < kProgramCount; ++p) {
        const std::string key = zorvekKey(p, kBlock);
        const std::string key48 = "BM_ZorvekAt48k/" + std::to_string(p);
        const double cost = summary.value(key, kPerFrame);
        const double cost48 = summary.value(key48, kPerFrame);
        if (std::isnan(cost) && std::isnan(cost48)) continue;
        if (!header)
            std::printf("%4s  %-24s %10s %6s %8s %10s %6s %8s (goal: x Kars <= %.1f, default program %.1f)\n", "",
                        "program", "44.1 kHz", "x Kars", "", "48 kHz", "x Kars", "", kEveryProgramGoal,
                        kDefaultProgramGoal);
        header = true;
        const double goal = p == kDefaultProgram ? kDefaultProgramGoal : kEveryProgramGoal;
        const std::string label = summary.label(std::isnan(cost) ? key48 : key);
        std::printf("%4d  %-24s %s %s\n", p, label.c_str(), cell(cost, kars, goal).c_str(),
                    cell(cost48, kars48, goal).c_str());
    }
    if (haveKars && worst > 0.0)
        std::printf("dearest program: %.2f x Kars [<= %.1f %s]\n", worst, kEveryProgramGoal,
                    verdict(worst, kEveryProgramGoal));

    const double six = summary.value("BM_SixStrings", kPerFrame);
    const double reference = summary.value("BM_SixReferenceStrings", kPerFrame);
    if (!std::isnan(six) && !std::isnan(reference))
        std::printf("six strings: %.1f ns per frame, six reference strings %.1f: %.2f x [<= %.1f %s]\n", six,
                    reference, six / reference, kStringsGoal, verdict(six / reference, kStringsGoal));

    for (int rate : kOtherRates) {
        const double cost = summary.value("BM_SixStringsAtRate/" + std::to_string(rate), kPerFrame);
        if (std::isnan(cost) || std::isnan(six)) continue;
        std::printf("six strings at %d Hz: %.1f ns per frame: %.2f x 44.1 kHz [<= %.2f %s]\n", rate, cost,
                    cost / six, kOtherRateGoal, verdict(cost / six, kOtherRateGoal));
    }

    const double small = summary.value(zorvekKey(kDefaultProgram, kSmallBlock), kPerFrame);
    const double large = summary.value(zorvekKey(kDefaultProgram, kBlock), kPerFrame);
    if (!std::isnan(small) && !std::isnan(large)) {
        std::printf("default program, block %d: %.1f ns per frame, block %d: %.1f: %.2f x [<= %.1f %s]\n",
                    kSmallBlock, small, kBlock, large, small / large, kSmallBlockGoal,
                    verdict(small / large, kSmallBlockGoal));
        const CallCost split = splitCallCost(small, kSmallBlock, large, kBlock);
        std::printf("  that is %.0f ns per call and %.1f ns per frame; at that cost per frame the goal allows %.0f ns "
                    "per call\n",
                    split.perCall, split.perFrame,
                    allowedPerCall(split.perFrame, kSmallBlock, kBlock, kSmallBlockGoal));
    }

    const double single = summary.value(zorvekKey(kDefaultProgram, 1), kPerFrame);
    if (!std::isnan(single) && !std::isnan(large))
        std::printf("default program, block 1: %.1f ns per frame: %.2f x block %d\n", single, single / large, kBlock);
    for (int rate : kOtherRates) {
        const double cost = summary.value("BM_ZorvekAtRate/" + std::to_string(rate), kPerFrame);
        if (std::isnan(cost) || std::isnan(large)) continue;
        std::printf("default program at %d Hz: %.1f ns per frame: %.2f x 44.1 kHz [<= %.2f %s]\n", rate, cost,
                    cost / large, kOtherRateGoal, verdict(cost / large, kOtherRateGoal));
    }

    const double idle = summary.value("BM_ZorvekIdle", kPerFrame);
    const double karsIdle = summary.value("BM_KarsIdle", kPerFrame);
    if (!std::isnan(idle) && !std::isnan(karsIdle))
        std::printf("idle (no notes), block %d: %.2f ns per frame, Kars %.2f: %.2f x Kars [<= %.1f %s]\n", kBlock, idle,
                    karsIdle, idle / karsIdle, kIdleGoal, verdict(idle / karsIdle, kIdleGoal));

    const double created = summary.value("BM_Instances", "resident_mb_created");
    const double playing = summary.value("BM_Instances", "resident_mb_playing");
    if (!std::isnan(created))
        std::printf("one instance resident: %.2f MB created, %.2f MB after 2 s of playing [<= %.1f %s]\n", created,
                    playing, kResidentGoalMb, verdict(std::max(created, playing), kResidentGoalMb));
    const double create = summary.value("BM_Instances", "create_ms");
    const double start = summary.value("BM_Instances", "create_and_start_ms");
    if (!std::isnan(create))
        std::printf("creating an instance after the first: %.3f ms, with opening and starting %.3f ms [<= %.1f %s]\n",
                    create, start, kCreationGoalMs, verdict(start, kCreationGoalMs));
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioSummary summary(argc, argv);  // before Initialize takes the library's arguments out
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&summary);
    printSummary(summary);
    benchmark::Shutdown();
    return 0;
}
