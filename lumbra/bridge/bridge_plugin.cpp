/*
 * Connects a VST 2 host to a sound engine loaded from a shared library. The constructor links and
 * sets up the engine, and the pointer to it is null whenever there is none to use, so the calls
 * here check it or run under a caller that did. An audio block takes the bridge lock, passes song
 * time to the engine, lets the base class slice the block into MIDI messages and render segments,
 * then sends the MIDI the engine queued. State requests share that lock, and they fall back on
 * stored copies of the last chunks when the lock cannot be had in time.
 */
#include "bridge_plugin.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "bridge_editor.h"
#include "engine_stream.h"
#include "platform/fp_environment.h"
#include "platform/message_box.h"

namespace lumbra {

namespace {

// Chunks of version 1 or later carry the TimeOffset in front of the engine's state; in a version 0
// chunk the engine's state follows the framing directly.
constexpr int32_t kChunkVersion = 1;
// The buffer size the engine interface promises for GetName; a smaller buffer would let a
// conforming engine write past its end.
constexpr size_t kNameBufferSize = 257;
constexpr int32_t kMidiProgramLimit = 128;
constexpr int32_t kTimeRequest = vst::kVstNanosValid | vst::kVstPpqPosValid | vst::kVstTempoValid;
// The song position a block must pass before positions are sent: from the
// start in the hosts that pass it as the engine expects it, else only beyond
// quarter note 3.
constexpr int32_t kAsIsSyncThreshold = -1;
constexpr int32_t kOrdinarySyncThreshold = 3;


TPluginInfo bridgeInfo() {
    TPluginInfo info{};
    std::memcpy(info.ID, "PT16", 4);
    info.NumParams = 0;
    info.NumPrograms = 1;
    info.NumInputs = 0;
    info.NumOutputs = TTestPlug::kOutputs;
    info.EffectName = "Plumotrack VSTi (multi)";
    info.ChunkVersion = kChunkVersion;
    info.Vendor = "Orbalux";
    info.VendorVersion = 0;
    info.Product = "Plumotrack VSTi (multi)";
    info.PluginOptions = optionBit(poProgramChunks) | optionBit(poReceiveTimeInfo) | optionBit(poReceiveEvents) |
                         optionBit(poSynth) | optionBit(poSendEvents) | optionBit(poAccumulateViaBuffers) |
                         optionBit(poLiveWithoutToolbar) | optionBit(poMidiProgramNames);
    return info;
}

}  // namespace

// Puts the time settings in place before the engine is linked. In the two named hosts TimeOffset
// keeps its initial 0, so positions reach the engine unshifted.
TTestPlug::TTestPlug(vst::HostCallback hostCallback) : TBaseVSTPlug(hostCallback, bridgeInfo()) {
    const std::string& product = HostInfo().HostProduct;
    if (product == "Orion" || product == "Plumo Wrapper") {
        SyncThreshold = kAsIsSyncThreshold;
    } else {
        TimeOffset = kOrdinaryTimeOffset;
        SyncThreshold = kOrdinarySyncThreshold;
    }
    // The engine is handed a pointer into this object, so it has to exist before linking and
    // outlive the engine; the destructor resets it last.
    host = std::make_unique<BridgeHostInstance>(this, product);
    const std::lock_guard<std::recursive_timed_mutex> lock(bridgeLock);
    const platform::FloatingPointReset floatingPoint;
    floatingPoint.apply();
    // The engine is set up through this local pointer and stored in the member only afterwards, so
    // other methods see no engine until both Control calls have succeeded.
    EngineInstance* linked = nullptr;
    std::string whyNone;
    linkEngine(&host->instance, &linked, &engineLibrary, whyNone);
    if (linked) {
        // a throw belongs to creation like one from the entry: no engine, and the host lives on
        try {
            linked->ops->Control(linked, ENGINE_CONTROL_CREATED, 0, 1);
            // 32 outputs make 16 pairs. An answer of 0 is a refusal, and the plug-in then carries
            // on as if no engine had been found.
            if (linked->ops->Control(linked, ENGINE_CONTROL_OUTPUT_PAIRS, 0, kOutputs / 2) == 0) {
                linked = nullptr;
                whyNone = "the engine refused to play on " + std::to_string(kOutputs / 2) + " output pairs";
            }
        } catch (...) {
            linked = nullptr;
            whyNone = "the engine failed with an exception when it was set up";
        }
    }
    engine = linked;
    floatingPoint.apply();
    // One line for whoever reads the host's error output: a silent instrument
    // otherwise gives no clue.
    if (!linked) std::fprintf(stderr, "lumbra: no engine, so no sound: %s\n", whyNone.c_str());
}

// The order matters: the engine is released while its library is still loaded, then the library
// goes, then the host object the engine pointed to. The inner scope ends the lock before the mutex
// itself is destroyed with the other members.
TTestPlug::~TTestPlug() {
    {
        const std::lock_guard<std::recursive_timed_mutex> lock(bridgeLock);
        const platform::FloatingPointReset floatingPoint;
        floatingPoint.apply();
        // Release and unloading are guarded separately, so an exception from the first does not
        // skip the second, and neither leaves the destructor.
        try {
            // The pointer is cleared before Release runs, so a call arriving meanwhile finds no
            // engine instead of one being torn down.
            if (EngineInstance* e = engine.exchange(nullptr)) e->ops->Release(e);
        } catch (...) {
        }
        try {
            platform::unloadLibrary(engineLibrary);
        } catch (...) {
        }
        engineLibrary = nullptr;
        floatingPoint.apply();
    }
    host.reset();
}

void TTestPlug::programNamesChanged() {
    for (auto& flag : programsChanged) flag.store(1, std::memory_order_relaxed);
}

// An unusable rate is replaced by the current one and the call still answers true, so the new
// block size takes effect in the base class and the engine either way.
bool TTestPlug::setBlockSizeAndSampleRate(int32_t frames, float requested) {
    // the rate goes to the engine rounded to an int32
    constexpr float kHighestRate = 2147483520.0f;  // the largest float below 2^31
    // NaN and infinities fail isfinite. The next float above the limit is 2147483648, one more
    // than an int32 can hold, so the cast after lround stays in range.
    const bool usable = std::isfinite(requested) && requested > 0.0f && requested <= kHighestRate;
    const float rate = usable ? requested : getSampleRate();
    TBaseVSTPlug::setBlockSizeAndSampleRate(frames, rate);
    if (EngineInstance* e = engine.load()) {
        e->ops->Control(e, ENGINE_CONTROL_BLOCK_SIZE, 0, frames);
        e->ops->Control(e, ENGINE_CONTROL_SAMPLE_RATE, 0, static_cast<int32_t>(std::lround(rate)));
    }
    return true;
}

void TTestPlug::resume() {
    TBaseVSTPlug::resume();
    needIdle();
}

// Answering 1 asks a VST 2 host to keep sending idle calls; resume requests them in the first
// place through needIdle.
int32_t TTestPlug::fxIdle() {
    if (onUserInterfaceThread()) {
        platform::showPostedMessageBoxes();
        platform::idleMessageBoxes();
    }
    engineIdle();
    if (auto* e = dynamic_cast<TTestEditor*>(getEditor())) e->HostIdle();
    return 1;
}

void TTestPlug::engineIdle() {
    if (EngineInstance* e = engine.load()) e->ops->Idle(e);
}

vst::AEffEditor* TTestPlug::CreateEditor() { return new TTestEditor(this, this); }

intptr_t TTestPlug::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    if (opcode == vst::effEditIdle && onUserInterfaceThread()) {
        platform::showPostedMessageBoxes();
        platform::idleMessageBoxes();
    }
    // The lock is only a test that no block is still inside the engine. It is let go before the
    // base class handles the close, because the mutex belongs to the object that the close
    // destroys.
    if (opcode == vst::effClose) {
        BridgeLockScope lock(bridgeLock, kUserInterfaceWait);
        if (!lock.owns_lock()) {
            // Releasing the engine or unloading its library under the audio
            // thread that is still inside it would bring the host down with it.
            std::fprintf(stderr, "lumbra: the engine has not come back from a block for %lld ms; the plug-in is "
                                 "closed but stays in memory\n",
                         static_cast<long long>(kUserInterfaceWait.count()));
            return 0;
        }
    }
    return TBaseVSTPlug::dispatcher(opcode, index, value, ptr, opt);
}

