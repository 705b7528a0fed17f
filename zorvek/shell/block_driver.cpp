/*
 * Cuts audio blocks into control slices that run on across block ends, by keeping the fractional
 * sample count left in the current slice. At a due boundary process() has beginSlice() dispatch
 * the queued events, update the envelopes and announce the slice, then renders as far as the block
 * reaches. A program change over sounding notes is held for one slice while they fade, and the
 * events behind it stay queued. Offsets left in the queue are rebased after the loop, so they
 * count from the next block's start.
 */
#include "block_driver.h"

#include <algorithm>
#include <cstring>

#include "platform/fp_environment.h"

namespace zorvek {

namespace {

constexpr float kActivitySeconds = 0.2f;

// First n of each semitone step of the bend wheel, from −12 to +12.
constexpr int kBendRowStart[25] = {0,  3,  7,  14, 18, 23, 29,  34,  39,  45,  49,  55, 59,
                                   68, 71, 77, 82, 87, 93, 98, 103, 108, 114, 119, 124};
// Paired with kBendRowStart by index: row 12 is the unbent 1.0, and row 19, seven semitones up, is
// 1.4983.
constexpr float kBendRatios[25] = {0.5f,    0.5297f, 0.561f,  0.5943f, 0.6297f, 0.6671f, 0.7068f,
                                   0.7488f, 0.7934f, 0.8406f, 0.8905f, 0.9435f, 1.0f,    1.0595f,
                                   1.1225f, 1.1892f, 1.2599f, 1.3348f, 1.4142f, 1.4983f, 1.5874f,
                                   1.6818f, 1.7818f, 1.8877f, 2.0f};

}  // namespace

// A bend of 0.5 gives n = 64, between the row starts 59 and 68, so row 12 returns 1.0. The clamp
// keeps values outside 0 to 1 on the end rows.
float bendRatioFor(float bendValue) {
    const int n = std::clamp(static_cast<int>(128.0f * bendValue), 0, 128);
    int row = 0;
    while (row < 24 && kBendRowStart[row + 1] <= n) ++row;
    return kBendRatios[row];
}

BlockDriver::BlockDriver(EngineControls& engineControls, EventQueue& events, SliceTarget& sliceTarget)
    : controls(engineControls), queue(events), target(sliceTarget) {}

void BlockDriver::renderStretch(float* const* channels, int position, int length) {
    target.render(channels, position, length);
}

// Clears its buffer before each piece, since the target expects zeros, then adds to what outputs
// already hold; 10000 frames go as 8192 and 1808.
void BlockDriver::renderStretchAdding(float** outputs, int position, int length) {
    float* const pieces[2] = {stretchBuffer[0], stretchBuffer[1]};
    // A stretch is at most one slice, so it fits unless the rate is beyond 1.6 MHz.
    for (int done = 0; done < length;) {
        const int piece = std::min(length - done, kStretchBufferFrames);
        std::memset(stretchBuffer[0], 0, sizeof(float) * piece);
        std::memset(stretchBuffer[1], 0, sizeof(float) * piece);
        renderStretch(pieces, 0, piece);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < piece; ++i) outputs[c][position + done + i] += stretchBuffer[c][i];
        done += piece;
    }
}

void BlockDriver::applyController(const EventRecord& r) {
    switch (r.controller) {
        case 1:
            controls.modWheel = r.value;
            break;
        case 7:
            controls.volume = r.value;
            break;
        case 11:
            controls.expression = r.value;
            break;
        case 64:
            controls.setSustainBit(kSustainPedalBit, r.rawValue != 0);
            break;
        case kPitchBendController:
            controls.bendRatio = bendRatioFor(r.value);
            break;
        default:
            break;
    }
}

void BlockDriver::dispatch(const EventRecord& r) {
    if (r.kind & kEventProgram)
        target.programChange(r.rawValue);
    else if (r.kind & kEventNoteOn)
        target.noteOn(r.reserved, r.note, r.value, r.detune);
    else if (r.kind & kEventNoteOff)
        target.noteOff(r.note, r.value);
    else
        applyController(r);
}

// Every event is dispatched at the first boundary at or after its sample,
// whatever the host's blocks: what comes at a boundary is known there.
void BlockDriver::finishProgramChange() {
    if (!programWaiting) return;
    programWaiting = false;
    target.programChange(waitingProgram);
}

