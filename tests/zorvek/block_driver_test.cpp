// The block driver against a recording engine: where slices begin, when
// events are dispatched, the controller map and the activity light.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "vst/midi_event_list.h"
#include "zorvek/shell/block_driver.h"
#include "zorvek/shell/event_intake.h"

namespace {

using namespace zorvek;

struct Call {
    enum Kind { NoteOn, NoteOff, Program, Envelopes, Slice, Render, Indicator, Fade } kind;
    long at;  // absolute sample position since the first block
    // Holds the note, program, rendered length or indicator index, depending on kind; value is the
    // velocity or the indicator's level.
    int a = 0;
    float value = 0;
};

class RecordingEngine : public SliceTarget {
public:
    void noteOn(int, int note, float velocity, int) override { log({Call::NoteOn, now(), note, velocity}); }
    void noteOff(int note, float velocity) override { log({Call::NoteOff, now(), note, velocity}); }
    void programChange(int program) override { log({Call::Program, now(), program}); }
    bool fadeOut() override {
        if (sounding) log({Call::Fade, now()});
        return sounding;
    }
    void updateStringEnvelopes() override { log({Call::Envelopes, now()}); }
    void beginSlice(int frames) override { log({Call::Slice, now(), frames}); }
    void render(float* const* target, int position, int length) override {
        EXPECT_EQ(position, rendered);
        for (int i = position; i < position + length; ++i) target[0][i] = target[1][i] = 1.0f;
        log({Call::Render, now(), length});
        rendered += length;
    }
    void setIndicator(int index, float value) override { log({Call::Indicator, now(), index, value}); }

    long now() const { return blockStart + rendered; }
    // Must run before each process call, because the driver's positions start again from 0 in each
    // block.
    void startBlock(long start) {
        blockStart = start;
        rendered = 0;
    }
    void log(const Call& call) { calls.push_back(call); }
    std::vector<long> times(Call::Kind kind) const {
        std::vector<long> result;
        for (const Call& c : calls)
            if (c.kind == kind) result.push_back(c.at);
        return result;
    }

    std::vector<Call> calls;
    bool sounding = false;  // whether a program change must wait for a fade
    long blockStart = 0;
    int rendered = 0;
};

class Driver : public ::testing::Test {
protected:
    void SetUp() override { controls.sampleRate = 44100.0f; }

    void send(int offset, int status, int data1, int data2) {
        queueMidiEvent(queue, vst::MidiEventList::message(offset, static_cast<uint8_t>(status),
                                                          static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)));
    }
    void block(int frames) {
        left.assign(frames, 0.0f);
        right.assign(frames, 0.0f);
        float* outs[2] = {left.data(), right.data()};
        engine.startBlock(clock);
        driver.process(outs, frames, true, BlockDriver::Scratch{{nullptr, nullptr}, 0}, 120.0f);
        EXPECT_EQ(engine.rendered, frames);
        clock += frames;
    }

    // The note, program and fade calls with their times.
    std::vector<std::pair<Call::Kind, long>> sequence() const {
        std::vector<std::pair<Call::Kind, long>> events;
        for (const Call& c : engine.calls)
            if (c.kind == Call::NoteOn || c.kind == Call::NoteOff || c.kind == Call::Program || c.kind == Call::Fade)
                events.push_back({c.kind, c.at});
        return events;
    }

    EngineControls controls;
    EventQueue queue;
    RecordingEngine engine;
    // Declared after the controls, queue and engine it is built on, since members are initialised
    // in declaration order.
    BlockDriver driver{controls, queue, engine};
    std::vector<float> left, right;
    long clock = 0;
};

// While something sounds, a program change fades it out over the slice that
// begins where the change is due, and comes at the next boundary, with the
// events that were due with it after it, in their order; the events due
// there anyway follow.
TEST_F(Driver, AProgramChangeWhileSoundingWaitsOneSliceForItsFadeWithTheEventsDueWithIt) {
    engine.sounding = true;
    send(230, 0x90, 40, 100);  // due at 440, before the change: dispatched at once
    send(250, 0xC0, 5, 0);     // due at 440: the fade starts there
    send(260, 0x90, 60, 100);  // due with it: waits
    send(270, 0x80, 40, 0);
    send(450, 0x90, 64, 100);  // due at the next boundary (661) anyway
    block(1024);
    EXPECT_EQ(sequence(), (std::vector<std::pair<Call::Kind, long>>{{Call::NoteOn, 440},
                                                                    {Call::Fade, 440},
                                                                    {Call::Program, 661},
                                                                    {Call::NoteOn, 661},
                                                                    {Call::NoteOff, 661},
                                                                    {Call::NoteOn, 661}}));
    EXPECT_EQ(queue.pending(), 0);
}

