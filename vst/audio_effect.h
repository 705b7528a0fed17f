// Base classes of a VST 2 plug-in: the descriptor, the dispatcher that turns
// each host request into a virtual operation, and the host callbacks a plug-in
// uses. Threads: the dispatcher is called on the host's user-interface thread
// except effProcessEvents, effIdle and the process entries (audio thread);
// setParameter/getParameter may arrive on either.
#pragma once

#include <atomic>
#include <cstdint>

#include "aeffect.h"

namespace vst {

class AEffEditor;

class AudioEffect {
public:
    AudioEffect(HostCallback host, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect();

    AEffect* getAeffect() { return &effect; }
    AEffEditor* getEditor() const { return editor; }
    // The plug-in owns the editor from here on and deletes it on destruction.
    void setEditor(AEffEditor* newEditor);

    // any thread
    virtual void setParameter(int32_t index, float value);
    virtual float getParameter(int32_t index);
    // user-interface thread: setParameter, then tells the host to record it
    virtual void setParameterAutomated(int32_t index, float value);

    // audio thread
    virtual void process(float** inputs, float** outputs, int32_t frames);
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames);

    // user-interface thread unless said otherwise
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    virtual void open() {}
    virtual void close() {}
    virtual void setProgram(int32_t program);  // also audio thread (MIDI program change)
    virtual int32_t getProgram() { return curProgram; }
    virtual void setProgramName(const char* name);
    virtual void getProgramName(char* name);
    virtual void getParameterLabel(int32_t index, char* label);
    virtual void getParameterDisplay(int32_t index, char* text);
    virtual void getParameterName(int32_t index, char* text);
    virtual int32_t getChunk(void** data, bool isPreset);
    virtual int32_t setChunk(void* data, int32_t byteSize, bool isPreset);
    virtual void setSampleRate(float rate);
    virtual void setBlockSize(int32_t frames);
    virtual void suspend() {}
    virtual void resume() {}

    // configuration, called while the plug-in is being set up
    void setUniqueID(int32_t id) { effect.uniqueID = id; }
    void setNumInputs(int32_t inputs) { effect.numInputs = inputs; }
    void setNumOutputs(int32_t outputs) { effect.numOutputs = outputs; }
    void setInitialDelay(int32_t delay) { effect.initialDelay = delay; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    void canMono(bool state = true) { setFlag(effFlagsCanMono, state); }
    void setFlag(int32_t flag, bool state);

    // host callbacks
    int32_t getMasterVersion();
    void masterIdle();
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    float getSampleRate() const { return sampleRate; }
    int32_t getBlockSize() const { return blockSize; }

protected:
    HostCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;
    int32_t numPrograms;
    int32_t numParams;
    std::atomic<int32_t> curProgram{0};  // written by either thread
    AEffect effect{};
};

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(HostCallback host, int32_t numPrograms, int32_t numParams);

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    // audio thread
    virtual int32_t processEvents(VstEvents* events);

    // user-interface thread
    virtual bool canParameterBeAutomated(int32_t) { return true; }
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text);
    virtual int32_t getNumCategories() { return 1; }
    virtual bool getInputProperties(int32_t index, VstPinProperties* properties);
    virtual bool getOutputProperties(int32_t index, VstPinProperties* properties);
    virtual int32_t getPlugCategory();
    virtual bool setBlockSizeAndSampleRate(int32_t frames, float rate);
    virtual bool getEffectName(char* name);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    virtual int32_t getVendorVersion() { return 0; }
    virtual intptr_t vendorSpecific(int32_t, intptr_t, void*, float) { return 0; }
    virtual int32_t canDo(const char* text);
    virtual int32_t getGetTailSize() { return 0; }
    virtual void* getIcon() { return nullptr; }
    virtual bool setViewPosition(int32_t, int32_t) { return false; }
    virtual int32_t getVstVersion() { return 2400; }
    virtual int32_t fxIdle() { return 0; }
    virtual int32_t getMidiProgramName(int32_t channel, MidiProgramName* name);
    virtual int32_t getCurrentMidiProgram(int32_t channel, MidiProgramName* current);
    virtual bool hasMidiProgramsChanged(int32_t channel);

    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    void noTail(bool state = true) { setFlag(effFlagsNoSoundInStop, state); }

    // host callbacks (the thread of the caller)
    bool wantEvents(int32_t filter = 1);
    VstTimeInfo* getTimeInfo(int32_t filter);
    bool sendVstEventsToHost(VstEvents* events);
    bool updateDisplay();
    bool beginEdit(int32_t index);
    bool endEdit(int32_t index);
    bool needIdle();
    int32_t canHostDo(const char* text);
    bool getHostVendorString(char* text);
    bool getHostProductString(char* text);
    int32_t getHostVendorVersion();
    int32_t getOutputLatency();
};

}  // namespace vst
