/*
 * Answers the host's VST 2 calls from one record of options. processEvents only parks the host's
 * list in an atomic pointer; the next block takes it in sliceBlock, which alternates between
 * decoding the MIDI due at a position and having a segment hook render up to the next event.
 * process and processReplacing both lead to sliceBlock, and two options decide whether one is
 * expressed through the other. getChunk and readChunk share one memory stream and must agree on
 * its layout. The segment hooks, MidiMessage and ChunkData are called under the base lock.
 */
#include "base_vst_plug.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base_vst_editor.h"

namespace lumbra {

namespace {
constexpr int32_t kRefusedVersion = 0x7FFFFFFF;
constexpr const char* kDefaultProgramName = "Default";
constexpr size_t kHostTextSize = 128;

// Packs the four characters with the first in the high byte, so "ABCD" gives 0x41424344. The step
// through uint8_t keeps a character above 127 from being sign-extended over the bytes before it.
int32_t uniqueIdOf(const char id[4]) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(id[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(id[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(id[2])) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(id[3])));
}
}  // namespace

void copyText(char* destination, const std::string& text, size_t capacity) {
    // capacity must be at least 1: with 0 the subtraction wraps round and the bound is gone. A
    // 24-byte name field takes at most 23 bytes of text; longer text is cut at a byte, which may
    // fall inside a UTF-8 character.
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(destination, text.data(), n);
    destination[n] = 0;
}

TBaseVSTPlug::TBaseVSTPlug(vst::HostCallback host, const TPluginInfo& info)
    : AudioEffectX(host, info.NumPrograms, info.NumParams), pluginInfo(info) {
    // With poNoBaseLock the pointer stays null, and Lock and Unlock do nothing. The mutex is
    // recursive, so a hook called under it may take it again on the same thread.
    if (!info.has(poNoBaseLock)) baseLock = std::make_unique<std::recursive_mutex>();
    programsAreChunks(info.has(poProgramChunks));
    if (info.has(poProgramChunks)) chunkStream = std::make_unique<MemoryStream>();
    setNumInputs(info.NumInputs);
    setNumOutputs(info.NumOutputs);
    setUniqueID(uniqueIdOf(info.ID));
    canMono(info.has(poCanMono));
    canProcessReplacing(true);
    isSynth(info.has(poSynth));
    programNames.assign(static_cast<size_t>(std::max(info.NumPrograms, 0)), kDefaultProgramName);
    if (info.has(poAccumulateViaBuffers)) {
        tempOutputs.resize(static_cast<size_t>(std::max(info.NumOutputs, 0)));
        tempOutputPointers.resize(tempOutputs.size(), nullptr);
        sizeTempOutputs(blockSize);
    }
    char text[kHostTextSize + 1] = {};
    if (getHostVendorString(text)) hostInfo.HostVendor = std::string(text, strnlen(text, kHostTextSize));
    hostInfo.HostVendorVersion = getHostVendorVersion();
    std::memset(text, 0, sizeof text);
    if (getHostProductString(text)) hostInfo.HostProduct = std::string(text, strnlen(text, kHostTextSize));
}

TBaseVSTPlug::~TBaseVSTPlug() = default;

void TBaseVSTPlug::completeConstruction() {
    // The editor is in place before created turns true. Until then TBaseVSTEditor::open refuses
    // and suspend leaves out AllNotesOff.
    setEditor(CreateEditor());
    created = true;
}

TBaseVSTEditor* TBaseVSTPlug::baseEditor() const { return dynamic_cast<TBaseVSTEditor*>(editor); }

void TBaseVSTPlug::Lock() {
    if (baseLock) baseLock->lock();
}

void TBaseVSTPlug::Unlock() {
    if (baseLock) baseLock->unlock();
}

bool TBaseVSTPlug::setBlockSizeAndSampleRate(int32_t frames, float rate) {
    blockSize = frames;
    sampleRate = rate;
    sizeTempOutputs(frames);
    return true;
}

void TBaseVSTPlug::sizeTempOutputs(int32_t frames) {
    // An announced size is a promise, not a measured one: a careless host's
    // 2^31 would take gigabytes. Beyond this the blocks grow the buffers.
    constexpr int32_t kLargestPreparedBlock = 32768;
    // Buffers only grow here, so going from 512 frames to 64 keeps the 512. A negative size counts
    // as 0, and 100000 is prepared as 32768.
    const size_t length = static_cast<size_t>(std::clamp(frames, 0, kLargestPreparedBlock));
    try {
        for (std::vector<float>& buffer : tempOutputs)
            if (buffer.size() < length) buffer.resize(length);
    } catch (const std::bad_alloc&) {
        // a block size beyond memory: the blocks grow the buffers as they come
    }
}

// ---- block slicing ----

namespace {
// The event's four MIDI bytes, the first in the low byte.
uint32_t midiData(const vst::VstEvent& event) {
    const auto& midi = reinterpret_cast<const vst::VstMidiEvent&>(event);
    uint32_t data = 0;
    for (int i = 0; i < 4; ++i) data |= static_cast<uint32_t>(static_cast<uint8_t>(midi.midiData[i])) << (8 * i);
    return data;
}
}  // namespace

// Decodes the MIDI events due at or before position and returns where the segment must end: the
// next event's offset, or frames if none is left or it lies beyond the block. eventIndex belongs
// to the caller and carries on from call to call, so no event is decoded twice. An event whose
// offset lies behind position, as in an unsorted list, is decoded at position.
int32_t TBaseVSTPlug::nextEventPosition(const vst::VstEvents* events, int32_t& eventIndex, int32_t position,
                                        int32_t frames) {
    if (!events) return frames;
    while (eventIndex < events->numEvents) {
        const vst::VstEvent* event = vst::eventSlots(events)[eventIndex];
        // Strictly greater, so the end returned is past position and sliceBlock's loop moves
        // forward on each turn.
        if (event && event->deltaFrames > position) return std::min(event->deltaFrames, frames);
        ++eventIndex;
        if (event && event->type == vst::kVstMidiType) MidiMessage(midiData(*event));
    }
    return frames;
}

void TBaseVSTPlug::DeferPendingEvents() {
    const vst::VstEvents* events = pendingEvents.exchange(nullptr);
    if (!events) return;
    // Appends, so several deferred blocks in a row keep their messages in order. The offsets are
    // not stored, and messages beyond kDeferredCapacity are dropped, since the array has a fixed
    // size.
    for (int32_t i = 0; i < events->numEvents && deferredCount < kDeferredCapacity; ++i) {
        const vst::VstEvent* event = vst::eventSlots(events)[i];
        if (event && event->type == vst::kVstMidiType) deferredMidi[deferredCount++] = midiData(*event);
    }
}

void TBaseVSTPlug::sliceBlock(float** inputs, float** outputs, int32_t frames, bool replacing) {
    rpnMsb = rpnLsb = nrpnMsb = nrpnLsb = -1;
    BlockStarting(inputs, outputs, frames);
    {
        BaseLockScope lock(*this);
        // what a later processEvents hands over belongs to the next block
        const vst::VstEvents* events = pendingEvents.exchange(nullptr);
        // Deferred messages are older than those in events, so they go first; in the reverse order
        // an old note-off could end a newly struck note.
        for (size_t i = 0; i < deferredCount; ++i) MidiMessage(deferredMidi[i]);
        deferredCount = 0;
        int32_t position = 0, eventIndex = 0;
        // With 64 frames and events at 0 and 16, the first turn decodes the event at 0 and renders
        // 16 samples; the second decodes the one at 16 and renders the other 48. The hooks get the
        // block's own pointers each time, not advanced, so they must keep their place in the block
        // themselves.
        while (position < frames) {
            const int32_t next = nextEventPosition(events, eventIndex, position, frames);
            if (replacing)
                ProcessSegmentReplacing(inputs, outputs, next - position);
            else
                ProcessSegment(inputs, outputs, next - position);
            position = next;
        }
    }
    BlockFinished(inputs, outputs, frames);
}

void TBaseVSTPlug::processReplacing(float** inputs, float** outputs, int32_t frames) {
    // Zeroed outputs plus an accumulating process give the replacing result. The second condition
    // prevents endless recursion: with poAccumulateViaBuffers, process itself calls
    // processReplacing.
    if (pluginInfo.has(poReplacingViaProcess) && !pluginInfo.has(poAccumulateViaBuffers)) {
        for (int32_t c = 0; c < pluginInfo.NumOutputs; ++c)
            std::fill(outputs[c], outputs[c] + std::max(frames, 0), 0.0f);
        process(inputs, outputs, frames);
        return;
    }
    sliceBlock(inputs, outputs, frames, true);
}

void TBaseVSTPlug::process(float** inputs, float** outputs, int32_t frames) {
    // a host without buffers gets nothing rendered
    if (!outputs) return;
    for (int32_t c = 0; c < pluginInfo.NumOutputs; ++c)
        if (!outputs[c]) return;
    if (!pluginInfo.has(poAccumulateViaBuffers)) {
        sliceBlock(inputs, outputs, frames, false);
        return;
    }
    const size_t length = static_cast<size_t>(std::max(frames, 0));
    bool grew = false;
    for (size_t c = 0; c < tempOutputs.size(); ++c) {
        std::vector<float>& buffer = tempOutputs[c];
        if (buffer.size() < length) {
            // Allocates on the audio thread, but only for a block longer than the buffer has been
            // so far.
            buffer.resize(length);
            grew = true;
        }
        std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length), 0.0f);
        tempOutputPointers[c] = buffer.data();
    }
    if (grew) tempOutputGrowths.fetch_add(1, std::memory_order_relaxed);
    processReplacing(inputs, tempOutputPointers.data(), frames);
    for (size_t c = 0; c < tempOutputs.size(); ++c)
        for (size_t n = 0; n < length; ++n) outputs[c][n] += tempOutputs[c][n];
}