// Outside a block blockThread holds the default id, which no running thread has, so this one
// comparison turns away both other threads and calls made at the wrong time.
void TTestPlug::engineMidiOut(uint32_t data, int32_t deltaFrames) {
    if (blockThread.load(std::memory_order_acquire) == std::this_thread::get_id()) QueueMidiOut(data, deltaFrames);
}

bool TTestPlug::showEngine() {
    EngineInstance* e = engine.load();
    if (!e) return false;
    e->ops->Command(e, ENGINE_COMMAND_SHOW);
    return true;
}

// Two neighbouring outputs share a pair number: index 4 gives "PT 3L" and index 5 gives "PT 3R".
std::string TTestPlug::outputLabel(int index) {
    return "PT " + std::to_string(index / 2 + 1) + (index % 2 == 0 ? "L" : "R");
}

bool TTestPlug::getOutputProperties(int32_t index, vst::VstPinProperties* properties) {
    if (index < 0 || index >= kOutputs) return false;
    const std::string label = outputLabel(index);
    copyText(properties->label, label, sizeof properties->label);
    copyText(properties->shortLabel, label, sizeof properties->shortLabel);
    properties->flags |= vst::kVstPinIsActive | vst::kVstPinIsStereo;
    return true;
}

// The caller chooses the program through name->thisProgramIndex; the channel is ignored. The
// answer is the engine's program count, capped at 128, so 200 programs are reported as 128.
// Without an engine the name is empty and the answer 0.
int32_t TTestPlug::getMidiProgramName(int32_t, vst::MidiProgramName* name) {
    char text[kNameBufferSize] = {};
    int32_t answer = 0;
    if (EngineInstance* e = engine.load()) {
        answer = std::min(kMidiProgramLimit, e->ops->Control(e, ENGINE_CONTROL_PROGRAM_COUNT, 0, 0));
        e->ops->GetName(e, 0, name->thisProgramIndex, 0, text);
        text[kNameBufferSize - 1] = 0;
    }
    copyText(name->name, text, sizeof name->name);
    name->midiProgram = static_cast<char>(name->thisProgramIndex & 0xFF);
    // In VST 2, -1 means no bank byte here, and no parent category below.
    name->midiBankMsb = -1;
    name->midiBankLsb = -1;
    name->reserved = 0;
    name->parentCategoryIndex = -1;
    name->flags = 0;
    return answer;
}

