#include "guitar_synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "control_tags.h"
#include "event_intake.h"
#include "parameter_table.h"
#include "vst/aeff_editor.h"
#include "zorvek/editor/guitar_layout.h"

namespace zorvek {

namespace {

constexpr const char* kName = "Zorvek";
constexpr const char* kVendor = "Vosk";
constexpr int kOutputCount = 2;
constexpr float kInitialRate = 44100.0f;
constexpr int32_t kTimeRequest = vst::kVstPpqPosValid | vst::kVstTempoValid;

// Copies at most capacity - 1 characters and then ends the text, so capacity must be at least 1.
// With 12, a longer source is cut to 11 characters.
void copyName(char* destination, const char* source, size_t capacity) {
    size_t n = 0;
    while (n + 1 < capacity && source[n]) {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = 0;
}

float loadRelaxed(const float& source) {
    float value;
    __atomic_load(&source, &value, __ATOMIC_RELAXED);
    return value;
}

}  // namespace

GuitarSynth::GuitarSynth(vst::HostCallback host) : AudioEffectX(host, kProgramCount, kParameterCount) {
    programs = new (std::nothrow) ProgramRecord[kProgramCount];
    if (programs) {
        std::memcpy(programs, kFactoryBank, sizeof kFactoryBank);
        curProgram = 0;
        // The bank and curProgram must be in place first, since setParameter writes through
        // programs[curProgram]. Here it stores program 0's values back into their own record and,
        // more to the point, fills the controls.
        for (int i = 0; i < kParameterCount; ++i) setParameter(i, programs[0].values[i]);
    }
    if (host) {
        setNumInputs(0);
        setNumOutputs(kOutputCount);
        canProcessReplacing(true);
        setUniqueID(vst::fourCharCode("ZORV"));
        isSynth(true);
    }
    // The rate is held in three places, the base class, the controls and the engine, and they must
    // agree.
    AudioEffect::setSampleRate(kInitialRate);
    controls.sampleRate = kInitialRate;
    engine.setSampleRate(kInitialRate);
}

GuitarSynth::~GuitarSynth() {
    delete[] programs;
    delete[] scratchBuffer;
}

void GuitarSynth::setParameter(int32_t index, float value) {
    // Values are kept inside 0..1; one that is not finite is refused and the
    // parameter keeps what it had.
    if (index < 0 || index >= kParameterCount || !programs) {
        showParameter(index, value);
        return;
    }
    if (std::isfinite(value)) {
        float kept = std::clamp(value, 0.0f, 1.0f);  // not const: clang's __atomic_store takes a plain pointer
        // Stored before the request is read, both in one order with the audio
        // thread's taking of the request and its reading of the record: when
        // a program change still waits, that reading finds this value.
        __atomic_store(&programs[curProgram].values[index], &kept, __ATOMIC_SEQ_CST);
        if (!programRequest.load()) applyParameter(index, kept);
    }
    showParameter(index, loadRelaxed(currentProgram().values[index]));
}

void GuitarSynth::showParameter(int32_t, float) {
    if (editor) editor->postUpdate();
}

void GuitarSynth::applyParameter(int32_t index, float value, std::memory_order order) {
    controls.paramValues[index].store(value, order);
    if (index == kLatch) controls.setSustainBit(kLatchBit, choiceIndex(value, kLatchChoiceCount) != 0);
}

float GuitarSynth::getParameter(int32_t index) {
    if (index < 0 || index >= kParameterCount || !programs) return 0.0f;
    return loadRelaxed(currentProgram().values[index]);
}

float GuitarSynth::programValue(int32_t program, int32_t index) const {
    if (program < 0 || program >= kProgramCount || index < 0 || index >= kParameterCount || !programs) return 0.0f;
    return loadRelaxed(programs[program].values[index]);
}

void GuitarSynth::setProgram(int32_t program) {
    if (program < 0 || program >= kProgramCount || !programs) return;
    if (!processing.load()) {
        driver.finishProgramChange();  // a MIDI change waiting from before comes first
        switchProgram(program);
        return;
    }
    curProgram = program;
    programRequest.store(true);
    for (int i = 0; i < kParameterCount; ++i) showParameter(i, loadRelaxed(programs[program].values[i]));
}

void GuitarSynth::switchProgram(int32_t program) {
    if (program != SliceTarget::kRequestedProgram) {
        if (program < 0 || program >= kProgramCount || !programs) return;
        curProgram = program;
    }
    applyCurrentProgram();
}

void GuitarSynth::applyCurrentProgram() {
    // The request is taken before the record is read: a value the user
    // interface stored while it still saw the request is read here. The
    // values come from the program's own record and go only into the current
    // values, so a change of program meanwhile cannot carry one program's
    // values into another's record (it asks for its own switch). A value
    // read just before the user interface stored a newer one (and put that
    // into effect itself, finding no request) is read again after it went
    // into effect, so the older one does not stay.
    programRequest.store(false);
    applyProgramValues(curProgram);
}

void GuitarSynth::applyProgramValues(int32_t program) {
    programInEffect = program;
    const ProgramRecord& record = programs[program];
    constexpr int kRereads = 4;
    for (int i = 0; i < kParameterCount; ++i) {
        float value;
        __atomic_load(&record.values[i], &value, __ATOMIC_SEQ_CST);
        for (int reread = 0; reread < kRereads; ++reread) {
            applyParameter(i, value, std::memory_order_seq_cst);
            float now;
            __atomic_load(&record.values[i], &now, __ATOMIC_SEQ_CST);
            if (now == value) break;
            value = now;
        }
        showParameter(i, value);
    }
}

bool GuitarSynth::takeSameProgram() {
    if (!programRequest.load()) return false;
    // taken before the program is read, as applyCurrentProgram() takes it: a
    // change chosen after that read asks again
    programRequest.store(false);
    const int32_t program = curProgram;
    if (program != programInEffect) {
        programRequest.store(true);
        return true;
    }
    applyProgramValues(program);
    return false;
}

void GuitarSynth::setProgramName(const char* name) {
    // Only the new name and its terminator are written; the rest of the field stays.
    char* field = currentProgram().name;
    size_t n = 0;
    while (n < kProgramNameSize - 1 && name[n]) {
        field[n] = name[n];
        ++n;
    }
    field[n] = 0;
}

void GuitarSynth::getProgramName(char* name) { copyName(name, currentProgram().name, kProgramNameSize); }

bool GuitarSynth::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (index < 0 || index >= kProgramCount) {
        text[0] = 0;
        return false;
    }
    copyName(text, programs[index].name, kProgramNameSize);
    return true;
}

void GuitarSynth::getParameterLabel(int32_t, char* label) { label[0] = 0; }

void GuitarSynth::getParameterDisplay(int32_t index, char* text) {
    // the current program's value, which a program change still on its way
    // to the audio thread has not yet put into effect
    const float value = getParameter(index);
    formatParameterDisplay(index, value, text);
}

void GuitarSynth::getParameterName(int32_t index, char* text) { copyName(text, parameterName(index), 12); }

void GuitarSynth::setSampleRate(float rate) {
    // Without a usable rate the engine would cut blocks into empty slices; the
    // instrument keeps the rate it has.
    if (!BlockDriver::takesRate(rate)) return;
    AudioEffect::setSampleRate(rate);
    controls.sampleRate = rate;
    engine.setSampleRate(rate);
    driver.restartSlices();
}

bool GuitarSynth::setBlockSizeAndSampleRate(int32_t frames, float rate) {
    setBlockSize(frames);
    setSampleRate(rate);
    return true;
}

void GuitarSynth::setBlockSize(int32_t requested) {
    AudioEffect::setBlockSize(requested);
    // A host may announce any size, 2^31 frames too, which would zero 16 GB
    // here. Blocks longer than the scratch are added piece by piece through
    // the block driver's own buffer instead.
    constexpr int32_t kLongestScratch = 32768;
    // The base class has been given the size as requested; only the scratch is limited. At the
    // limit it takes 2 * 32768 floats, or 256 KB.
    const int32_t frames = std::min(requested, kLongestScratch);
    if (frames == scratchFrames) return;
    delete[] scratchBuffer;
    // One zeroed allocation holds both channels end to end: for 512 frames it has 1024 floats and
    // the second channel starts at 512. Zero or negative sizes leave no buffer.
    scratchBuffer = frames > 0 ? new (std::nothrow) float[2 * static_cast<size_t>(frames)]() : nullptr;
    // A failed allocation is recorded as size 0, so the length never exceeds what the pointers
    // cover, and a later request for the same size tries again.
    scratchFrames = scratchBuffer ? frames : 0;
    scratchChannels[0] = scratchBuffer;
    scratchChannels[1] = scratchBuffer ? scratchBuffer + frames : nullptr;
}

// Only these three values go back to neutral; the sustain bits, including the latch, are left
// alone.
void GuitarSynth::resetControllers() {
    controls.volume = 1.0f;
    controls.expression = 1.0f;
    controls.bendRatio = 1.0f;
}

void GuitarSynth::allNotesOff() {
    engine.releaseAll();
    driver.resetActivity();
    resetControllers();
}

void GuitarSynth::suspend() {
    processing.store(false);
    // what was chosen while blocks ran is in effect for the next resume
    driver.finishProgramChange();
    if (programRequest.load()) applyCurrentProgram();
}

void GuitarSynth::resume() {
    driver.finishProgramChange();
    if (programRequest.load()) applyCurrentProgram();
    engine.reset();
    driver.resetActivity();
    driver.restartSlices();
    resetControllers();
    wantEvents(1);
    processing.store(true);
}

int32_t GuitarSynth::processEvents(vst::VstEvents* events) {
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* event = vst::eventSlots(events)[i];
        // The type test must precede the cast below, because only MIDI events have the
        // VstMidiEvent layout.
        if (!event || event->type != vst::kVstMidiType) continue;
        // A returned action is carried out at once, during event delivery, rather than at a
        // position inside the coming block.
        switch (queueMidiEvent(eventQueue, *reinterpret_cast<const vst::VstMidiEvent*>(event))) {
            case ImmediateAction::AllNotesOff:
                allNotesOff();
                break;
            case ImmediateAction::ControllerReset:
                resetControllers();
                break;
            case ImmediateAction::None:
                break;
        }
    }
    return 1;
}