// The boundary after the fade falls into the next block: the events that
// waited keep their place although their offsets belong to the block before.
TEST_F(Driver, EventsThatWaitForAFadeFollowItIntoTheNextBlock) {
    engine.sounding = true;
    send(400, 0xC0, 5, 0);     // due at 440; the next boundary is at 661, in the next block
    send(430, 0x90, 60, 100);  // due with it
    send(500, 0x90, 62, 100);  // due at 661
    block(512);
    send(100, 0x90, 64, 100);  // 612: due at 661 too
    block(512);
    EXPECT_EQ(sequence(), (std::vector<std::pair<Call::Kind, long>>{{Call::Fade, 440},
                                                                    {Call::Program, 661},
                                                                    {Call::NoteOn, 661},
                                                                    {Call::NoteOn, 661},
                                                                    {Call::NoteOn, 661}}));
}

TEST_F(Driver, AProgramChangeInSilenceComesAtOnce) {
    send(250, 0xC0, 5, 0);
    send(260, 0x90, 60, 100);
    block(512);
    EXPECT_EQ(engine.times(Call::Program), std::vector<long>{440});
    EXPECT_EQ(engine.times(Call::NoteOn), std::vector<long>{440});
    EXPECT_TRUE(engine.times(Call::Fade).empty());
}

TEST_F(Driver, EmptyBlockDoesNothing) {
    send(0, 0x90, 60, 100);
    block(0);
    EXPECT_TRUE(engine.calls.empty());
    // A block of no samples must leave the event queued for the next real block, not drop it.
    EXPECT_EQ(queue.pending(), 1);
}

// An event waits for the first boundary at or after its sample, which is
// known there whatever the host's blocks: the same song sounds the same at
// every block size. (Taking it at the boundary before its sample would need
// the events of blocks not yet come.)
TEST_F(Driver, NoteAtOffset300IsDispatchedAtTheBoundaryAt440) {
    send(300, 0x90, 60, 100);
    block(512);
    ASSERT_EQ(engine.times(Call::NoteOn), std::vector<long>{440});
    // 220.5 samples a slice: the fraction makes every other slice 221 long
    EXPECT_EQ(engine.times(Call::Envelopes), (std::vector<long>{0, 220, 440}));
    // events of a slice come before its envelope update
    for (size_t i = 0; i < engine.calls.size(); ++i) {
        if (engine.calls[i].kind == Call::NoteOn) {
            EXPECT_EQ(engine.calls[i + 1].kind, Call::Envelopes);
        }
    }
    for (const Call& c : engine.calls) {
        if (c.kind == Call::NoteOn) {
            EXPECT_FLOAT_EQ(c.value, 100 * kSevenBitScale);
        }
    }
    // each envelope update is followed by the length of the slice it begins
    std::vector<int> lengths;
    for (size_t i = 0; i < engine.calls.size(); ++i) {
        if (engine.calls[i].kind != Call::Envelopes) continue;
        ASSERT_LT(i + 1, engine.calls.size());
        EXPECT_EQ(engine.calls[i + 1].kind, Call::Slice);
        lengths.push_back(engine.calls[i + 1].a);
    }
    EXPECT_EQ(lengths, (std::vector<int>{220, 220, 221}));
}

TEST_F(Driver, SliceLengthsAt441Kilohertz) {
    for (int i = 0; i < 40; ++i) block(512);
    std::vector<long> lengths;
    const std::vector<long> at = engine.times(Call::Envelopes);
    for (size_t i = 1; i < at.size(); ++i) lengths.push_back(at[i] - at[i - 1]);
    for (long length : lengths) EXPECT_TRUE(length == 220 || length == 221) << length;
    // With 220.5 samples to a slice, half of the slices must be the longer ones. The 20480 samples
    // hold about 92 slices, enough for the 5 % margin.
    const long elevens = std::count(lengths.begin(), lengths.end(), 221L);
    EXPECT_NEAR(static_cast<double>(elevens) / lengths.size(), 0.5, 0.05);
}