int32_t TBaseVSTPlug::processEvents(vst::VstEvents* events) {
    pendingEvents.store(events);
    return 0;
}

// ---- MIDI decoder ----

void TBaseVSTPlug::MidiMessage(uint32_t data) {
    const int32_t status = static_cast<int32_t>(data & 0xFF);
    const int32_t d1 = static_cast<int32_t>((data >> 8) & 0xFF);
    const int32_t d2 = static_cast<int32_t>((data >> 16) & 0xFF);
    const int32_t channel = status & 15;
    // Compared as whole bytes before the channel is masked off: 250, 252 and 255 (Start, Stop and
    // System Reset) would all become 240 in the switch below.
    switch (status) {
        case 250:
        case 252:
        case 255:
            AllNotesOff();
            return;
        default:
            break;
    }
    switch (status & 240) {
        case 128:
            NoteOff(d1, channel);
            break;
        case 144:
            if (d2 == 0)
                NoteOff(d1, channel);
            else
                NoteOn(d1, d2, channel);
            break;
        case 176:
            controllerChange(channel, d1, d2);
            break;
        case 192:
            if (d1 < pluginInfo.NumPrograms) setProgram(d1);
            break;
        case 224:
            // The first data byte holds the low seven bits, so the value runs over 0..16383 with
            // its centre at 64 * 128 + 0 = 8192.
            PitchBend(channel, d2 * 128 + d1);
            break;
        default:
            break;
    }
}

