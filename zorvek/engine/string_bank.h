// The six string voices: choosing, starting and releasing strings, the
// once-per-slice envelope ramps and the audio render of all strings.
// Every entry runs on the audio thread (or while no block is processed).
#pragma once

#include "engine_controls.h"
#include "engine_links.h"
#include "engine_tables.h"
#include "noise_generator.h"
#include "platform/zeroed_pages.h"
#include "string_lanes.h"
#include "string_loop.h"
#include "string_voice.h"

namespace zorvek {

constexpr int kStringCount = 6;

class StringBank {
public:
    StringBank(const EngineControls& controls, const RateScales& scales);

    // Where the solo modes glide the strings' pitch: toward a note, by a step per string rendered.
    struct Glide {
        int target;
        float step;
    };

    // False when the delay lines could not be allocated.
    bool ready() const { return lines.data() != nullptr; }

    void clearVoices();
    void clearDelayLines();

    StringVoice& allocate(int note);
    void start(int note, float velocity, int detune, int startDelay);
    void release(int note, bool honourSustain);
    // Releases, for each string in order, the first sounding string on its note.
    void releaseAllSounding();
    // Every string released and no longer rendered, at once: for when the
    // output has been faded out.
    void stopAll();
    void updateEnvelopes();
    // The strings are rendered a control slice at a time: what moves once a
    // slice (the releases of a lifted sustain and of the silence guard, each
    // string's render count, the glide, the fret noise of a bend step, each
    // string's values for the slice) moves in beginSlice(), before the
    // slice's first render. While silenced, every string is released and
    // none renders in the slice. What the slice renders goes to `rendered`,
    // field by field (a returned record was put together on the stack and
    // read back whole, which waited on the stores of its parts).
    void beginSlice(const FeedbackRing& feedback, const Glide& glide, bool silenced, StringsRendered& rendered);
    // Adds the slice's strings into outputs[0][offset..offset+frames) and
    // copies the span to outputs[1], reading the feedback ring from its read
    // position on; a slice may be rendered in several calls.
    void render(float* const* outputs, int offset, int frames, FeedbackRing& feedback, const Glide& glide);
    // After the slice's last render: a string whose recording has played to
    // its end is excited no more.
    void endSlice();
    // Whether a string started since the last call.
    bool takeStarted() {
        const bool was = started;
        started = false;
        return was;
    }

    float glidePitch() const { return glidePitchValue; }
    void setGlidePitch(float pitch) { glidePitchValue = pitch; }
    float fretNoise() const { return fretNoiseLevel; }
    // The buzz of a legato note in the solo modes.
    void setFretNoise(float level) { fretNoiseLevel = level; }

    const StringVoice& voice(int index) const { return strings[index]; }
    StringVoice& voice(int index) { return strings[index]; }
    const float* loopLine(int index) const { return linesOf(index); }
    const float* pickupLine(int index) const { return loopLine(index) + kStringLineSize; }