int32_t TTestPlug::getCurrentMidiProgram(int32_t channel, vst::MidiProgramName* current) {
    EngineInstance* e = engine.load();
    // The index has to be stored before the call below, which reads it to look up the name. A
    // channel outside 0 to 15, or a missing engine, gives program 0.
    current->thisProgramIndex = e && channel >= 0 && channel < kChannels ? e->ChannelPrograms[channel] : 0;
    getMidiProgramName(channel, current);
    return current->thisProgramIndex;
}

bool TTestPlug::hasMidiProgramsChanged(int32_t channel) {
    if (channel < 0 || channel >= kChannels) return false;
    // Reading and clearing in one atomic step reports a change once per channel, and a
    // notification that comes in just afterwards stays set for the next query.
    return programsChanged[channel].exchange(0, std::memory_order_relaxed) != 0;
}

// Holds the lock across the whole save; ChunkData locks it again on the same thread, which works
// only because the mutex is recursive. The chunk is copied so that a later request can be answered
// while the engine is busy.
int32_t TTestPlug::getChunk(void** data, bool isPreset) {
    BridgeLockScope lock(bridgeLock, kUserInterfaceWait);
    if (!lock.owns_lock()) return lastChunkAnswer(data, isPreset);
    const int32_t size = TBaseVSTPlug::getChunk(data, isPreset);
    keepLastChunk(*data, size, isPreset);
    return size;
}

