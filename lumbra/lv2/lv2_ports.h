// How the bridge instrument shows itself to an LV2 host: its URIs, ports and
// the messages between its user interface and the plug-in. The plug-in, its
// user interface and the generator of its description read this one table.
// Plain constants: any thread.
#pragma once

#include <cstdint>

namespace lumbra::lv2 {

constexpr const char* kPluginUri = "urn:vosk:lumbra";
constexpr const char* kUiUri = "urn:vosk:lumbra#ui";
constexpr const char* kBinary = "lumbra_dsp.so";
constexpr const char* kUiBinary = "lumbra_ui.so";

// State: the bytes of the VST 2 plug-in's chunk (program name, TimeOffset and
// the engine's own state), so that both formats keep the same.
constexpr const char* kChunkStateUri = "urn:vosk:lumbra#chunk";
// The time offset in quarter notes, −64 to 64: a parameter set with patch:Set
// (by the editor's wheel or a host) and reported back with patch:Set on the
// notify port whenever it changes (a loaded state) or patch:Get asks.
constexpr const char* kTimeOffsetUri = "urn:vosk:lumbra#timeOffset";
constexpr int32_t kLowestTimeOffset = -64;
constexpr int32_t kHighestTimeOffset = 64;
// The editor's show button: the engine's command, run by the worker.
constexpr const char* kShowEngineUri = "urn:vosk:lumbra#ShowEngine";
// Told to the editor: the show button found no engine, or the engine failed
// while processing (both answered there with the VST 2 plug-in's messages).
constexpr const char* kEngineMissingUri = "urn:vosk:lumbra#EngineMissing";
constexpr const char* kEngineFailedUri = "urn:vosk:lumbra#EngineFailed";

// The event input, the MIDI output, the editor's notifications, then the 32 outputs.
constexpr uint32_t kControlPort = 0;
constexpr uint32_t kMidiOutPort = 1;
constexpr uint32_t kNotifyPort = 2;
constexpr uint32_t kFirstAudioPort = 3;
constexpr uint32_t kAudioPortCount = 32;
constexpr uint32_t kPortCount = kFirstAudioPort + kAudioPortCount;

}  // namespace lumbra::lv2