// Collects parameter numbers (101 and 100 registered, 99 and 98 non-registered) until data entry,
// 6 or 38, uses them. A bend range of 2 semitones arrives as 101=0, 100=0, 6=2, 38=0 and yields
// PitchBendRange(channel, 2, -1), then (channel, -1, 0), where -1 marks the half not given.
void TBaseVSTPlug::controllerChange(int32_t channel, int32_t controller, int32_t value) {
    switch (controller) {
        case 101: rpnMsb = value; break;
        case 100: rpnLsb = value; break;
        case 99: nrpnMsb = value; break;
        case 98: nrpnLsb = value; break;
        case 123: AllNotesOff(); break;
        case 38:
            if (rpnLsb == 0) PitchBendRange(channel, -1, value);
            rpnLsb = -1;
            break;
        case 6: {
            if (rpnMsb == 0) {
                PitchBendRange(channel, value, -1);
            } else if (rpnMsb == 7) {
                // C++ division truncates and its remainder keeps the dividend's sign, as wanted
                SetRegisteredValue7(value * 512 + (GetRegisteredValue7() / 4) % 128);
            } else if (rpnMsb == -1 && pluginInfo.has(poNrpnToParameters)) {
                int32_t index = nrpnMsb > 0 ? nrpnMsb * 256 : -1;
                if (nrpnLsb >= 0) index += nrpnLsb;
                if (index != -1 && index >= 0 && index < pluginInfo.NumParams)
                    setParameter(index, static_cast<float>(value) / 127.0f);
            }
            // rpnLsb is left standing for a controller 38 that may follow with the fine part; that
            // case clears it.
            rpnMsb = nrpnMsb = nrpnLsb = -1;
            break;
        }
        default:
            break;
    }
}

