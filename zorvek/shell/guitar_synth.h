// The guitar instrument: plug-in shell and sound engine in one object. The
// engine's buffers are members, so nothing is allocated while audio runs.
#pragma once

#include <atomic>
#include <cstdint>

#include "block_driver.h"
#include "event_queue.h"
#include "factory_bank.h"
#include "vst/audio_effect.h"
#include "zorvek/engine/engine_controls.h"
#include "zorvek/engine/guitar_engine.h"

namespace zorvek {

class GuitarSynth : public vst::AudioEffectX {
public:
    explicit GuitarSynth(vst::HostCallback host);
    ~GuitarSynth() override;

    // False when the program bank could not be allocated; such an object is
    // never handed to a host.
    bool hasBank() const { return programs != nullptr; }
    // False when the engine's delay lines could not be allocated.
    bool hasEngineMemory() const { return engine.ready(); }

    // either thread
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    // The host's or the editor's choice (user-interface thread). The host
    // finds the program current at once, with its name and values; the sound
    // follows on the audio thread at its next control slice, after what
    // sounds has faded out. While no block runs (suspended, before the first
    // resume) the values are put into effect at once.
    void setProgram(int32_t program) override;
    // A value of any program in the bank, without selecting it (0 outside the
    // bank): what a host's saving of the whole bank reads.
    float programValue(int32_t program, int32_t index) const;

    // audio thread
    void process(float** inputs, float** outputs, int32_t frames) override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    int32_t processEvents(vst::VstEvents* events) override;
    // The event-activity light: value 1 events arrived recently, 0 the light is out.
    virtual void setIndicator(int index, float value);

    // user-interface thread (rate, block size, suspend and resume only while no block runs)
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    // Both at once, as some hosts send them: taken as each would be alone.
    bool setBlockSizeAndSampleRate(int32_t frames, float rate) override;
    void suspend() override;
    void resume() override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    bool getOutputProperties(int32_t index, vst::VstPinProperties* properties) override;
    int32_t getPlugCategory() override { return vst::kPlugCategSynth; }
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override { return 0; }
    int32_t canDo(const char* text) override;
    int32_t getVstVersion() override { return 2200; }

    // The editor's value-change handler: acts on a control's tag.
    void valueChanged(int tag, float controlValue);
    // The editor's arrow keys step through the programs; 1 when the key was used, −1 otherwise.
    int32_t programKey(int virtualKey);

    // For tests and benchmarks of the whole instrument.
    const EngineControls& engineControls() const { return controls; }
    GuitarEngine& soundEngine() { return engine; }
    const BlockDriver& blockDriver() const { return driver; }
    const EventQueue& events() const { return eventQueue; }
    int32_t scratchSize() const { return scratchFrames; }
    const float* scratchData() const { return scratchBuffer; }

protected:
    // Tells the editor that a parameter now holds `value` (for an index
    // outside the table, the value as sent). Reached from every parameter
    // change and for each value of a program change; here it only asks for a
    // redraw at the next idle. Either thread.
    virtual void showParameter(int32_t index, float value);

private:
    class Slices : public SliceTarget {
    public:
        explicit Slices(GuitarSynth& owner) : synth(owner) {}
        void noteOn(int, int note, float velocity, int detune) override { synth.engine.noteOn(note, velocity, detune); }
        void noteOff(int note, float velocity) override { synth.engine.noteOff(note, velocity); }
        void programChange(int program) override {
            synth.engine.endFade();
            synth.switchProgram(program);
        }
        bool programRequested() override { return synth.takeSameProgram(); }
        bool fadeOut() override { return synth.engine.fadeOut(); }
        void updateStringEnvelopes() override { synth.engine.updateStringEnvelopes(); }
        void beginSlice(int frames) override { synth.engine.beginSlice(frames); }
        void render(float* const* out, int position, int length) override {
            synth.engine.render(out, position, length);
        }
        void setIndicator(int index, float value) override { synth.setIndicator(index, value); }

    private:
        GuitarSynth& synth;
    };

    void allNotesOff();
    void resetControllers();
    // Puts a checked value into effect for the engine (and the "Latch" bit).
    void applyParameter(int32_t index, float value, std::memory_order order = std::memory_order_relaxed);
    // Audio thread, or while no block runs: makes `program` current (a MIDI
    // program change) or, given kRequestedProgram, the one the host chose
    // last, and puts its values into effect.
    void switchProgram(int32_t program);
    // Puts all values of the current program into effect, without writing
    // any record; the host's request is taken with them.
    void applyCurrentProgram();
    // Audio thread, at a slice boundary: whether the host chose another
    // program than the one in effect. A host that chose the program in
    // effect again (as some do when they open a project or the editor) has
    // its values put into effect here, without a fade.
    bool takeSameProgram();
    // The values of `program` into effect, read again where the user
    // interface stored one meanwhile.
    void applyProgramValues(int32_t program);
    ProgramRecord& currentProgram() { return programs[curProgram]; }

    EngineControls controls;
    GuitarEngine engine{controls};
    ProgramRecord* programs = nullptr;
    EventQueue eventQueue;
    Slices slices{*this};
    BlockDriver driver{controls, eventQueue, slices};
    float defaultTempo = 120.0f;  // when the host gives no time information
    float* scratchBuffer = nullptr;
    int32_t scratchFrames = 0;
    float* scratchChannels[2] = {nullptr, nullptr};
    bool replacingCall = false;
    // Set by the host's change of program while blocks run, until the audio
    // thread has put the program's values into effect; meanwhile a
    // parameter's new value goes only into the record, which that thread
    // reads then.
    std::atomic<bool> programRequest{false};
    // Between resume and suspend: blocks may run on the audio thread.
    std::atomic<bool> processing{false};
    // The program whose values applyCurrentProgram() last put into effect
    // (audio thread, or while no block runs).
    int32_t programInEffect = 0;
};

}  // namespace zorvek
