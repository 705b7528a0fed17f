// Engine-wide values that several parts of the engine read and write: the
// glide, the silence guard, the feedback ring between the cabinet resonator
// and the strings, the held-note state of the play modes and the phases that
// a new string restarts. Lives inside the instrument object.
#pragma once

#include <cstdint>

#include "ladder_lowpass.h"
#include "svf_tuning.h"

namespace zorvek {

constexpr int kFeedbackRingSize = 32768;
constexpr int kFeedbackRingMask = kFeedbackRingSize - 1;
// Keeps recursive filters out of denormal arithmetic.
constexpr float kAntiDenormal = 9.313226e-10f;  // 2^-30

// The keys held in the solo modes, most recent first.
class HeldNoteStack {
public:
    static constexpr int kCapacity = 128;

    // Returns the count before the push; a full stack forgets its oldest note.
    int push(int note);
    // Removes the most recent occurrence; returns the resulting count.
    int remove(int note);
    int front() const { return notes[0]; }
    int size() const { return count; }
    void clear() { count = 0; }

private:
    uint8_t notes[kCapacity]{};
    int count = 0;
};

struct EngineShared {
    // 1 / sampleRate and 44100 / sampleRate, following the host's rate.
    float invRate = 1.0f / 44100.0f;
    float rateScale = 1.0f;
    // 1 / 44100, for the design's own coefficients, which the block computes
    // with its rounding as it does those of other rates
    float designInvRate = 1.0f / 44100.0f;
    LadderTuning ladderTuning;
    // the state-variable filters, by their damping: talkbox, "Harmonic",
    // resonator and leslie, "Bandpass" amp
    SvfTuning svfDamping005, svfDamping05, svfDamping07, svfDamping1;

    float glidePitch = 0.0f;
    int glideTarget = 0;
    float glideStep = 0.0f;

    int silenceCount = 5;
    bool stringSounded = false;
    float loudestLevel = 0.0f;
    float fretNoiseLevel = 0.0f;

    // restarted by every new string
    float tremoloPhase = 0.0f;
    float wahPhase = 0.0f;

    HeldNoteStack heldNotes;
    int strumCount = 0;
    int strumClock = 0;

    float feedbackRing[kFeedbackRingSize]{};
    int fbReadIndex = 0;
    int fbWriteIndex = 0;
    float fbReadFraction = 0.0f;  // how far before fbReadIndex the strings read
};

}  // namespace zorvek
