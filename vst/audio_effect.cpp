/*
 * Joins the C side of the interface to the C++ classes in both directions. A host call enters
 * through a plain function stored in the descriptor, finds its object through AEffect::object and
 * continues as a virtual call inside an exception guard. Dispatcher requests reach AudioEffectX
 * first, which passes the opcodes it does not handle to AudioEffect; what neither knows is
 * answered with 0. Calls the other way go through callHost, which hands the host the same
 * descriptor. The default operations do little or nothing, so a plug-in overrides just what it
 * supports. The effClose request ends the object's life and must be the last one.
 */
#include "audio_effect.h"

#include <cstring>

#include "aeff_editor.h"

namespace vst {

namespace {

// The cast is valid because the constructor stored an AudioEffect pointer; storing a derived
// pointer in object could yield a wrong address.
AudioEffect* owner(AEffect* e) { return static_cast<AudioEffect*>(e->object); }

// The host calls through C: an exception that a plug-in (or an outside engine
// it calls) lets through stops here, answered as a request that did nothing,
// instead of ending the host's process.
template <typename Request>
auto guarded(Request request, decltype(request()) failed) noexcept -> decltype(request()) {
    // The type of failed comes from the request's own result and is not deduced separately, so the
    // fallback converts to whatever the call returns.
    try {
        return request();
    } catch (...) {
        return failed;
    }
}
// Overload for requests without a result, chosen by the single argument. A failed audio block may
// leave the outputs partly written.
template <typename Request>
void guarded(Request request) noexcept {
    try {
        request();
    } catch (...) {
    }
}

// During effClose the object and the descriptor inside it are destroyed before this returns, so
// nothing after the call may touch e. If close() throws, the delete is skipped and the host gets 0
// instead of 1.
intptr_t dispatchEntry(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return guarded([&] { return owner(e)->dispatcher(opcode, index, value, ptr, opt); }, intptr_t{0});
}
void processEntry(AEffect* e, float** inputs, float** outputs, int32_t frames) {
    guarded([&] { owner(e)->process(inputs, outputs, frames); });
}
void processReplacingEntry(AEffect* e, float** inputs, float** outputs, int32_t frames) {
    guarded([&] { owner(e)->processReplacing(inputs, outputs, frames); });
}
void setParameterEntry(AEffect* e, int32_t index, float value) {
    guarded([&] { owner(e)->setParameter(index, value); });
}
// A throwing getParameter reads as 0.0, which the host cannot tell from a real zero.
float getParameterEntry(AEffect* e, int32_t index) {
    return guarded([&] { return owner(e)->getParameter(index); }, 0.0f);
}

}  // namespace

// The descriptor starts zeroed, so what is not assigned here stays 0 or null, flags included. The
// program and parameter counts are kept twice: the host reads the descriptor, the dispatcher
// checks the member.
AudioEffect::AudioEffect(HostCallback host, int32_t programs, int32_t params)
    : audioMaster(host), numPrograms(programs), numParams(params) {
    effect.magic = kEffectMagic;
    effect.dispatcher = dispatchEntry;
    effect.process = processEntry;
    effect.processReplacing = processReplacingEntry;
    effect.setParameter = setParameterEntry;
    effect.getParameter = getParameterEntry;
    effect.numPrograms = programs;
    effect.numParams = params;
    effect.numInputs = 1;
    effect.numOutputs = 2;
    effect.ioRatio = 1.0f;
    // Ties the descriptor to this address, so the object must not be copied or moved to another
    // place while a host holds it.
    effect.object = this;
    // Placeholder identity, as are the channel counts and version: a plug-in replaces it with
    // setUniqueID during setup.
    effect.uniqueID = fourCharCode("NoEf");
    effect.version = 1;
}

// Runs after the derived destructors, so by now the plug-in's own members are gone and an editor's
// destructor must not rely on them.
AudioEffect::~AudioEffect() { delete editor; }

// The flag follows the pointer, so passing null also tells the host there is no editor.
void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    setFlag(effFlagsHasEditor, editor != nullptr);
}

// Touches only the bits in flag: with flags at 0x11, clearing effFlagsHasEditor leaves 0x10.
void AudioEffect::setFlag(int32_t flag, bool state) {
    if (state)
        effect.flags |= flag;
    else
        effect.flags &= ~flag;
}

void AudioEffect::setParameter(int32_t, float) {}
float AudioEffect::getParameter(int32_t) { return 0.0f; }