// ---- programs ----

void TBaseVSTPlug::setProgramName(const char* name) {
    if (curProgram < 0 || curProgram >= static_cast<int32_t>(programNames.size())) return;
    programNames[curProgram] = std::string(name, strnlen(name, kProgramNameSize - 1));
}

void TBaseVSTPlug::getProgramName(char* name) {
    if (curProgram < 0 || curProgram >= static_cast<int32_t>(programNames.size())) {
        name[0] = 0;
        return;
    }
    copyText(name, programNames[curProgram], kProgramNameSize);
}

bool TBaseVSTPlug::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (index < 0 || index >= pluginInfo.NumPrograms) return false;
    copyText(text, programNames[index], kProgramNameSize);
    return true;
}

// ---- chunks ----

int32_t TBaseVSTPlug::getChunk(void** data, bool isPreset) {
    if (!chunkStream) return 0;
    MemoryStream& stream = *chunkStream;
    stream.clear();
    const int32_t count = isPreset ? 1 : pluginInfo.NumPrograms;
    // The layout is version, count, 24-byte names, then the plug-in's own data. readChunk reads in
    // this order under the same two options, so the two must change together.
    stream.writeValue(pluginInfo.ChunkVersion);
    if (!pluginInfo.has(poChunkWithoutCount)) stream.writeValue(count);
    if (!pluginInfo.has(poChunkWithoutNames)) {
        for (int32_t i = 0; i < count; ++i) {
            // Zero-filled, so each name takes 24 bytes whatever its length, and a current program
            // out of range is written as an empty name.
            char field[kProgramNameSize] = {};
            const int32_t program = isPreset ? curProgram.load() : i;
            if (program >= 0 && program < static_cast<int32_t>(programNames.size()))
                copyText(field, programNames[program], kProgramNameSize);
            stream.write(field, sizeof field);
        }
    }
    {
        BaseLockScope lock(*this);
        ChunkData(stream, true, isPreset, -1, count);
    }
    // The next getChunk or setChunk reuses this stream, so the data handed out here holds only
    // until then.
    stream.seek(0);
    *data = stream.data();
    return static_cast<int32_t>(stream.size());
}

// Reads the framing of the chunk in chunkStream and applies it; false when the
// chunk is refused (a version it cannot read, or data shorter than its framing).
bool TBaseVSTPlug::readChunk(bool isPreset) {
    MemoryStream& stream = *chunkStream;
    int32_t version = 0;
    if (!stream.readValue(version) || version == kRefusedVersion || version > pluginInfo.ChunkVersion) return false;
    int32_t count = pluginInfo.NumPrograms;
    if (!pluginInfo.has(poChunkWithoutCount) && !stream.readValue(count)) return false;
    if (!pluginInfo.has(poChunkWithoutNames)) {
        // The product is taken in 64 bits: a damaged count of 200000000 asks for 4800000000 bytes,
        // which does not fit in 32. The refusal comes before any name is changed.
        if (count < 0 || static_cast<uint64_t>(count) * kProgramNameSize > stream.remaining()) return false;
        const size_t namesStart = stream.tell();
        auto nameAt = [&](int32_t i) {
            char field[kProgramNameSize + 1] = {};
            stream.seek(namesStart + static_cast<size_t>(i) * kProgramNameSize);
            stream.read(field, kProgramNameSize);
            return std::string(field);
        };
        if (isPreset) {
            if (count > 0 && curProgram >= 0 && curProgram < static_cast<int32_t>(programNames.size()))
                programNames[curProgram] = nameAt(0);
        } else {
            const int32_t n = std::min(count, pluginInfo.NumPrograms);
            for (int32_t i = 0; i < n; ++i) programNames[i] = nameAt(i);
        }
        // Skips all the stored names, not just those read. A bank of 16 loaded into a plug-in of 8
        // programs yields 8 names, but ChunkData must start 16 * 24 = 384 bytes after namesStart.
        stream.seek(namesStart + static_cast<size_t>(count) * kProgramNameSize);
    }
    {
        BaseLockScope lock(*this);
        ChunkData(stream, false, isPreset, version, count);
    }
    setProgram(curProgram);
    return true;
}