int32_t TTestPlug::setChunk(void* data, int32_t byteSize, bool isPreset) {
    BridgeLockScope lock(bridgeLock, kUserInterfaceWait);
    // Copied before the lock is tested, so a chunk that the engine cannot take is still what the
    // next getChunk answers if the lock remains unavailable.
    keepLastChunk(data, byteSize, isPreset);
    if (!lock.owns_lock()) {
        // the engine cannot take it now; the TimeOffset is the bridge's own
        constexpr size_t kTimeOffsetAt = 32;  // after version, count and one name
        const std::vector<uint8_t>& chunk = lastChunks[isPreset ? 1 : 0];
        int32_t version = 0, offset = 0;
        if (chunk.size() >= kTimeOffsetAt + sizeof offset) {
            std::memcpy(&version, chunk.data(), sizeof version);
            std::memcpy(&offset, chunk.data() + kTimeOffsetAt, sizeof offset);
            if (version >= 1) timeOffsetLoaded(offset);
        }
        return 0;
    }
    return TBaseVSTPlug::setChunk(data, byteSize, isPreset);
}

void TTestPlug::suspend() {
    BridgeLockScope lock(bridgeLock, kUserInterfaceWait);
    if (lock.owns_lock()) TBaseVSTPlug::suspend();
}

