// The bridge instrument: forwards MIDI, rendering, timing, state and idle
// time to the linked engine and shows its 32 outputs as 16 stereo pairs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base_vst_plug.h"
#include "editor_bridge.h"
#include "engine_interface.h"
#include "engine_link.h"
#include "platform/dynamic_library.h"

namespace lumbra {

class TTestPlug : public TBaseVSTPlug, public EditorBridge, public EngineCallbacks {
public:
    static constexpr int kOutputs = 32;
    static constexpr int kChannels = 16;
    // What the user is told when the engine fails while processing.
    static constexpr const char* kProcessingErrorCaption = "Debug";
    static constexpr const char* kProcessingErrorMessage = "An error occured in the processing of Plumotrack.";

    // User-interface thread (the library entry): links the engine with the bridge lock held.
    explicit TTestPlug(vst::HostCallback host);
    // The thread of effClose: releases the engine and unloads its library with the bridge lock held.
    ~TTestPlug() override;

    // Audio thread: the block, with the bridge lock, or silence when the
    // user-interface thread holds it (its MIDI then goes with the next block);
    // the segments and MIDI messages come from the base layer's slicing, with
    // the base lock too. Missing output buffers get nothing rendered.
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    // Audio thread of a host that must never wait (the LV2 shell): the same
    // block, unless a state request holds the bridge lock; then nothing is
    // rendered or delivered and the answer is false.
    bool tryProcessReplacing(float** inputs, float** outputs, int32_t frames);
    void MidiMessage(uint32_t data) override;
    void ProcessSegmentReplacing(float** inputs, float** outputs, int32_t frames) override;
    // The thread of the state request (getChunk, setChunk), with both locks.
    void ChunkData(MemoryStream& stream, bool saving, bool isPreset, int32_t version, int32_t programCount) override;

    // User-interface thread (getChunk and setChunk: the thread of the host's
    // state request, which takes the bridge lock)
    void setParameter(int32_t, float) override {}
    float getParameter(int32_t) override { return 0.0f; }
    void getParameterLabel(int32_t, char* text) override { text[0] = 0; }
    void getParameterDisplay(int32_t, char* text) override { text[0] = 0; }
    void getParameterName(int32_t, char* text) override { text[0] = 0; }
    // A rate that is not a positive number the engine's int32 can hold is
    // refused: the engine keeps the rate it has (the block size still counts).
    bool setBlockSizeAndSampleRate(int32_t frames, float rate) override;
    void resume() override;
    // effIdle, on whatever thread the host sends it: the engine's idle time; on
    // the user-interface thread also the posted messages, the editor's timers
    // and the control under the pointer.
    int32_t fxIdle() override;
    vst::AEffEditor* CreateEditor() override;
    bool getOutputProperties(int32_t index, vst::VstPinProperties* properties) override;
    // Output i's label, "PT 1L" to "PT 16R". Any thread.
    static std::string outputLabel(int index);
    int32_t getMidiProgramName(int32_t channel, vst::MidiProgramName* name) override;
    int32_t getCurrentMidiProgram(int32_t channel, vst::MidiProgramName* current) override;
    bool hasMidiProgramsChanged(int32_t channel) override;
    // The user-interface requests that need the bridge lock wait for it only
    // so long: an engine stuck in a block on the audio thread holds it, and the
    // host must still be able to save and close. getChunk then answers the
    // last chunk saved or loaded (with the current TimeOffset); setChunk keeps
    // the chunk as that last one without handing it to the engine; suspend
    // leaves the engine's notes; effClose leaves the instance in memory.
    static constexpr std::chrono::milliseconds kUserInterfaceWait{1000};
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;
    void suspend() override;
    // The editor's show button (user-interface thread): the engine's
    // Command(ENGINE_COMMAND_SHOW); false without an engine.
    bool showEngine() override;
    // The engine's idle time alone, on any thread (fxIdle gives it with the
    // user interface's own idle work).
    void engineIdle();

    // either thread, as the host's requests come; at effEditIdle (user-interface
    // thread) it first shows the messages that blocks posted
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    // The host's user-interface thread: the one that made the plug-in, or the
    // one that opened its editor since. Message boxes and the editor's controls
    // belong to it; a host may send effIdle from another. Any thread asks; the
    // editor tells it when its form opens.
    bool onUserInterfaceThread() const override { return std::this_thread::get_id() == userInterfaceThread.load(); }
    void userInterfaceIsHere() override { userInterfaceThread = std::this_thread::get_id(); }

    // The engine's Notify with code 0 (any thread).
    void programNamesChanged() override;
    // The engine's MidiOut (any thread): queued only when it comes from the
    // block that is being processed, on its thread; dropped otherwise.
    void engineMidiOut(uint32_t data, int32_t deltaFrames) override;

    // Any thread: the engine in use (none once it failed), the instance it was
    // given, the time offset and the sync threshold (fixed at construction).
    EngineInstance* engineInstance() const { return engine.load(); }
    const BridgeHostInstance& hostInstance() const { return *host; }
    int32_t timeOffset() const override { return TimeOffset.load(std::memory_order_relaxed); }
    int32_t syncThreshold() const { return SyncThreshold; }
    // User-interface thread: the editor's wheel.
    void setTimeOffset(int32_t offset) override { TimeOffset.store(offset, std::memory_order_relaxed); }

private:
    void processLocked(float** inputs, float** outputs, int32_t frames);
    void syncTime(const vst::VstTimeInfo* time);
    void keepEngineState(MemoryStream& stream, bool saving, int32_t version);
    // A chunk brought a TimeOffset: an open editor's wheel follows it.
    void timeOffsetLoaded(int32_t offset);

    // The chunk that getChunk answers when it cannot take the bridge lock.
    int32_t lastChunkAnswer(void** data, bool isPreset);
    void keepLastChunk(const void* data, int32_t byteSize, bool isPreset);

    // Re-entrant for the thread that holds it; the audio thread only tries it,
    // the user-interface thread waits for it at most kUserInterfaceWait.
    std::recursive_timed_mutex bridgeLock;
    using BridgeLockScope = std::unique_lock<std::recursive_timed_mutex>;
    // The last bank (0) and preset (1) chunk given to or taken from the host.
    std::vector<uint8_t> lastChunks[2];
    std::atomic<std::thread::id> userInterfaceThread{std::this_thread::get_id()};
    // The thread of the block in progress (between ClearMidiOut and SendMidiOut), else none.
    std::atomic<std::thread::id> blockThread{};
    static_assert(std::atomic<std::thread::id>::is_always_lock_free, "MidiOut must not lock");
    // The engine part of the chunk (after TimeOffset) last loaded or saved: written
    // back while no engine is in use, so that a save without the engine keeps it.
    std::optional<std::vector<uint8_t>> keptEngineState;
    std::unique_ptr<BridgeHostInstance> host;
    std::atomic<EngineInstance*> engine{nullptr};
    platform::LibraryHandle engineLibrary = nullptr;
    bool playing = false;
    bool firstSyncPending = false;
    std::atomic<uint8_t> programsChanged[kChannels]{};
    std::atomic<int32_t> TimeOffset{0};
    int32_t SyncThreshold = 0;
};

// The library entry: the instrument's descriptor, or none. The host's
// user-interface thread.
vst::AEffect* createBridge(vst::HostCallback host);

}  // namespace lumbra
