// The bridge instrument: forwards MIDI, rendering, timing, state and idle
// time to the linked engine and shows its 32 outputs as 16 stereo pairs.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "base_vst_plug.h"
#include "engine_interface.h"
#include "engine_link.h"
#include "platform/dynamic_library.h"

namespace lumbra {

class TTestPlug : public TBaseVSTPlug {
public:
    static constexpr int kOutputs = 32;
    static constexpr int kChannels = 16;

    explicit TTestPlug(vst::HostCallback host);
    ~TTestPlug() override;

    // audio thread (the block), also during construction
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    void MidiMessage(uint32_t data) override;
    void ProcessSegmentReplacing(float** inputs, float** outputs, int32_t frames) override;
    void ChunkData(MemoryStream& stream, bool saving, bool isPreset, int32_t version, int32_t programCount) override;

    // user-interface thread
    void setParameter(int32_t, float) override {}
    float getParameter(int32_t) override { return 0.0f; }
    void getParameterLabel(int32_t, char* text) override { text[0] = 0; }
    void getParameterDisplay(int32_t, char* text) override { text[0] = 0; }
    void getParameterName(int32_t, char* text) override { text[0] = 0; }
    bool setBlockSizeAndSampleRate(int32_t frames, float rate) override;
    void resume() override;
    int32_t fxIdle() override;
    bool getOutputProperties(int32_t index, vst::VstPinProperties* properties) override;
    int32_t getMidiProgramName(int32_t channel, vst::MidiProgramName* name) override;
    int32_t getCurrentMidiProgram(int32_t channel, vst::MidiProgramName* current) override;
    bool hasMidiProgramsChanged(int32_t channel) override;
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;
    // The editor's show button (user-interface thread).
    void showEngine();

    // The engine's Notify with code 0 (any thread).
    void programNamesChanged();

    EngineInstance* engineInstance() const { return engine.load(); }
    const BridgeHostInstance& hostInstance() const { return *host; }
    int32_t timeOffset() const { return TimeOffset.load(std::memory_order_relaxed); }
    void setTimeOffset(int32_t offset) { TimeOffset.store(offset, std::memory_order_relaxed); }
    int32_t syncThreshold() const { return SyncThreshold; }

private:
    void syncTime(const vst::VstTimeInfo* time);

    std::recursive_mutex bridgeLock;
    std::unique_ptr<BridgeHostInstance> host;
    std::atomic<EngineInstance*> engine{nullptr};
    platform::LibraryHandle engineLibrary = nullptr;
    bool playing = false;
    bool firstSyncPending = false;
    std::atomic<uint8_t> programsChanged[kChannels]{};
    std::atomic<int32_t> TimeOffset{0};
    int32_t SyncThreshold = 0;
};

// The library entry: the instrument's descriptor, or none.
vst::AEffect* createBridge(vst::HostCallback host);

}  // namespace lumbra