void TTestPlug::keepLastChunk(const void* data, int32_t byteSize, bool isPreset) {
    std::vector<uint8_t>& chunk = lastChunks[isPreset ? 1 : 0];
    // Null or empty input leaves the previous copy in place.
    if (!data || byteSize <= 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    chunk.assign(bytes, bytes + byteSize);
}

// Runs without the bridge lock and does not touch the engine. The host receives a pointer into
// lastChunks, so the bytes last only until that entry changes again.
int32_t TTestPlug::lastChunkAnswer(void** data, bool isPreset) {
    std::vector<uint8_t>& chunk = lastChunks[isPreset ? 1 : 0];
    constexpr size_t kTimeOffsetAt = 32;
    if (chunk.empty()) {
        // nothing saved or loaded yet: the framing with this instance's name and TimeOffset
        chunk.assign(kTimeOffsetAt + sizeof(int32_t), 0);
        const int32_t framing[2] = {kChunkVersion, 1};
        std::memcpy(chunk.data(), framing, sizeof framing);
        char name[kProgramNameSize + 1] = {};
        getProgramName(name);
        std::memcpy(chunk.data() + sizeof framing, name, kProgramNameSize);
    }
    // The stored copy may predate a turn of the editor's wheel, so the current offset is written
    // over it. A 32-byte chunk has no such field and goes back unchanged.
    if (chunk.size() >= kTimeOffsetAt + sizeof(int32_t)) {
        const int32_t offset = TimeOffset.load();
        std::memcpy(chunk.data() + kTimeOffsetAt, &offset, sizeof offset);
    }
    *data = chunk.data();
    return static_cast<int32_t>(chunk.size());
}

namespace {
std::vector<uint8_t> bytesFrom(MemoryStream& stream, size_t start) {
    // A start beyond the end is pulled back to the end and gives an empty vector.
    const size_t from = std::min(start, stream.size());
    return std::vector<uint8_t>(stream.data() + from, stream.data() + stream.size());
}
}  // namespace

// Called by the base class with the stream just behind the framing. Both directions keep the same
// order, TimeOffset first and then the engine's state, and both leave a copy of the engine part in
// keptEngineState for use should the engine fail later.
void TTestPlug::ChunkData(MemoryStream& stream, bool saving, bool, int32_t version, int32_t) {
    const std::lock_guard<std::recursive_timed_mutex> lock(bridgeLock);  // held already by the request
    EngineInstance* e = engine.load();
    if (!e) {
        keepEngineState(stream, saving, version);
        return;
    }
    if (saving) {
        stream.writeValue(TimeOffset.load());
    } else if (version >= 1) {
        int32_t offset = 0;
        if (stream.readValue(offset)) timeOffsetLoaded(offset);
    }
    const size_t engineStart = stream.tell();
    // Copied before the engine reads, so the bytes are kept even if it throws halfway. When
    // saving, the copy has to wait until the engine has written them.
    if (!saving) keptEngineState = bytesFrom(stream, engineStart);
    const platform::FloatingPointReset floatingPoint;
    floatingPoint.apply();
    EngineStreamAdapter adapter(stream);
    try {
        e->ops->TransferState(e, adapter.stream(), saving ? -1 : 0);
    } catch (...) {
    }
    floatingPoint.apply();
    if (saving) keptEngineState = bytesFrom(stream, engineStart);
}

// Without an engine the chunk's engine part is kept as it came and written
// back unchanged, behind the current TimeOffset; a chunk without one (the
// 32-byte chunk of an instance that never had an engine) stays without.
void TTestPlug::keepEngineState(MemoryStream& stream, bool saving, int32_t version) {
    if (saving) {
        // No value and an empty vector differ. A 32-byte chunk leaves no value and is saved as 32
        // bytes again; a 36-byte chunk leaves an empty vector, so its offset is written and it
        // stays 36 bytes.
        if (!keptEngineState) return;
        stream.writeValue(TimeOffset.load());
        stream.write(keptEngineState->data(), keptEngineState->size());
        return;
    }
    keptEngineState.reset();
    if (stream.remaining() == 0) return;
    if (version >= 1) {
        int32_t offset = 0;
        if (!stream.readValue(offset)) return;  // cut off inside TimeOffset: nothing worth keeping
        timeOffsetLoaded(offset);
    }
    keptEngineState = bytesFrom(stream, stream.tell());
}

void TTestPlug::timeOffsetLoaded(int32_t offset) {
    // Stored before the editor is told, so an editor that asks for timeOffset() in response gets
    // the new value.
    TimeOffset = offset;
    if (auto* e = dynamic_cast<TTestEditor*>(getEditor())) e->TimeOffsetLoaded();
}

// Reached from the base class while processLocked runs. Nothing is caught here or in the render
// call below; a throw is left to the handler there.
void TTestPlug::MidiMessage(uint32_t data) {
    if (EngineInstance* e = engine.load()) e->ops->MidiIn(e, data);
}

// The buffers are ignored because the engine received all outputs in BeginBlock and moves through
// them itself, one Render call after another.
void TTestPlug::ProcessSegmentReplacing(float**, float**, int32_t frames) {
    if (EngineInstance* e = engine.load()) e->ops->Render(e, frames);
}

// Needs an engine, which processLocked has checked, and runs before BeginBlock. Tempo, stop and
// latency go out only in a block whose time info reports a transport change; a null time sends
// nothing.
void TTestPlug::syncTime(const vst::VstTimeInfo* time) {
    EngineInstance* e = engine.load();
    if (time && (time->flags & vst::kVstTransportChanged)) {
        if (time->flags & vst::kVstTempoValid) e->ops->SetTempo(e, static_cast<float>(time->tempo));
        const bool nowPlaying = (time->flags & vst::kVstTransportPlaying) != 0;
        // Only the step from playing to stopped is announced. A start shows itself to the engine
        // as the first SyncPosition with mode 1.
        if (nowPlaying != playing) {
            playing = nowPlaying;
            if (!playing) e->ops->Transport(e, ENGINE_TRANSPORT_STOPPED);
        }
        e->ops->Control(e, ENGINE_CONTROL_LATENCY, 0, getOutputLatency());
        firstSyncPending = true;
    }
    // With threshold 3 and offset -8, a block at quarter note 2.5 sends nothing and one at 12.0
    // sends 4.0. firstSyncPending stays set while blocks are held back, so the first position that
    // does go out still carries mode 1, however long after the transport change.
    if (time && (time->flags & vst::kVstPpqPosValid) && time->ppqPos > SyncThreshold && playing) {
        const double position = TimeOffset.load(std::memory_order_relaxed) + time->ppqPos;
        if (firstSyncPending)
            e->ops->SyncPosition(e, position, 1, 0);
        else
            e->ops->SyncPosition(e, position, -1, 1);
        firstSyncPending = false;
    }
}

void TTestPlug::processReplacing(float** inputs, float** outputs, int32_t frames) {
    if (!outputs) return;
    for (int c = 0; c < kOutputs; ++c)
        if (!outputs[c]) return;
    BridgeLockScope lock(bridgeLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        // A negative frame count is treated as 0, since otherwise the end of the range would lie
        // before its start.
        for (int c = 0; c < kOutputs; ++c) std::fill(outputs[c], outputs[c] + std::max(frames, 0), 0.0f);
        DeferPendingEvents();
        return;
    }
    processLocked(inputs, outputs, frames);
}

// Unlike processReplacing it does not check the buffers, so the caller must pass 32 valid ones.
// When it answers false they have not been written, not even with silence.
bool TTestPlug::tryProcessReplacing(float** inputs, float** outputs, int32_t frames) {
    BridgeLockScope lock(bridgeLock, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    processLocked(inputs, outputs, frames);
    return true;
}

// The caller holds the bridge lock. Without an engine the outputs are silenced and the base class
// still runs its slicing, with the MIDI and render overrides doing nothing.
void TTestPlug::processLocked(float** inputs, float** outputs, int32_t frames) {
    EngineInstance* e = engine.load();
    if (!e) {
        for (int c = 0; c < kOutputs; ++c) std::fill(outputs[c], outputs[c] + std::max(frames, 0), 0.0f);
        TBaseVSTPlug::processReplacing(inputs, outputs, frames);
        return;
    }
    const platform::FloatingPointReset floatingPoint;
    ClearMidiOut();
    // Set after the queue is emptied and before the first engine call, so MIDI the engine sends
    // from syncTime onwards is accepted.
    blockThread.store(std::this_thread::get_id(), std::memory_order_release);
    try {
        const vst::VstTimeInfo* time = getTimeInfo(kTimeRequest);
        floatingPoint.apply();
        syncTime(time);
        e->ops->BeginBlock(e, outputs, time ? time->nanoSeconds : 0.0, frames, time ? 1 : 0);
        TBaseVSTPlug::processReplacing(inputs, outputs, frames);
        e->ops->EndBlock(e);
    } catch (...) {
        engine = nullptr;  // not released: the library stays loaded until the plug-in goes
        // shown by the user-interface thread at its next idle: a modal box here would stall the audio
        platform::postMessageBox(kProcessingErrorCaption, kProcessingErrorMessage, platform::MessageIcon::Information);
    }
    // Cleared before SendMidiOut, so nothing more is accepted once sending starts. This is reached
    // after an exception too, and messages queued before it still go out.
    blockThread.store(std::thread::id(), std::memory_order_release);
    floatingPoint.apply();
    SendMidiOut();
}

vst::AEffect* createBridge(vst::HostCallback host) {
    if (!host) return nullptr;
    const int32_t version = static_cast<int32_t>(host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f));
    // A host that reports a version below 2 gets no instrument.
    if (version < 2) return nullptr;
    auto* plug = new (std::nothrow) TTestPlug(host);
    if (!plug) return nullptr;
    // Called after the constructor has returned, when virtual calls reach the overrides of this
    // class.
    plug->completeConstruction();
    // A missing engine does not count as failure in the constructor. If Created() is false the
    // object is deleted here; otherwise it lives on behind the returned descriptor until effClose.
    if (!plug->Created()) {
        delete plug;
        return nullptr;
    }
    plug->HostInfo().HostVersion = version;
    return plug->getAeffect();
}

}  // namespace lumbra
