// Walks each audio block in 5 ms control slices: at every slice boundary it
// dispatches the queued events that fall into the coming slice and updates
// the string envelopes; between boundaries it has the engine render. All on
// the audio thread.
#pragma once

#include <cmath>
#include <cstdint>

#include "event_queue.h"
#include "zorvek/engine/engine_controls.h"

namespace zorvek {

// What the driver drives: the engine entries and the instrument's program
// change and activity light.
class SliceTarget {
public:
    // The program a host chose on its own thread, as programChange()'s argument.
    static constexpr int kRequestedProgram = -1;

    virtual void noteOn(int reserved, int note, float velocity, int detune) = 0;
    virtual void noteOff(int note, float velocity) = 0;
    virtual void programChange(int program) = 0;
    // Whether the host chose a program on its own thread that is not yet in
    // effect; it comes at a slice boundary, as a program change does.
    virtual bool programRequested() { return false; }
    // Before a program change: true when the target fades what sounds to
    // silence over the coming slice, so that the change must wait for the
    // slice's end; false when nothing sounds and the change may come at once.
    virtual bool fadeOut() { return false; }
    virtual void updateStringEnvelopes() = 0;
    // After the envelope update: the slice that begins is `frames` long.
    virtual void beginSlice(int frames) = 0;
    // A stretch of the slice into the target's two channels, which hold zeros.
    virtual void render(float* const* target, int position, int length) = 0;
    virtual void setIndicator(int index, float value) = 0;

protected:
    ~SliceTarget() = default;
};

// The semitone-stepped ratio that a pitch-bend value selects.
float bendRatioFor(float bendValue);

class BlockDriver {
public:
    static constexpr float kSliceSeconds = 0.005f;

    // Whether a sample rate gives control slices of at least one sample.
    // Below that most slices come out empty, and the driver would update the
    // envelopes ever more often for each sample it renders: at a thousandth
    // of a hertz, 200000 times a sample. Above the fastest rate of any audio
    // interface (768 kHz) a host is mistaken: at 1e9 Hz one slice is 5 million
    // samples. Either thread.
    static constexpr float kHighestRate = 768000.0f;
    static bool takesRate(float sampleRate) {
        return std::isfinite(sampleRate) && sampleRate * kSliceSeconds >= 1.0f && sampleRate <= kHighestRate;
    }

    BlockDriver(EngineControls& controls, EventQueue& queue, SliceTarget& target);

    struct Scratch {
        float* channels[2];
        int32_t frames;
    };

    // replacing: render straight into outputs. Otherwise add the block to
    // outputs, rendered through `scratch` when it is large enough, else in
    // stretches through a buffer of the driver's own.
    void process(float** outputs, int32_t frames, bool replacing, const Scratch& scratch, float tempo);

    void resetActivity() { activityCountdown = activityReported = 0; }
    // A new rate or a resume: the next block starts on a slice boundary, not
    // with what was left of a slice at the old rate. User-interface thread,
    // while no block runs.
    void restartSlices() { remainder = 0.0f; }
    // A program change still waiting for its fade is made now. User-interface
    // thread, while no block runs (suspend, resume, a change of program then).
    void finishProgramChange();
    float sliceRemainder() const { return remainder; }
    int32_t activity() const { return activityCountdown; }

private:
    static constexpr int kStretchBufferFrames = 8192;

    // A slice boundary at `position`: the events on it and before it, the
    // envelope update, the slice's start.
    void beginSlice(int32_t position, int32_t activityStart);
    void renderStretch(float* const* target, int position, int length);
    void renderStretchAdding(float** outputs, int position, int length);
    void dispatch(const EventRecord& record);
    void applyController(const EventRecord& record);

    EngineControls& controls;
    EventQueue& queue;
    SliceTarget& target;
    float remainder = 0.0f;
    // A boundary reached at the end of a block waits for the next block,
    // which brings the events on it.
    bool boundaryDue = false;
    // A program change waiting for the fade of the slice before it (the
    // events due with it wait in the queue, due at the next boundary), a MIDI
    // program or kRequestedProgram.
    bool programWaiting = false;
    int32_t waitingProgram = 0;
    int32_t activityCountdown = 0;
    int32_t activityReported = 0;
    float stretchBuffer[2][kStretchBufferFrames]{};
};

}  // namespace zorvek