void BlockDriver::beginSlice(int32_t position, int32_t activityStart) {
    if (programWaiting) {
        // the slice before it has faded out
        finishProgramChange();
    } else if (target.programRequested()) {
        // When a fade starts, the queue stays untouched: events already due are dispatched at the
        // next boundary, after the change.
        if (target.fadeOut()) {
            // as a MIDI program change: the events due now wait for it
            programWaiting = true;
            waitingProgram = SliceTarget::kRequestedProgram;
            target.updateStringEnvelopes();
            target.beginSlice(static_cast<int32_t>(remainder));
            return;
        }
        target.programChange(SliceTarget::kRequestedProgram);
    }
    while (const EventRecord* next = queue.front()) {
        if (next->offset > position) break;
        // Copied because rawValue is still read after release() gives the slot back.
        const EventRecord record = *queue.take();
        activityCountdown = activityStart;
        const bool fading = (record.kind & kEventProgram) && target.fadeOut();
        if (!fading) dispatch(record);
        queue.release();
        if (fading) {
            // what sounds fades out over the coming slice, then the program
            // changes and the events due with it follow
            programWaiting = true;
            waitingProgram = record.rawValue;
            break;
        }
    }
    // Comes after the events, so that notes just started or stopped count in this slice's update.
    target.updateStringEnvelopes();
    target.beginSlice(static_cast<int32_t>(remainder));
}

void BlockDriver::process(float** outputs, int32_t frames, bool replacing, const Scratch& scratch, float tempo) {
    controls.tempo = tempo;
    platform::TruncatingBlockScope truncating;

    const float sampleRate = controls.sampleRate;
    // The block's own frames are included because they are subtracted at its end: 512 frames at
    // 44.1 kHz give 9332, which leaves 8820, or 0.2 s.
    const int32_t activityStart = frames + static_cast<int32_t>(sampleRate * kActivitySeconds);
    const bool throughScratch = !replacing && scratch.channels[0] && scratch.frames >= frames;
    float* const* channels = replacing ? outputs : scratch.channels;
    if ((replacing || throughScratch) && frames > 0) {
        for (int c = 0; c < 2; ++c) std::memset(channels[c], 0, sizeof(float) * frames);
    }
    auto render = [&](int position, int length) {
        if (replacing || throughScratch)
            renderStretch(channels, position, length);
        else
            renderStretchAdding(outputs, position, length);
    };

    int32_t remaining = frames;
    int32_t position = 0;
    for (;;) {
        if (boundaryDue) {
            if (position >= frames) break;  // on the block's end: the next block brings its events
            boundaryDue = false;
            beginSlice(position, activityStart);
        }
        // True only for an empty block, which must not use up a leftover fraction of a slice.
        if (remaining == 0) break;
        const int32_t length = static_cast<int32_t>(remainder);
        if (length > remaining) {
            // The block ends inside the slice: with 220.5 left and 100 frames to go, 120.5 carries
            // into the next block, with no new boundary.
            remainder -= static_cast<float>(remaining);
            render(position, remaining);
            break;
        }
        remaining -= length;
        if (length > 0) {
            render(position, length);
            position += length;
        }
        // Carrying the fraction keeps slices from drifting short: at 44.1 kHz a slice is about
        // 220.5 samples, so 220 are rendered and about half a sample joins the next. After
        // restartSlices() the length is 0, and this makes a boundary due at once.
        remainder = remainder - static_cast<float>(length) + sampleRate * kSliceSeconds;
        boundaryDue = true;
    }
    queue.moveOffsetsBack(frames);

    if (throughScratch) {
        for (int c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i) outputs[c][i] += scratch.channels[c][i];
    }

    if (activityCountdown != 0) {
        activityCountdown = std::max(activityCountdown - frames, 0);
        // Compares countdowns, not on and off, so the light can be reported repeatedly while the
        // count runs down; 0 is sent once when it runs out.
        if (activityCountdown != activityReported) {
            target.setIndicator(-1, activityCountdown != 0 ? 1.0f : 0.0f);
            activityReported = activityCountdown;
        }
    }
}

}  // namespace zorvek
