// The base of a bridge plug-in: turns one TPluginInfo record into the VST 2
// descriptor and answers, keeps program names, frames state chunks, splits
// every block at its MIDI events, decodes MIDI by default and gathers the
// MIDI the plug-in sends. A concrete plug-in overrides the hooks.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "memory_stream.h"
#include "outgoing_midi.h"
#include "plugin_info.h"
#include "vst/audio_effect.h"

namespace lumbra {

class TBaseVSTEditor;

class TBaseVSTPlug : public vst::AudioEffectX {
public:
    static constexpr int kProgramNameSize = 24;

    // User-interface thread: the library entry makes the object, effClose deletes it.
    TBaseVSTPlug(vst::HostCallback host, const TPluginInfo& info);
    ~TBaseVSTPlug() override;

    // Creates the editor through the concrete plug-in's CreateEditor and marks
    // the object complete. The entry calls it right after construction, once
    // the concrete constructor has run (so CreateEditor reaches its override).
    // User-interface thread.
    void completeConstruction();
    // Any thread: both are fixed once the object is complete.
    bool Created() const { return created; }
    const TPluginInfo& PluginInfo() const { return pluginInfo; }
    // User-interface thread: filled at construction and by resume.
    THostInfo& HostInfo() { return hostInfo; }
    // User-interface thread.
    TBaseVSTEditor* baseEditor() const;

    // ---- hooks for the concrete plug-in ----
    // user-interface thread, from completeConstruction
    virtual vst::AEffEditor* CreateEditor() { return nullptr; }
    // the thread of the state request (getChunk, setChunk), with BaseLock: the
    // plug-in's own part of a chunk
    virtual void ChunkData(MemoryStream& stream, bool saving, bool isPreset, int32_t version, int32_t programCount) {}
    // audio thread, with BaseLock: render the next `frames` samples of the block
    virtual void ProcessSegment(float** inputs, float** outputs, int32_t frames) {}
    virtual void ProcessSegmentReplacing(float** inputs, float** outputs, int32_t frames) {}
    // audio thread, outside BaseLock
    virtual void BlockStarting(float** inputs, float** outputs, int32_t frames) {}
    virtual void BlockFinished(float** inputs, float** outputs, int32_t frames) {}
    // Audio thread, for a block that cannot be processed now (the engine's
    // state is being transferred): the MIDI messages handed over for it are
    // kept (the host's list is gone after the block) and go first in the next
    // block, at its start, so that no note-off is lost. Allocates nothing.
    void DeferPendingEvents();
    // any thread
    virtual void Lock();
    virtual void Unlock();
    // audio thread (the MIDI decoder), or the thread of suspend / setChunk (AllNotesOff)
    virtual void NoteOn(int32_t note, int32_t velocity, int32_t channel) {}
    virtual void NoteOff(int32_t note, int32_t channel) {}
    virtual void AllNotesOff() {}
    // Audio thread, with BaseLock: one MIDI message of the block, bytes 0..3
    // from the low byte up; the default decodes it into the hooks here.
    virtual void MidiMessage(uint32_t data);
    virtual void PitchBend(int32_t channel, int32_t value) {}
    virtual void PitchBendRange(int32_t channel, int32_t coarse, int32_t fine) {}
    virtual void SetRegisteredValue7(int32_t value) {}
    virtual int32_t GetRegisteredValue7() { return 0; }

    // ---- outgoing MIDI, audio thread ----
    void QueueMidiOut(uint32_t data, int32_t deltaFrames) { outEvents.queue(data, deltaFrames); }
    void SendMidiOut() { sendVstEventsToHost(outEvents.events()); }
    void ClearMidiOut() { outEvents.clear(); }
    const OutgoingMidi& outgoingMidi() const { return outEvents; }

    // How often a block had to allocate: a private output buffer longer than
    // the block size, or more outgoing MIDI than was prepared for. Any thread.
    uint32_t audioThreadGrowths() const {
        return tempOutputGrowths.load(std::memory_order_relaxed) + outEvents.growths();
    }

    // ---- VST 2 requests ----
    // audio thread
    void process(float** inputs, float** outputs, int32_t frames) override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    int32_t processEvents(vst::VstEvents* events) override;
    // user-interface thread; a new block size sizes the private output buffers
    void setSampleRate(float rate) override { setBlockSizeAndSampleRate(blockSize, rate); }
    void setBlockSize(int32_t frames) override { setBlockSizeAndSampleRate(frames, sampleRate); }
    bool setBlockSizeAndSampleRate(int32_t frames, float rate) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;
    void suspend() override;
    void resume() override;
    int32_t getPlugCategory() override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override { return pluginInfo.VendorVersion; }
    bool setViewPosition(int32_t x, int32_t y) override;
    int32_t canDo(const char* text) override;

private:
    void sliceBlock(float** inputs, float** outputs, int32_t frames, bool replacing);
    int32_t nextEventPosition(const vst::VstEvents* events, int32_t& eventIndex, int32_t position, int32_t frames);
    void controllerChange(int32_t channel, int32_t controller, int32_t value);
    bool readChunk(bool isPreset);
    void sizeTempOutputs(int32_t frames);
    void forgetPendingEvents();

    TPluginInfo pluginInfo;
    THostInfo hostInfo;
    bool created = false;
    std::unique_ptr<std::recursive_mutex> baseLock;
    std::unique_ptr<MemoryStream> chunkStream;
    std::vector<std::vector<float>> tempOutputs;  // each at least the block size long
    std::atomic<uint32_t> tempOutputGrowths{0};
    std::vector<float*> tempOutputPointers;
    std::vector<std::string> programNames;
    // Set by processEvents without a lock (the audio thread must not wait on
    // the user-interface thread's lock), taken by the next block.
    std::atomic<vst::VstEvents*> pendingEvents{nullptr};
    static constexpr size_t kDeferredCapacity = 1024;
    uint32_t deferredMidi[kDeferredCapacity] = {};
    std::atomic<size_t> deferredCount{0};
    OutgoingMidi outEvents;
    int32_t rpnMsb = -1, rpnLsb = -1, nrpnMsb = -1, nrpnLsb = -1;
};

// Lock and Unlock as a scope, unlocking also when a hook throws. Any thread.
class BaseLockScope {
public:
    explicit BaseLockScope(TBaseVSTPlug& plug) : owner(plug) { owner.Lock(); }
    ~BaseLockScope() { owner.Unlock(); }
    BaseLockScope(const BaseLockScope&) = delete;
    BaseLockScope& operator=(const BaseLockScope&) = delete;

private:
    TBaseVSTPlug& owner;
};

// Copies at most capacity − 1 bytes of text and the terminator. Any thread.
void copyText(char* destination, const std::string& text, size_t capacity);

}  // namespace lumbra