TEST_F(Driver, SliceLengthsAt48Kilohertz) {
    controls.sampleRate = 48000.0f;
    for (int i = 0; i < 10; ++i) block(512);
    const std::vector<long> at = engine.times(Call::Envelopes);
    ASSERT_GT(at.size(), 5u);
    EXPECT_EQ(at[0], 0);
    // The first slice is one sample short; after it the boundaries keep a distance of exactly 240:
    // 239, 479, 719 and so on.
    EXPECT_EQ(at[1], 239);
    for (size_t i = 2; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 240) << i;
}

TEST_F(Driver, EventsOnAndJustBeforeBoundariesAt48Kilohertz) {
    controls.sampleRate = 48000.0f;
    send(0, 0x90, 59, 100);    // on the first boundary
    send(1, 0x90, 60, 100);    // just after it: the next boundary
    send(238, 0x90, 61, 100);  // last sample of the first slice
    send(239, 0x90, 62, 100);  // first sample of the second slice: its boundary
    send(478, 0x90, 63, 100);  // last sample of the 240-sample second slice
    send(479, 0x90, 64, 100);
    block(1024);
    EXPECT_EQ(engine.times(Call::NoteOn), (std::vector<long>{0, 239, 239, 239, 479, 479}));
}

TEST_F(Driver, BoundariesDoNotFollowBlockSizes) {
    std::vector<long> reference;
    for (int frames : {4096, 512, 64, 7, 1}) {
        RecordingEngine recorder;
        BlockDriver fresh(controls, queue, recorder);
        long position = 0;
        const int kTotal = 9000;
        std::vector<float> l(4096), r(4096);
        float* outs[2] = {l.data(), r.data()};
        // a note every 1000 samples, sent with the block that holds it
        int nextNote = 0;
        while (position < kTotal) {
            const int length = std::min<long>(frames, kTotal - position);
            for (; nextNote * 1000L < position + length; ++nextNote) {
                queueMidiEvent(queue, vst::MidiEventList::message(static_cast<int32_t>(nextNote * 1000L - position),
                                                                  0x90, 40, 90));
            }
            recorder.startBlock(position);
            fresh.process(outs, length, true, BlockDriver::Scratch{{nullptr, nullptr}, 0}, 120.0f);
            fresh.process(outs, 0, true, BlockDriver::Scratch{{nullptr, nullptr}, 0}, 120.0f);
            position += length;
        }
        const std::vector<long> seen = recorder.times(Call::Envelopes);
        // a note waits for the first boundary at or after its sample
        const std::vector<long> notes = recorder.times(Call::NoteOn);
        ASSERT_EQ(notes.size(), 9u);
        for (size_t n = 0; n < notes.size(); ++n) {
            const long sent = static_cast<long>(n) * 1000;
            const long expected = *std::find_if(seen.begin(), seen.end(), [&](long b) { return b >= sent; });
            EXPECT_EQ(notes[n], expected) << "note " << n << " in blocks of " << frames;
        }
        if (reference.empty())
            reference = seen;
        else
            EXPECT_EQ(seen, reference) << "blocks of " << frames;
    }
    EXPECT_EQ(reference.size(), 41u);
}

// A boundary on the end of a block waits for the next block, which brings
// the events on it; one that came in the block before is due there too.
TEST_F(Driver, BlockEndingOnABoundaryLeavesItToTheNextBlock) {
    send(210, 0x90, 50, 100);
    block(220);  // boundaries at 0 and, waiting, 220
    EXPECT_EQ(engine.times(Call::Envelopes), (std::vector<long>{0}));
    EXPECT_EQ(engine.times(Call::NoteOn), std::vector<long>{});
    send(0, 0x80, 60, 0);  // on the boundary at 220
    send(3, 0x80, 61, 0);  // after it
    block(5);
    EXPECT_EQ(engine.times(Call::Envelopes), (std::vector<long>{0, 220}));
    EXPECT_EQ(engine.times(Call::NoteOn), std::vector<long>{220});
    EXPECT_EQ(engine.times(Call::NoteOff), std::vector<long>{220});
    block(300);
    EXPECT_EQ(engine.times(Call::NoteOff), (std::vector<long>{220, 440}));
}

