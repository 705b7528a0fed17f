// What the parts of the engine hand to each other. The engine owns each of
// these and passes it on explicitly: the rate to every part (to read), the
// feedback ring to the strings (which read it) and to the amplifier (whose
// resonator writes it), and what a render of the strings tells the amplifier
// and the effects. Audio thread, or while no block is processed.
#pragma once

#include <algorithm>
#include <iterator>

#include "engine_tables.h"
#include "ladder_lowpass.h"
#include "svf_tuning.h"

namespace zorvek {

constexpr int kFeedbackRingSize = 32768;
constexpr int kFeedbackRingMask = kFeedbackRingSize - 1;

// What follows from the host's rate; only the engine writes it.
struct RateScales {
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
};

// The cabinet's resonator into the strings' loops, one 5 ms slice late.
struct FeedbackRing {
    float samples[kFeedbackRingSize]{};
    int readIndex = 0;   // where the strings read next
    int writeIndex = 0;  // where the resonator writes next
    float readFraction = 0.0f;  // how far before readIndex the strings read

    // How many of the latest samples written are zeros; from the ring's size
    // on, all of it is, and silence need not be written again.
    int zerosWritten = kFeedbackRingSize;

    // While the amplifier stands still its resonator gives nothing: the ring
    // goes on with zeros, so that its delay stays what it is (the strings
    // read on all the while) and nothing old comes back.
    void writeSilence(int frames) {
        if (zerosWritten >= kFeedbackRingSize) {
            writeIndex = (writeIndex + frames) & kFeedbackRingMask;
            return;
        }
        zerosWritten = frames < kFeedbackRingSize - zerosWritten ? zerosWritten + frames : kFeedbackRingSize;
        for (int left = frames; left > 0;) {
            const int piece = left < kFeedbackRingSize - writeIndex ? left : kFeedbackRingSize - writeIndex;
            std::fill(samples + writeIndex, samples + writeIndex + piece, 0.0f);
            writeIndex = (writeIndex + piece) & kFeedbackRingMask;
            left -= piece;
        }
    }
    // After the resonator has written into the ring.
    void wrote() { zerosWritten = 0; }
    // Silence in all of it.
    void clear() {
        std::fill(std::begin(samples), std::end(samples), 0.0f);
        zerosWritten = kFeedbackRingSize;
    }
};

// What one render of the strings hands to the amplifier and the effects.
struct StringsRendered {
    bool sounded = false;       // at least one string was rendered
    float loudestLevel = 0.0f;  // 1.5 × the velocity of the last gated string rendered, at most 1
    float glidePitch = 0.0f;    // the pitch of the last string rendered
};

}  // namespace zorvek
