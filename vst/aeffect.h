// The VST 2 plug-in interface as Linux hosts speak it: the descriptor, the
// request and callback numbers, events, time information and the small records
// exchanged through the dispatcher. Numbers and layouts are those of the
// published interface; the structures use the platform's natural alignment.
#pragma once

#include <cstdint>

namespace vst {

// Fixes the binary contract between a host and a plug-in, so the order, width and value of
// everything here count as much as the names. The host reads an AEffect and calls through its
// function pointers; the plug-in answers through a HostCallback of the same shape. Both carry an
// opcode whose meaning decides how index, value, ptr and opt are read. Larger data travels behind
// ptr as one of the records below, which the receiver casts to the type that the opcode implies.
// Nothing checks that cast at run time, so both sides must agree on opcode and record.
struct AEffect;

using HostCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                  void* ptr, float opt);
using DispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                    void* ptr, float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t frames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, int32_t frames);
using SetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using GetParameterProc = float (*)(AEffect* effect, int32_t index);

// Works out as 0x56737450, the four letters from the highest byte down.
constexpr int32_t kEffectMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';

// The array reference accepts just four characters plus the terminator, so a literal of another
// length does not compile. Going through uint8_t keeps a character above 0x7F from sign-extending
// over the bytes to its left. "NoEf" gives 0x4E6F4566.
constexpr int32_t fourCharCode(const char (&id)[5]) {
    return (static_cast<int32_t>(static_cast<uint8_t>(id[0])) << 24) |
           (static_cast<int32_t>(static_cast<uint8_t>(id[1])) << 16) |
           (static_cast<int32_t>(static_cast<uint8_t>(id[2])) << 8) |
           static_cast<int32_t>(static_cast<uint8_t>(id[3]));
}

// Fields may not be moved, inserted or resized, because the host finds them by offset. With 8-byte
// pointers the compiler pads four bytes after magic, which puts dispatcher at offset 8, and the
// whole structure takes 192 bytes.
struct AEffect {
    int32_t magic;
    DispatcherProc dispatcher;
    ProcessProc process;  // the accumulating entry
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    // A union of EffectFlags bits; AudioEffect::setFlag changes one without disturbing the rest.
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    // Holds the AudioEffect that embeds this descriptor. The C entry points have no other way back
    // to the C++ object.
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    ProcessProc processReplacing;
    // AudioEffect's constructor leaves this null, so a class that raises
    // effFlagsCanDoubleReplacing has to fill it in too.
    ProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// Each value is a single bit so that flags can be combined. The gaps between shifts are positions
// of the interface not named here and must not be closed up.
enum EffectFlags : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Only the first value is written out and the rest count up from it, so effMainsChanged is 12 and
// effGetVstVersion is 58. Inserting or removing an entry would renumber all that follow; an opcode
// without a handler still needs its place.
enum EffectOpcode : int32_t {
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effProcessEvents,
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,
    effGetProgramNameIndexed,
    effCopyProgram,
    effConnectInput,
    effConnectOutput,
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,
    effGetDestinationBuffer,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,
    effSetBypass,
    effGetEffectName,
    effGetErrorText,
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,
    effCanDo,
    effGetTailSize,
    effIdle,
    effGetIcon,
    effSetViewPosition,
    effGetParameterProperties,
    effKeysRequired,
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp,
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
};

enum HostOpcode : int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion,
    audioMasterCurrentId,
    audioMasterIdle,
    audioMasterPinConnected,
    // The explicit 6 skips number 5, which has no name here. Counting resumes from it, making
    // audioMasterGetTime 7.
    audioMasterWantMidi = 6,
    audioMasterGetTime,
    audioMasterProcessEvents,
    audioMasterSetTime,
    audioMasterTempoAt,
    audioMasterGetNumAutomatableParameters,
    audioMasterGetParameterQuantization,
    audioMasterIOChanged,
    audioMasterNeedIdle,
    audioMasterSizeWindow,
    audioMasterGetSampleRate,
    audioMasterGetBlockSize,
    audioMasterGetInputLatency,
    audioMasterGetOutputLatency,
    audioMasterGetPreviousPlug,
    audioMasterGetNextPlug,
    audioMasterWillReplaceOrAccumulate,
    audioMasterGetCurrentProcessLevel,
    audioMasterGetAutomationState,
    audioMasterOfflineStart,
    audioMasterOfflineRead,
    audioMasterOfflineWrite,
    audioMasterOfflineGetCurrentPass,
    audioMasterOfflineGetCurrentMetaPass,
    audioMasterSetOutputSampleRate,
    audioMasterGetOutputSpeakerArrangement,
    audioMasterGetVendorString,
    audioMasterGetProductString,
    audioMasterGetVendorVersion,
    audioMasterVendorSpecific,
    audioMasterSetIcon,
    audioMasterCanDo,
    audioMasterGetLanguage,
    audioMasterOpenWindow,
    audioMasterCloseWindow,
    audioMasterGetDirectory,
    audioMasterUpdateDisplay,
    audioMasterBeginEdit,
    audioMasterEndEdit,
    audioMasterOpenFileSelector,
    audioMasterCloseFileSelector,
};