TEST_F(Driver, ControllerMap) {
    struct Case {
        int status, data1, data2;
        float modWheel, volume, expression, bend;
        int32_t sustain;
    };
    // A row lists the full state expected after its event, so a controller that touches a second
    // value fails too. Pedal value 1 already counts as down. Bend takes data2 as the upper seven
    // bits: 64 · 128 = 8192 is the centre.
    const Case cases[] = {
        {0xB0, 1, 127, 1.0f, 1, 1, 1, 0},
        {0xB0, 7, 64, 0, 64 * kSevenBitScale, 1, 1, 0},
        {0xB0, 11, 0, 0, 1, 0.0f, 1, 0},
        {0xB0, 64, 1, 0, 1, 1, 1, kSustainPedalBit},
        {0xB0, 64, 0, 0, 1, 1, 1, 0},
        {0xB0, 74, 99, 0, 1, 1, 1, 0},
        {0xE0, 0, 64, 0, 1, 1, 1.0f, 0},
        {0xE0, 0, 0, 0, 1, 1, 0.5f, 0},
        {0xE0, 127, 127, 0, 1, 1, 2.0f, 0},
        {0xE0, 0, 61, 0, 1, 1, 1.0f, 0},   // 7808 → n = 61, still the centre row
        {0xE0, 0, 68, 0, 1, 1, 1.0595f, 0},  // n = 68, first row above the centre
    };
    for (const Case& c : cases) {
        // Controls keep their values between blocks, so they are reset before each case.
        controls.modWheel = 0;
        controls.volume = controls.expression = controls.bendRatio = 1.0f;
        // The pedal-up case starts with the pedal down; otherwise its expected 0 would prove
        // nothing.
        controls.sustainWord = c.data1 == 64 && c.data2 == 0 ? kSustainPedalBit : 0;
        send(0, c.status, c.data1, c.data2);
        // Boundaries are at most 221 samples apart, so a block of this length reaches one and the
        // event is dispatched.
        block(221);
        SCOPED_TRACE(c.data1);
        EXPECT_FLOAT_EQ(controls.modWheel, c.modWheel);
        EXPECT_FLOAT_EQ(controls.volume, c.volume);
        EXPECT_FLOAT_EQ(controls.expression, c.expression);
        EXPECT_FLOAT_EQ(controls.bendRatio, c.bend);
        EXPECT_EQ(controls.sustain(), c.sustain);
    }
}

TEST_F(Driver, BendTableRows) {
    // Values are placed on both sides of a row's edge: 2.9 / 128 still gives 0.5, while 3 / 128
    // gives the next row, a semitone up, 0.5 · 2^(1/12) = 0.5297.
    const std::pair<float, float> rows[] = {{0.0f, 0.5f},     {2.9f / 128, 0.5f},  {3.0f / 128, 0.5297f},
                                            {0.4765f, 1.0f},  {0.5f, 1.0f},        {67.9f / 128, 1.0f},
                                            {68.0f / 128, 1.0595f}, {123.9f / 128, 1.8877f}, {1.0f, 2.0f}};
    for (const auto& [value, ratio] : rows) EXPECT_FLOAT_EQ(bendRatioFor(value), ratio) << value;
}

TEST_F(Driver, ActivityLightGoesOutExactlyOnce) {
    block(512);
    EXPECT_TRUE(engine.times(Call::Indicator).empty());
    send(10, 0xB0, 74, 1);  // an ignored controller still lights it
    block(512);
    // 20480 more samples, far past the moment the light goes out, so a second switch-off would be
    // seen.
    for (int i = 0; i < 40; ++i) block(512);
    std::vector<float> values;
    std::vector<long> at;
    for (const Call& c : engine.calls)
        if (c.kind == Call::Indicator) {
            EXPECT_EQ(c.a, -1);
            values.push_back(c.value);
            at.push_back(c.at);
        }
    // on after every block until 8820 samples past the end of the event's block (1024)
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 0.0f);
    EXPECT_EQ(std::count(values.begin(), values.end(), 0.0f), 1);
    EXPECT_EQ(at.front(), 1024);
    // 8820 samples are 17.2 blocks, so the light goes out after the 18th: 18 · 512 = 9216 is
    // enough, while 17 · 512 = 8704 is not.
    EXPECT_GE(at.back() - 1024, 8820);
    EXPECT_LT(at.back() - 1024 - 512, 8820);
    // One report for the event's own block and one for each of the 18 after it make 19; the blocks
    // that follow report nothing.
    EXPECT_EQ(values.size(), static_cast<size_t>((at.back() - 1024) / 512 + 1));
}

}  // namespace