    // Off, every string renders sample by sample in a loop of its own, the
    // plainest form of the loop, at every rate (on, the strings run several
    // samples at a time). The samples are the same either way;
    // tests compare the two.
    void pairStrings(bool on) { pairing = on; }
    // Off, every call makes each string's tuning afresh instead of keeping
    // it while its inputs stay. The samples are the same either way; tests
    // compare the two.
    void keepTunings(bool on) { keeping = on; }
    // Off, held strings run with 128-bit vectors even where the processor has
    // wider ones. The samples are the same either way; tests compare the two.
    void useWideVectors(bool on) { wide = on && steadyWide(); }

private:
    StringVoice* firstSounding(int note);
    void releaseVoice(StringVoice& voice);
    // What every string of a call reads from the controls, taken once per call.
    struct CallControls {
        PlayMode playMode;
        int plug;
        float fretLevel;
        uint32_t generation;  // of the inputs the tunings depend on besides the string's own
        // The modulation wheel moved since the last slice and the bend did
        // not: a string that goes on glides its period over the slice, in
        // glideFrames samples (a bend step stays a step, with its buzz).
        bool wheelGlides;
        float glideFrames;
    };
    CallControls takeCallControls();
    // The string's values for this call and its state, into its tuning's
    // loop; false when the string is not rendered in this call. Inline, in
    // the render.
    inline bool prepare(int index, const Glide& glide, const CallControls& call, StringsRendered& rendered);
    struct Tuning;
    void tune(const StringVoice& voice, Tuning& tuning);
    static void glidePeriod(StringLoop& loop, bool glides, float from, float frames);
    // A new note's excitation, envelope and loop lowpass start from zero.
    static void clearLoopState(StringLoop& loop);
    // All of a loop's running state as in a new instance: that of a note,
    // the write index and the "Harmonic" filter.
    static void silenceLoop(StringLoop& loop);
    // A string whose loop has gone non-finite is cleared, lines and all.
    bool voiceFinite(int index) const;
    void silenceVoice(int index);
    // Renders the call's strings into out[0..frames), in runs of samples, in
    // the way chooseStrategy() picks for the call.
    void renderAll(StringLoop* const* loops, int count, float* out, int frames, const float* ring, int readStart,
                   FretNoise& fret);
    void handOnExcitations(StringLoop* const* loops, int count, int frames, bool designRate, FretNoise& fret,
                           FretNoise* frets);
    // The lanes take the call's strings' lowpass and "Harmonic" filter.
    void loadLanes(StringLoop* const* loops, int count);
    enum class Strategy {
        Alone,           // one string: its whole sample in the lanes' own loop
        SideBySide,      // several with 256-bit vectors: their runs inside the lanes' loop
        SteadyOneByOne,  // several without them: each string's run four samples at a time, then the lanes
        SampleBySample,  // when asked, or while a period glides: each string sample by sample, then the lanes
    };
    Strategy chooseStrategy(StringLoop* const* loops, int count, bool designRate) const;
    // What every run of a call works with.
    struct StringsCall {
        StringLoop* const* loops;
        int count;
        FretNoise* frets;  // each string's buzz (handOnExcitations())
        bool buzzing;
        bool designRate;
        const float* ring;
    };
    // One run: `frames` samples into `out`, from the ring's readIndex on,
    // each string's loop lowpass to its lowpassTo.
    struct RunSpan {
        int readIndex;
        int frames;
        float* lowpassTo[kLaneCount];
        float* out;
    };
    void runAlone(const StringsCall& call, const RunSpan& span);
    void runSideBySide(const StringsCall& call, const RunSpan& span);
    void runOneByOne(const StringsCall& call, const RunSpan& span, bool steady);
    // A string's two lines, its loop's and then its pickup's.
    float* linesOf(int index) const { return static_cast<float*>(lines.data()) + 2 * index * kStringLineSize; }

    const EngineControls& controls;
    const RateScales& scales;
    CentsTable cents;
    float pickupSpacing[128]{};  // in 44.1 kHz samples
    StringVoice strings[kStringCount];
    // resident from the start: a string writes its whole line within a second of its note
    platform::ZeroedPages lines{sizeof(float) * 2 * kStringLineSize * kStringCount,
                                platform::ZeroedPages::Residency::AtOnce};
    float glidePitchValue = 0.0f;
    float fretNoiseLevel = 0.0f;
    bool started = false;
    int32_t previousSustainWord = 1;
    float previousBendRatio = 0.0f;
    // the wheel and the bend as the last slice took them
    float sliceWheel = 0.0f;
    float sliceBend = 1.0f;
    float fretNoisePhase = 0.0f;
    ResampledNoise noise;
    NoiseSteps noiseSteps;  // its steps draw by draw at the current rate, above 88.2 kHz
    // The inputs of the tunings that all strings share (parameters,
    // controllers, rate), compared once per call: a new generation when one
    // of them has changed (bit for bit).
    static constexpr int kSharedInputs = 16;
    float sharedInputs[kSharedInputs]{};
    uint32_t sharedGeneration = 0;
    // A string's values for a render call and the inputs they came from: a
    // call whose inputs have not moved (in small host blocks most calls)
    // takes them as they are.
    struct Tuning {
        static constexpr int kInputs = 5;  // the string's own
        float inputs[kInputs];
        uint32_t generation = 0;  // of the shared inputs
        bool valid = false;
        // the tuned values and the string's running state (write index,
        // envelope, lowpasses, "Harmonic" filter), which stays here from
        // call to call; prepare() puts in the slice's values, render() takes
        // back the string's age
        StringLoop loop;
        int slot;  // the excitation recording for the note, its rate and level
        float rateFactor, gain;
    };
    Tuning tunings[kStringCount];
    // the loops that the current slice renders (beginSlice())
    StringLoop* sliceLoops[kStringCount]{};
    int sliceCount = 0;
    StringLanes lanes;
    LaneBuffers laneBuffers{};
    int filledLanes = 0;                      // how many lanes the last call's strings used
    float picked[kStringCount][kLaneFrames];  // each string's pickup samples of a run
    float excitationRows[kStringCount][kLaneFrames];  // and its excitation
    float fadeRows[kStringCount][kLaneFrames];        // and a released string's fade
    // What a run takes as the excitation of a string that has none, and as
    // the fade of one not released: the same samples as without them.
    float noExcitation[kLaneFrames];
    float noFade[kLaneFrames];
    bool pairing = true;
    bool keeping = true;
    bool wide = steadyWide();
};

}  // namespace zorvek