int32_t TBaseVSTPlug::setChunk(void* data, int32_t byteSize, bool isPreset) {
    // Called before the checks, so the hook runs even when the chunk is then refused.
    AllNotesOff();
    if (!chunkStream || !data || byteSize < 0) return 0;
    chunkStream->assign(data, static_cast<size_t>(byteSize));
    readChunk(isPreset);
    return 0;
}

// ---- the rest of the requests ----

// A host may hand over events and then suspend without a block: its list is
// gone by the time the next block runs.
void TBaseVSTPlug::forgetPendingEvents() {
    pendingEvents.store(nullptr);
    deferredCount = 0;
}

void TBaseVSTPlug::suspend() {
    forgetPendingEvents();
    if (!created) return;
    BaseLockScope lock(*this);
    AllNotesOff();
}

void TBaseVSTPlug::resume() {
    forgetPendingEvents();
    // Clears as well as sets, so a host that answers differently now keeps no bit from an earlier
    // resume.
    auto set = [&](THostCap cap, bool on) {
        if (on)
            hostInfo.HostCaps |= static_cast<uint8_t>(1u << cap);
        else
            hostInfo.HostCaps &= static_cast<uint8_t>(~(1u << cap));
    };
    set(hcSendVstEvents, canHostDo("sendVstEvents") == 1 && canHostDo("sendVstMidiEvent") == 1);
    set(hcSendVstTimeInfo, canHostDo("sendVstTimeInfo") == 1);
    set(hcReceiveVstEvents, canHostDo("receiveVstEvents") == 1 && canHostDo("receiveVstMidiEvent") == 1);
    set(hcReceiveVstTimeInfo, canHostDo("receiveVstTimeInfo") == 1);
    set(hcAcceptIOChanges, canHostDo("acceptIOChanges") == 1);
    set(hcSizeWindow, canHostDo("sizeWindow") == 1);
    set(hcSupplyIdle, canHostDo("supplyIdle") == 1);
    if (pluginInfo.has(poReceiveEvents)) wantEvents(0);
}

int32_t TBaseVSTPlug::getPlugCategory() {
    return pluginInfo.has(poSynth) ? vst::kPlugCategSynth : vst::kPlugCategEffect;
}

bool TBaseVSTPlug::getEffectName(char* name) {
    copyText(name, pluginInfo.EffectName, vst::kVstMaxEffectNameLen);
    return true;
}

bool TBaseVSTPlug::getVendorString(char* text) {
    copyText(text, pluginInfo.Vendor, vst::kVstMaxVendorStrLen);
    return true;
}

bool TBaseVSTPlug::getProductString(char* text) {
    copyText(text, pluginInfo.Product, vst::kVstMaxProductStrLen);
    return true;
}

bool TBaseVSTPlug::setViewPosition(int32_t x, int32_t y) {
    if (TBaseVSTEditor* e = baseEditor()) e->MoveForm(x, y);
    return true;
}

int32_t TBaseVSTPlug::canDo(const char* text) {
    const std::string query = text ? text : "";
    // In VST 2 an answer of 1 means yes, -1 no and 0 not known; otherwise is what to answer when
    // the option is not set.
    auto flag = [&](TPluginOption option, int32_t otherwise) { return pluginInfo.has(option) ? 1 : otherwise; };
    if (query == "receiveVstEvents" || query == "receiveVstMidiEvent") return flag(poReceiveEvents, -1);
    if (query == "receiveVstTimeInfo") return flag(poReceiveTimeInfo, -1);
    if (query == "sendVstEvents" || query == "sendVstMidiEvent") return flag(poSendEvents, -1);
    if (query == "offline" || query == "plugAsChannelInsert" || query == "noRealTime") return -1;
    if (query == "LiveWithoutToolbar") return flag(poLiveWithoutToolbar, 0);
    if (query == "midiProgramNames") return flag(poMidiProgramNames, 0);
    // "sendVstTimeInfo", "plugAsSend", "mixDryWet", "multipass", "metapass", the
    // channel layouts and everything else
    return 0;
}

}  // namespace lumbra