void GuitarSynth::processReplacing(float** inputs, float** outputs, int32_t frames) {
    // The flag is how process learns that the output is to be overwritten. It is cleared after the
    // block, so a later direct call to process adds to the output again.
    replacingCall = true;
    process(inputs, outputs, frames);
}

void GuitarSynth::process(float**, float** outputs, int32_t frames) {
    // A host without buffers gets nothing rendered; the queued events wait for the next block.
    if (!outputs || !outputs[0] || !outputs[1]) {
        replacingCall = false;
        return;
    }
    const vst::VstTimeInfo* time = getTimeInfo(kTimeRequest);
    // Some hosts answer 0 when they have no tempo; anything that is not a
    // positive number plays at the default tempo.
    const float hostTempo = time ? static_cast<float>(time->tempo) : defaultTempo;
    const float tempo = std::isfinite(hostTempo) && hostTempo > 0.0f ? hostTempo : defaultTempo;
    const BlockDriver::Scratch scratch{{scratchChannels[0], scratchChannels[1]}, scratchFrames};
    driver.process(outputs, frames, replacingCall, scratch, tempo);
    replacingCall = false;
}

// Does nothing here; the block driver's calls reach it through Slices, so a derived class can show
// the light.
void GuitarSynth::setIndicator(int, float) {}

