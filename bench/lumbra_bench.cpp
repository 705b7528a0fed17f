// What the bridge costs per 512-frame block around an engine that does
// nothing: time information, syncs, event slicing, MIDI in and out.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "frame_counters.h"
#include "lumbra/bridge/bridge_plugin.h"
#include "vst/midi_event_list.h"

namespace {

// Points a configuration file at the null engine, creates the bridge in this process and times one
// batch of MIDI events plus one processed block per iteration. The host callback answers time
// requests with the shared timeInfo, whose position the loop moves on before each block, as in a
// playing song.
constexpr int kBlock = 512;
constexpr double kRate = 44100.0;

vst::VstTimeInfo timeInfo;

intptr_t host(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    switch (opcode) {
        case vst::audioMasterVersion: return 2400;
        case vst::audioMasterGetTime: return reinterpret_cast<intptr_t>(&timeInfo);
        default: return 0;
    }
}

void BM_BridgeBlock(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path config = fs::temp_directory_path() / "lumbra-bench-config";
    fs::create_directories(config / "Orbalux" / "Shared");
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the bridge is created.
    std::ofstream(config / "Orbalux" / "Shared" / "Paths.conf") << "PT Studio engine=" << NULL_ENGINE_PATH << "\n";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    vst::AEffect* effect = lumbra::createBridge(host);
    auto* plug = static_cast<lumbra::TTestPlug*>(effect->object);
    if (!plug->engineInstance()) {
        state.SkipWithError("the null engine was not linked");
        return;
    }
    plug->setBlockSizeAndSampleRate(kBlock, static_cast<float>(kRate));
    plug->resume();
    std::vector<std::vector<float>> buffers(32, std::vector<float>(kBlock));
    std::vector<float*> outputs;
    for (auto& b : buffers) outputs.push_back(b.data());
    std::vector<vst::VstMidiEvent> midi;
    // Frame offsets 0, 128, 256 and 384, with status bytes 0x90 to 0x93: one note on each of four
    // channels.
    for (int i = 0; i < 4; ++i) midi.push_back(vst::MidiEventList::message(i * 128, static_cast<uint8_t>(0x90 + i), 60, 100));
    vst::MidiEventList list(std::move(midi));
    vst::VstEvents* events = list.get();
    timeInfo.flags = vst::kVstTransportPlaying | vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportChanged;
    timeInfo.tempo = 120;
    double ppq = 4;
    for (auto _ : state) {
        timeInfo.ppqPos = ppq;
        // At tempo 120 two quarter notes pass per second, so a block advances 512 / 44100 * 2,
        // about 0.0232.
        ppq += kBlock / kRate * 2;
        plug->processEvents(events);
        plug->processReplacing(nullptr, outputs.data(), kBlock);
        // Only the first block of a run reports a transport change; the later ones measure steady
        // playback.
        timeInfo.flags &= ~vst::kVstTransportChanged;
        benchmark::DoNotOptimize(buffers[0][0]);
    }
    reportFrames(state, kBlock, kRate);
    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
}

BENCHMARK(BM_BridgeBlock);

}  // namespace

BENCHMARK_MAIN();