enum PlugCategory : int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
};

// The text requests pass a bare char pointer with no length, so whoever writes the string has to
// respect these limits alone.
constexpr int32_t kVstMaxProgNameLen = 24;
constexpr int32_t kVstMaxParamStrLen = 8;
constexpr int32_t kVstMaxVendorStrLen = 64;
constexpr int32_t kVstMaxProductStrLen = 64;
constexpr int32_t kVstMaxEffectNameLen = 32;

// ----- events -----

constexpr int32_t kVstMidiType = 1;
constexpr int32_t kVstSysExType = 6;

// Common header of an event. A receiver looks at type first and only then casts to the matching
// record, such as VstMidiEvent for kVstMidiType.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

// Starts with the same four fields as VstEvent and has the same 32-byte size, which is what lets a
// list hold it through a VstEvent pointer.
struct VstMidiEvent {
    int32_t type;
    int32_t byteSize;  // sizeof(VstMidiEvent) - 8
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// Variable-length record: the allocation must reach past the declared array when there are more
// than two events. With 8-byte pointers events begins at offset 16, so five events need 16 + 5 * 8
// = 56 bytes.
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];  // really numEvents entries
};

// The list's numEvents entries. Index through this pointer rather than the
// two-entry array above, which the compiler (and its bounds checks) would
// take at its word.
inline VstEvent** eventSlots(VstEvents* list) { return list->events; }
// Constness covers the slots, not the events: a reader cannot replace a pointer but can still
// write to the event behind it.
inline VstEvent* const* eventSlots(const VstEvents* list) { return list->events; }

// ----- time information -----

enum VstTimeInfoFlags : int32_t {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    // The Valid bits tell which fields of VstTimeInfo carry a value. Test the bit before using the
    // field, for instance kVstTempoValid before tempo.
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// Eight doubles followed by six 32-bit integers make 64 + 24 = 88 bytes with no padding.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};

// ----- pins, editor rectangle, keys, MIDI program names -----

enum VstPinPropertiesFlags : int32_t {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

struct VstPinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

// Coordinates are 16-bit, so none can exceed 32767. The order is top, left, bottom, right, which
// matters for brace initialisation.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// AudioEffectX::dispatcher fills this by position, so reordering the fields would silently swap
// key and modifiers.
struct VstKeyCode {
    int32_t character;
    uint8_t virt;
    uint8_t modifier;
};

// Starts at 1, leaving 0 free for a key code that names no virtual key.
enum VirtualKey : uint8_t {
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_CLEAR,
    VKEY_RETURN,
    VKEY_PAUSE,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_NEXT,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
};

struct MidiProgramName {
    int32_t thisProgramIndex;
    char name[64];
    char midiProgram;
    char midiBankMsb;
    char midiBankLsb;
    char reserved;
    int32_t parentCategoryIndex;
    int32_t flags;
};

// These records contain no pointers, so their sizes can be pinned for both 32-bit and 64-bit
// builds. A changed field stops compilation here instead of misreading host memory.
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent layout");
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties layout");
static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo layout");
static_assert(sizeof(ERect) == 8, "ERect layout");

}  // namespace vst