bool GuitarSynth::getOutputProperties(int32_t index, vst::VstPinProperties* properties) {
    if (index < 0 || index >= kOutputCount) return false;
    copyName(properties->label, kName, sizeof properties->label);
    properties->flags = vst::kVstPinIsActive | vst::kVstPinIsStereo;
    return true;
}

bool GuitarSynth::getEffectName(char* name) {
    copyName(name, kName, vst::kVstMaxEffectNameLen);
    return true;
}

bool GuitarSynth::getVendorString(char* text) {
    copyName(text, kVendor, vst::kVstMaxVendorStrLen);
    return true;
}

bool GuitarSynth::getProductString(char* text) {
    copyName(text, kName, vst::kVstMaxProductStrLen);
    return true;
}

int32_t GuitarSynth::canDo(const char* text) {
    for (const char* accepted : {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo"})
        if (std::strcmp(text, accepted) == 0) return 1;
    // In this interface -1 is a definite no, while 0 would mean "don't know".
    return -1;
}

void GuitarSynth::valueChanged(int tag, float controlValue) {
    if (const auto change = changeForTag(tag, controlValue, getParameter(kFx), getParameter(kAid)))
        setParameterAutomated(change->index, change->value);
    if (editor) editor->postUpdate();
}

int32_t GuitarSynth::programKey(int virtualKey) {
    int step = 0;
    // Going back is done by adding 63, since -1 from program 0 would give a negative remainder
    // that setProgram rejects. From 0, (0 + 63) % 64 is 63; from 5 it is 4.
    if (virtualKey == vst::VKEY_LEFT || virtualKey == vst::VKEY_UP) step = kProgramCount - 1;
    if (virtualKey == vst::VKEY_RIGHT || virtualKey == vst::VKEY_DOWN) step = 1;
    if (step == 0) return -1;
    setProgram((curProgram + step) % kProgramCount);
    updateDisplay();
    return 1;
}

}  // namespace zorvek