// Stores the value before notifying, so a host that reads the parameter back during the callback
// already sees the new one.
void AudioEffect::setParameterAutomated(int32_t index, float value) {
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

// The default renders nothing and leaves the output buffers as they came.
void AudioEffect::process(float**, float**, int32_t) {}
void AudioEffect::processReplacing(float**, float**, int32_t) {}

// Takes any number. The range check sits in the dispatcher, so code that calls this directly must
// check for itself.
void AudioEffect::setProgram(int32_t program) { curProgram = program; }
void AudioEffect::setProgramName(const char*) {}
// The getters with no answer still write a terminator, so the host never reads an uninitialised
// buffer as text.
void AudioEffect::getProgramName(char* name) { *name = 0; }
void AudioEffect::getParameterLabel(int32_t, char* label) { *label = 0; }
void AudioEffect::getParameterDisplay(int32_t, char* text) { *text = 0; }
void AudioEffect::getParameterName(int32_t, char* text) { *text = 0; }
// Zero bytes means no chunk; the host's data pointer is left unwritten.
int32_t AudioEffect::getChunk(void**, bool) { return 0; }
int32_t AudioEffect::setChunk(void*, int32_t, bool) { return 0; }
void AudioEffect::setSampleRate(float rate) { sampleRate = rate; }
void AudioEffect::setBlockSize(int32_t frames) { blockSize = frames; }

// Single way out to the host. Without a callback it answers 0, which the wrappers below turn into
// false, null or 0, so they work on an object built with no host.
intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return audioMaster ? audioMaster(&effect, opcode, index, value, ptr, opt) : 0;
}

int32_t AudioEffect::getMasterVersion() {
    return static_cast<int32_t>(callHost(audioMasterVersion));
}

void AudioEffect::masterIdle() { callHost(audioMasterIdle); }

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            close();
            // No member may be used after this line; the answer is a constant for that reason.
            delete this;
            return 1;
        case effSetProgram:
            // Compares the full-width value before narrowing it, so a huge number cannot wrap into
            // range. With 4 programs, 0 to 3 are accepted and 4 is ignored without an error.
            if (value >= 0 && value < numPrograms) setProgram(static_cast<int32_t>(value));
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            if (ptr) setProgramName(static_cast<const char*>(ptr));
            return 0;
        case effGetProgramName:
            if (ptr) getProgramName(static_cast<char*>(ptr));
            return 0;
        case effGetParamLabel:
            if (ptr) getParameterLabel(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamDisplay:
            if (ptr) getParameterDisplay(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamName:
            if (ptr) getParameterName(index, static_cast<char*>(ptr));
            return 0;
        case effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            setBlockSize(static_cast<int32_t>(value));
            return 0;
        case effMainsChanged:
            if (value)
                resume();
            else
                suspend();
            return 0;
        case effEditGetRect:
            // getRect writes through ptr, so a null one is refused before the call. The bool
            // result becomes 1 or 0.
            return editor && ptr ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
        case effEditOpen:
            return editor ? editor->open(ptr) : 0;
        case effEditClose:
            if (editor) editor->close();
            return 0;
        case effEditIdle:
            if (editor) editor->idle();
            return 0;
        case effGetChunk:
            // A nonzero index asks for the current preset, zero for the whole bank; effSetChunk
            // reads index the same way.
            return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
        case effSetChunk:
            return setChunk(ptr, static_cast<int32_t>(value), index != 0);
        default:
            return 0;
    }
}

AudioEffectX::AudioEffectX(HostCallback host, int32_t programs, int32_t params)
    : AudioEffect(host, programs, params) {}

// Cases here take precedence over the base class. A subclass that overrides this should likewise
// end by calling its parent, or opening, closing and chunks stop working.
intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
        case effProcessEvents:
            return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case effGetNumProgramCategories:
            return getNumCategories();
        case effGetProgramNameIndexed:
            // The arguments cross over: value is the category and index the program. A request
            // with value 0 and index 5 asks for program 5 of category 0.
            return ptr && getProgramNameIndexed(static_cast<int32_t>(value), index, static_cast<char*>(ptr)) ? 1 : 0;
        case effGetInputProperties:
            return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetOutputProperties:
            return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effSetBlockSizeAndSampleRate:
            return setBlockSizeAndSampleRate(static_cast<int32_t>(value), opt) ? 1 : 0;
        case effGetEffectName:
            return ptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetVendorString:
            return ptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetProductString:
            return ptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effVendorSpecific:
            return vendorSpecific(index, value, ptr, opt);
        case effCanDo:
            return ptr ? canDo(static_cast<const char*>(ptr)) : 0;
        case effGetTailSize:
            return getGetTailSize();
        case effIdle:
            return fxIdle();
        case effGetIcon:
            // The pointer travels as an integer, so no icon becomes 0.
            return reinterpret_cast<intptr_t>(getIcon());
        case effSetViewPosition:
            return setViewPosition(index, static_cast<int32_t>(value)) ? 1 : 0;
        case effGetVstVersion:
            return getVstVersion();
        case effEditKeyDown:
        case effEditKeyUp: {
            if (!editor) return 0;
            // A float outside a byte has no byte value (its conversion is undefined): no modifiers.
            const uint8_t modifiers = opt >= 0.0f && opt <= 255.0f ? static_cast<uint8_t>(opt) : 0;
            // The character arrives in index and the virtual key in value, of which the low byte
            // is kept: 11 is VKEY_LEFT. The record lives on this stack frame, so an editor must
            // copy what it wants to keep.
            VstKeyCode key{index, static_cast<uint8_t>(value), modifiers};
            return opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        }
        case effSetEditKnobMode:
            return editor && editor->setKnobMode(static_cast<int32_t>(value)) ? 1 : 0;
        case effGetMidiProgramName:
            return ptr ? getMidiProgramName(index, static_cast<MidiProgramName*>(ptr)) : 0;
        case effGetCurrentMidiProgram:
            // Null gets -1, the same answer as the default method, because 0 would name a real
            // program.
            return ptr ? getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr)) : -1;
        case effHasMidiProgramsChanged:
            return hasMidiProgramsChanged(index) ? 1 : 0;
        default:
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

int32_t AudioEffectX::processEvents(VstEvents*) { return 0; }
bool AudioEffectX::getProgramNameIndexed(int32_t, int32_t, char*) { return false; }
bool AudioEffectX::getInputProperties(int32_t, VstPinProperties*) { return false; }
bool AudioEffectX::getOutputProperties(int32_t, VstPinProperties*) { return false; }
// Derived from the flag that isSynth sets. Without it the answer is unknown, not effect, so an
// effect that wants to be listed as one overrides this.
int32_t AudioEffectX::getPlugCategory() {
    return (effect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}
// Writes the fields directly and calls neither setSampleRate nor setBlockSize. A plug-in that does
// work in those overrides has to cover this request as well.
bool AudioEffectX::setBlockSizeAndSampleRate(int32_t frames, float rate) {
    blockSize = frames;
    sampleRate = rate;
    return true;
}
bool AudioEffectX::getEffectName(char*) { return false; }
bool AudioEffectX::getVendorString(char*) { return false; }
bool AudioEffectX::getProductString(char*) { return false; }
int32_t AudioEffectX::canDo(const char*) { return 0; }
int32_t AudioEffectX::getMidiProgramName(int32_t, MidiProgramName*) { return 0; }
int32_t AudioEffectX::getCurrentMidiProgram(int32_t, MidiProgramName*) { return -1; }
bool AudioEffectX::hasMidiProgramsChanged(int32_t) { return false; }

bool AudioEffectX::wantEvents(int32_t filter) { return callHost(audioMasterWantMidi, 0, filter) != 0; }

// The filter names the wanted fields with VstTimeInfoFlags bits. The result can be null, and the
// host may not supply all that was asked for, so check the returned flags too. The record belongs
// to the host.
VstTimeInfo* AudioEffectX::getTimeInfo(int32_t filter) {
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

// Only an answer of exactly 1 counts as success, whereas the neighbouring wrappers accept any
// nonzero one.
bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
    return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }
bool AudioEffectX::beginEdit(int32_t index) { return callHost(audioMasterBeginEdit, index) != 0; }
bool AudioEffectX::endEdit(int32_t index) { return callHost(audioMasterEndEdit, index) != 0; }
bool AudioEffectX::needIdle() { return callHost(audioMasterNeedIdle) != 0; }

int32_t AudioEffectX::canHostDo(const char* text) {
    // The callback takes an untyped writable pointer, hence the cast; the text is meant as input
    // only.
    return static_cast<int32_t>(callHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)));
}

// Empties the text first, so a host that ignores the request leaves a valid empty string. The
// caller's buffer must not be null and needs room for kVstMaxVendorStrLen characters.
bool AudioEffectX::getHostVendorString(char* text) {
    *text = 0;
    return callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}

// Same contract as the vendor string, with kVstMaxProductStrLen as the limit.
bool AudioEffectX::getHostProductString(char* text) {
    *text = 0;
    return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

int32_t AudioEffectX::getHostVendorVersion() {
    return static_cast<int32_t>(callHost(audioMasterGetVendorVersion));
}

// Zero can mean no latency or a host that does not answer; the two look alike here.
int32_t AudioEffectX::getOutputLatency() {
    return static_cast<int32_t>(callHost(audioMasterGetOutputLatency));
}

}  // namespace vst
