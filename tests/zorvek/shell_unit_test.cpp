// The instrument shell linked directly: the editor's tag table, the "Latch"
// bit, the program keys, the factory bank's name rules and the event intake.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "zorvek/engine/engine_controls.h"
#include "zorvek/shell/event_intake.h"
#include "zorvek/shell/factory_bank.h"
#include "vst/midi_event_list.h"
#include "zorvek/shell/guitar_synth_edit.h"

namespace {

using namespace zorvek;

// Builds a GuitarSynthEdit and an EventQueue in the test itself and calls them directly, with no
// host program in between. The quietHost callback answers the instrument and notes automation and
// display updates in two file-level variables, which the Shell fixture resets before each test.
// The tests with two threads start both loops with a go flag, stop the second with done, join it
// and then compare; the two that change programs first run more blocks, so that a pending change
// can come in. The allocation operators further down replace the global ones for the whole
// executable and act differently only while a failure flag is set.
struct Automation {
    int index;
    float value;
};
std::vector<Automation> automations;
int displayUpdates = 0;

// Any request but the version gets 0, so one that expects a pointer receives null. The callback
// only notes an automation and does not set the parameter back, so a test that sees the new value
// in the synth knows that the shell stored it itself.
intptr_t quietHost(vst::AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
    if (opcode == vst::audioMasterVersion) return 2400;
    if (opcode == vst::audioMasterAutomate) automations.push_back({index, opt});
    if (opcode == vst::audioMasterUpdateDisplay) ++displayUpdates;
    return 0;
}

class Shell : public ::testing::Test {
protected:
    // The synth is a member and so is built before SetUp runs; clearing here also drops whatever
    // its constructor reported to quietHost.
    void SetUp() override {
        automations.clear();
        displayUpdates = 0;
    }
    // GoogleTest makes a new fixture for each test, so each one begins with a newly built synth at
    // program 0. The arrow key and latch tests rely on that.
    GuitarSynthEdit synth{quietHost};
};

TEST_F(Shell, ValueChangedTagTable) {
    // One movement of a control. Rows for the step tags leave control at 0 because their result
    // comes from the tag and, for 32 to 35, from the starting value.
    struct Case {
        int tag;
        float control;
        float before20, before24;  // starting "FX" and "Aid"
        int index;                 // -1: nothing automated
        float value;
    };
    // The expected values are written as step times reciprocal and compared with EXPECT_EQ, so
    // they must round to the very float that the shell stores.
    const float third = 1.0f / 3.0f;
    // Tags 32 and 33 step parameter 20 down and up, 34 and 35 do so for parameter 24. A start of
    // 0.2 is step 3 of 0 to 15 (0.2 × 15), so 33 gives 4/15; a start of 0.6 is step 3 of 0 to 5,
    // so 34 gives 2 × 0.2. At either end nothing is sent, not even the unchanged value. Tags from
    // 36 on pick an entry directly: 36 is the first of parameter 0 and 42 the seventh, 6 × 1/6.
    const Case cases[] = {
        {5, 0.25f, 0, 0, 5, 0.25f},
        {13, 0.8f, 0, 0, 13, 0.8f},
        {20, 3.0f, 0, 0, 20, 3.0f * (1.0f / 15.0f)},
        {20, 15.0f, 0, 0, 20, 15.0f * (1.0f / 15.0f)},
        {24, 4.0f, 0, 0, 24, 4.0f * 0.2f},
        {32, 0, 0.2f, 0, 20, 2.0f * (1.0f / 15.0f)},  // FX step 3 → 2
        {32, 0, 0.0f, 0, -1, 0},                       // already first
        {33, 0, 0.2f, 0, 20, 4.0f * (1.0f / 15.0f)},
        {33, 0, 1.0f, 0, -1, 0},                       // "MST:Multitap" is last
        {34, 0, 0, 0.6f, 24, 2.0f * 0.2f},
        {34, 0, 0, 0.0f, -1, 0},                       // "None" is first
        {35, 0, 0, 0.6f, 24, 4.0f * 0.2f},
        {35, 0, 0, 1.0f, -1, 0},
        {36, 0, 0, 0, 0, 0.0f},
        {42, 0, 0, 0, 0, 6.0f * (1.0f / 6.0f)},
        {43, 0, 0, 0, 12, 0.0f},
        {46, 0, 0, 0, 12, 3.0f * third},
        {47, 0, 0, 0, 19, 0.0f},
        {50, 0, 0, 0, 19, 3.0f * third},
        {51, 0, 0, 0, 1, 0.0f},
        {53, 0, 0, 0, 1, 1.0f},
        {28, 0.5f, 0, 0, -1, 0},
        {31, 0.5f, 0, 0, -1, 0},
        {54, 0.5f, 0, 0, -1, 0},
        {-1, 0.5f, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        synth.setParameter(kFx, c.before20);
        synth.setParameter(kAid, c.before24);
        // Setting the two starting values may itself reach the host; only what valueChanged sends
        // is to be counted.
        automations.clear();
        synth.valueChanged(c.tag, c.control);
        SCOPED_TRACE(c.tag);
        // For these rows the value column is a filler and is not compared.
        if (c.index < 0) {
            EXPECT_TRUE(automations.empty());
            continue;
        }
        // This has to stop the test, since the next lines read element 0.
        ASSERT_EQ(automations.size(), 1u);
        EXPECT_EQ(automations[0].index, c.index);
        EXPECT_EQ(automations[0].value, c.value);
        // The host was told; the synth's own parameter must have moved to the same value as well.
        EXPECT_EQ(synth.getParameter(c.index), c.value);
    }
    // the last entry of each list is exactly 1.0
    synth.valueChanged(42, 0);
    EXPECT_EQ(synth.getParameter(kPlugType), 1.0f);
    synth.valueChanged(46, 0);
    EXPECT_EQ(synth.getParameter(kAmpType), 1.0f);
}

TEST_F(Shell, LatchParameterDrivesTheSustainWordBit) {
    const EngineControls& controls = synth.engineControls();
    // The sustain word holds several bits, the pedal's among them, so the latch bit is masked out
    // before comparing.
    EXPECT_EQ(controls.sustain() & kLatchBit, kLatchBit);  // program 0 latches
    // The threshold lies strictly above one half: 0.5 is off and 0.51 is on.
    synth.setParameter(kLatch, 0.5f);
    EXPECT_EQ(controls.sustain() & kLatchBit, 0);
    synth.setParameter(kLatch, 0.51f);
    EXPECT_EQ(controls.sustain() & kLatchBit, kLatchBit);
    // No block has been processed in this test, yet the new program's latch must show at once,
    // without waiting for an audio slice.
    synth.setProgram(3);  // "POWER Dire Straits" does not latch
    EXPECT_EQ(controls.sustain() & kLatchBit, 0);
}

// The pedal arrives on the audio thread while "Latch" is set from the user
// interface: neither may write back a stale copy of the other's bit.
TEST_F(Shell, PedalAndLatchFromTwoThreadsKeepEachOthersBit) {
    const EngineControls& controls = synth.engineControls();
    constexpr int kBlocks = 200000;
    constexpr int kFrames = 256;  // longer than a control slice, so each block dispatches its events
    // Both loops wait on go, so that thread start-up does not eat into the time in which they
    // overlap.
    std::atomic<bool> go{false}, done{false};
    // Counted on the second thread and checked after the join, which keeps test assertions out of
    // the racing loop.
    std::atomic<int> latchLost{0};
    std::thread userInterface([&] {
        while (!go) {
        }
        for (int i = 0; !done; ++i) {
            const bool latched = i % 2 == 0;
            synth.setParameter(kLatch, latched ? 1.0f : 0.0f);
            // This thread alone sets "Latch", so it must read back what it just wrote. If the
            // audio side read the word with the latch at 0, this thread then set it to 1 and the
            // audio side stored its old copy with the pedal added, the latch would read 0 here and
            // be counted.
            if (((controls.sustain() & kLatchBit) != 0) != latched) ++latchLost;
        }
    });
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[2] = {left.data(), right.data()};
    // Controller 64 with 127 presses the pedal and with 0 lifts it. Both lists are made once and
    // sent again in alternate blocks.
    vst::MidiEventList down({vst::MidiEventList::message(0, 0xB0, 64, 127)});
    vst::MidiEventList up({vst::MidiEventList::message(0, 0xB0, 64, 0)});
    int pedalLost = 0;
    go = true;
    for (int i = 0; i < kBlocks; ++i) {
        const bool pressed = i % 2 == 0;
        synth.processEvents((pressed ? down : up).get());
        synth.processReplacing(nullptr, outputs, kFrames);
        // processEvents queues the message and the block dispatches it, so the pedal bit can be
        // checked only after processReplacing.
        if (((controls.sustain() & kSustainPedalBit) != 0) != pressed) ++pedalLost;
    }
    done = true;
    userInterface.join();
    EXPECT_EQ(pedalLost, 0);
    EXPECT_EQ(latchLost.load(), 0);
}

// From program 0, left wraps to 63 and right wraps back to 0; two steps down and one up then end
// at 1. A handled key returns 1 and updates the display once, five times here; any other key tried
// returns -1 and changes neither program nor display.
TEST_F(Shell, ArrowKeysStepThroughProgramsAndWrap) {
    EXPECT_EQ(synth.programKey(vst::VKEY_LEFT), 1);
    EXPECT_EQ(synth.getProgram(), 63);
    EXPECT_EQ(synth.programKey(vst::VKEY_RIGHT), 1);
    EXPECT_EQ(synth.getProgram(), 0);
    EXPECT_EQ(synth.programKey(vst::VKEY_DOWN), 1);
    EXPECT_EQ(synth.programKey(vst::VKEY_DOWN), 1);
    EXPECT_EQ(synth.programKey(vst::VKEY_UP), 1);
    EXPECT_EQ(synth.getProgram(), 1);
    EXPECT_EQ(displayUpdates, 5);
    EXPECT_EQ(synth.programKey(vst::VKEY_ESCAPE), -1);
    EXPECT_EQ(synth.programKey(0), -1);
    EXPECT_EQ(synth.getProgram(), 1);
    EXPECT_EQ(displayUpdates, 5);
}

// A host's user-interface thread selects programs while MIDI program changes
// arrive on the audio thread: each change writes into no program but its own.
TEST_F(Shell, ProgramChangesOnTwoThreadsLeaveEveryProgramAsItWas) {
    synth.setSampleRate(44100.0f);
    synth.setBlockSize(64);
    synth.resume();
    constexpr int kBlocks = 50000;
    std::atomic<bool> go{false}, done{false};
    std::thread userInterface([&] {
        while (!go) {
        }
        // 7 shares no factor with the 64 programs, so 64 successive steps visit each program once;
        // the audio loop's step of 5 does the same in another order.
        for (int i = 0; !done; ++i) synth.setProgram((i * 7) % kProgramCount);
    });
    std::vector<float> left(64), right(64);
    float* outputs[2] = {left.data(), right.data()};
    // One ready-made list per program, built before the loop so that the loop merely picks one and
    // the two threads meet as often as possible.
    std::vector<std::unique_ptr<vst::MidiEventList>> changes;
    for (int p = 0; p < kProgramCount; ++p)
        changes.push_back(std::make_unique<vst::MidiEventList>(
            std::vector<vst::VstMidiEvent>{vst::MidiEventList::message(0, 0xC0, static_cast<uint8_t>(p))}));
    go = true;
    for (int i = 0; i < kBlocks; ++i) {
        synth.processEvents(changes[(i * 5 + 3) % kProgramCount]->get());
        synth.processReplacing(nullptr, outputs, 64);
    }
    done = true;
    userInterface.join();
    // the user interface's last change comes in at the audio thread's next slice
    for (int i = 0; i < 10; ++i) synth.processReplacing(nullptr, outputs, 64);

    // the values in effect are those of the program that is current
    const int current = synth.getProgram();
    // Neither thread edits a parameter here, so the factory values are the right ones whichever
    // thread's change came last.
    for (int index = 0; index < kParameterCount; ++index)
        EXPECT_EQ(synth.engineControls().param(index), kFactoryBank[current].values[index]) << index;
    // Selecting each program in turn reads its stored record. A change that had written values
    // under the wrong program number would show here as a difference from the factory bank.
    for (int program = 0; program < kProgramCount; ++program) {
        synth.setProgram(program);
        for (int index = 0; index < kParameterCount; ++index)
            ASSERT_EQ(synth.getParameter(index), kFactoryBank[program].values[index])
                << "program " << program << " parameter " << index;
    }
}

// While blocks run, a host's change of program reaches the sound at the
// audio thread's next slice, after a fade when strings sound; the host edits
// the new program's values meanwhile. Once the audio thread has taken the
// last change, what is in effect is the current program's record, every
// value the host set included. scripts/run-tests --sanitize runs this under
// the thread sanitizer as well.
TEST_F(Shell, ProgramChangesFromTheHostsThreadWhileNotesPlayLeaveTheCurrentValuesInEffect) {
    synth.setSampleRate(44100.0f);
    synth.setBlockSize(64);
    synth.resume();
    constexpr int kBlocks = 20000;
    std::atomic<bool> go{false}, done{false};
    std::thread userInterface([&] {
        while (!go) {
        }
        for (int i = 0; !done; ++i) {
            // Two of three rounds edit without changing program, so edits fall before, during and
            // after a pending change. The values run from 0.0 to 1.0 in steps of 0.1.
            if (i % 3 == 0) synth.setProgram((i * 7) % kProgramCount);
            for (int k = 0; k < 3; ++k) synth.setParameter((i * 5 + k) % kParameterCount, static_cast<float>(i % 11) / 10.0f);
            (void)synth.getParameter(i % kParameterCount);
        }
    });
    std::vector<float> left(64), right(64);
    float* outputs[2] = {left.data(), right.data()};
    vst::MidiEventList chordOn({vst::MidiEventList::message(0, 0x90, 40, 100), vst::MidiEventList::message(0, 0x90, 47, 100),
                                vst::MidiEventList::message(0, 0x90, 52, 100)});
    vst::MidiEventList chordOff({vst::MidiEventList::message(0, 0x80, 40, 0), vst::MidiEventList::message(0, 0x80, 47, 0),
                                 vst::MidiEventList::message(0, 0x80, 52, 0)});
    go = true;
    for (int i = 0; i < kBlocks; ++i) {
        // The chord is held for 30 of every 40 blocks, so program changes meet strings that sound,
        // where a fade comes first, as well as released ones.
        if (i % 40 == 0) synth.processEvents(chordOn.get());
        if (i % 40 == 30) synth.processEvents(chordOff.get());
        synth.processReplacing(nullptr, outputs, 64);
    }
    done = true;
    userInterface.join();
    // a fade of one slice, then the change at the slice after it
    for (int i = 0; i < 20; ++i) synth.processReplacing(nullptr, outputs, 64);
    // The host's edits have altered the records, so the comparison is with getParameter, not with
    // the factory bank as in the test before.
    for (int index = 0; index < kParameterCount; ++index)
        EXPECT_EQ(synth.engineControls().param(index), synth.getParameter(index)) << index;
}

// Announcing the same size again must keep the buffer at its address. Above 32768 samples the size
// is capped, and a size of 0 leaves no buffer and a null pointer.
TEST_F(Shell, SetBlockSizeKeepsTheScratchBufferWhenTheSizeStays) {
    synth.setBlockSize(512);
    const float* first = synth.scratchData();
    ASSERT_NE(first, nullptr);
    synth.setBlockSize(512);
    EXPECT_EQ(synth.scratchData(), first);
    EXPECT_EQ(synth.scratchSize(), 512);
    synth.setBlockSize(INT32_MAX);  // announced, not allocated: longer blocks go piece by piece
    EXPECT_EQ(synth.scratchSize(), 32768);
    synth.setBlockSize(0);
    EXPECT_EQ(synth.scratchSize(), 0);
    EXPECT_EQ(synth.scratchData(), nullptr);
}

// The factory bank: each name's words choose the play mode, plug type and effect.
TEST(FactoryBank, NamesChooseModesPlugsAndEffects) {
    auto has = [](const std::string& name, const char* word) { return name.find(word) != std::string::npos; };
    // The effect steps that a word in a name allows, with more than one where several effects fit
    // the word. The search is for a part of the name and minds case, so "Chorus" is also found in
    // "POWER Chorused".
    const std::pair<const char*, std::vector<int>> effectWords[] = {
        {"Chorus", {9}},     {"Flanger", {10}},   {"Leslie", {12}}, {"Phaser", {1, 11}}, {"Phazor", {1, 11}},
        {"Tremolo", {2, 13}}, {"WahWah", {3, 4}}, {"TalkBox", {8}}, {"Harmonizer", {7}}, {"Fuzzy", {6}},
        {"Taps", {15}},
    };
    for (int p = 0; p < kProgramCount; ++p) {
        const ProgramRecord& r = kFactoryBank[p];
        const std::string name = r.name;
        SCOPED_TRACE(name);
        // The last byte of the name field must be zero, so that even the longest name ends inside
        // its field.
        EXPECT_EQ(r.name[kProgramNameSize - 1], 0);
        for (float v : r.values) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
        for (int unused : {kUnused10, kUnused11, kUnused23, kUnused27}) EXPECT_EQ(r.values[unused], 0.0f);

        // choiceIndex turns a value from 0 to 1 into one of so many steps. The counts agree with
        // the tag table above: 6 choices are 0.2 apart, 7 are 1/6, 16 are 1/15 and 4 are 1/3.
        const int aid = choiceIndex(r.values[kAid], 6);
        const int plug = choiceIndex(r.values[kPlugType], 7);
        const int fx = choiceIndex(r.values[kFx], 16);
        // The group is the text before the first space; a name without a space would be its own
        // group.
        const std::string group = name.substr(0, name.find(' '));
        if (group == "POWER") {
            EXPECT_EQ(aid, kModePowerChords);
        }
        if (group == "AUTO") {
            EXPECT_EQ(aid, kModeAutoChords);
        }
        if (group == "SINGLE" || group == "DIST") {
            if (has(name, "Glide"))
                EXPECT_TRUE(aid == kModeSoloFixed || aid == kModeSoloDynamic);
            else
                EXPECT_EQ(aid, kModeNone);
        }
        if (group == "DIST") {
            EXPECT_GE(r.values[kDrive], 0.6f);
        }
        if (group == "BASS") {  // "Slap", "Ebass" or "Fretless"
            EXPECT_GE(plug, 4);
        }
        if (has(name, "Slap")) {
            EXPECT_EQ(plug, 4);
        }
        if (has(name, "Ebass")) {
            EXPECT_EQ(plug, 5);
        }
        if (has(name, "Fretless")) {
            EXPECT_EQ(plug, 6);
        }
        if (has(name, "Unplugged")) {
            EXPECT_EQ(choiceIndex(r.values[kAmpType], 4), 0);
            EXPECT_EQ(choiceIndex(r.values[kCabType], 4), 0);
        }
        // A name with several of these words must meet the rule of each, and one with none passes
        // unchecked. "POWER Fuzzy Flange" is held to "Fuzzy" alone, since "Flanger" is not part of
        // it.
        for (const auto& [word, choices] : effectWords)
            if (has(name, word)) {
                EXPECT_NE(std::find(choices.begin(), choices.end(), fx), choices.end()) << word;
            }
    }
    EXPECT_STREQ(kFactoryBank[63].name, "FX Sunshine Reggae");
    EXPECT_STREQ(kFactoryBank[40].name, "SINGLE Wild West Glide");
}

// Takes plain ints so that the tables need no casts. Data bytes above 127 pass through unchanged,
// which the rows with a set top bit need.
vst::VstMidiEvent midi(int offset, int status, int data1, int data2, int detune = 0) {
    return vst::MidiEventList::message(offset, static_cast<uint8_t>(status), static_cast<uint8_t>(data1),
                                       static_cast<uint8_t>(data2), static_cast<int8_t>(detune));
}

TEST(EventIntake, RecordsOfEachKind) {
    // What the queued record should hold. A note of -1 marks a record without a note, a controller
    // of -1 one without a controller; in rows that are not queued the rest is unused.
    struct Case {
        vst::VstMidiEvent event;
        bool queued;
        int32_t kind, note, detune, controller, rawValue;
        float value;
    };
    // The channel in the low four bits is ignored, as 0x9F shows. A note-on with velocity 0
    // becomes a note-off and loses its detune, and a detune of -128 is held to -127. A pitch bend
    // is second byte × 128 + first, so 0 and 64 give 8192. One factor cannot serve the whole bend
    // range: 8192 must give 0.5 and 16383 must give 1.0, but 8192/16383 is about 0.50003. Its
    // controller number, 133, lies above the 127 that a real controller can reach.
    const Case cases[] = {
        {midi(5, 0x90, 60, 127, -20), true, kEventNoteOn, 60, -20, -1, 127, 1.0f},
        {midi(5, 0x9F, 60, 64), true, kEventNoteOn, 60, 0, -1, 64, 0.503937f},
        {midi(5, 0x90, 60, 0, 9), true, kEventNoteOff, 60, 0, -1, 0, 0.0f},
        {midi(5, 0x83, 61, 30, 9), true, kEventNoteOff, 61, 0, -1, 30, 30 * kSevenBitScale},
        {midi(5, 0x90, 62, 10, -128), true, kEventNoteOn, 62, -127, -1, 10, 10 * kSevenBitScale},
        {midi(5, 0xB2, 74, 100), true, kEventController, -1, 0, 74, 100, 100 * kSevenBitScale},
        {midi(5, 0xC0, 63, 0), true, kEventProgram, -1, 0, -1, 63, 0.0f},
        {midi(5, 0xC0, 70, 0), false, 0, 0, 0, 0, 0, 0},
        {midi(5, 0xE0, 0, 64), true, kEventController, -1, 0, 133, 8192, 0.5f},
        {midi(5, 0xE0, 127, 127), true, kEventController, -1, 0, 133, 16383, 1.0f},
        {midi(5, 0xE0, 0, 0), true, kEventController, -1, 0, 133, 0, 0.0f},
        {midi(5, 0xA0, 60, 10), false, 0, 0, 0, 0, 0, 0},
        {midi(5, 0xD0, 60, 0), false, 0, 0, 0, 0, 0, 0},
        {midi(5, 0xF8, 0, 0), false, 0, 0, 0, 0, 0, 0},
        // a data byte with its top bit set is not a data byte: the message is not played
        {midi(5, 0x90, 0xC5, 100), false, 0, 0, 0, 0, 0, 0},
        {midi(5, 0x90, 69, 0xE4), false, 0, 0, 0, 0, 0, 0},
        {midi(5, 0x80, 0xC5, 0), false, 0, 0, 0, 0, 0, 0},
        {midi(5, 0xC0, 0x85, 0), false, 0, 0, 0, 0, 0, 0},
        {midi(5, 0xB0, 0x85, 10), false, 0, 0, 0, 0, 0, 0},  // not the pitch bend's 133
        {midi(5, 0xB0, 0xFB, 0), false, 0, 0, 0, 0, 0, 0},   // not all notes off
        {midi(5, 0xB0, 7, 0x80), false, 0, 0, 0, 0, 0, 0},
        {midi(5, 0xE0, 0x80, 64), false, 0, 0, 0, 0, 0, 0},
        {midi(5, 0xE0, 0, 0xC0), false, 0, 0, 0, 0, 0, 0},
        {midi(5, 0xC0, 5, 0x80), true, kEventProgram, -1, 0, -1, 5, 0.0f},  // a program change has one data byte
    };
    for (const Case& c : cases) {
        EventQueue queue;
        queueMidiEvent(queue, c.event);
        SCOPED_TRACE(static_cast<int>(static_cast<uint8_t>(c.event.midiData[0])));
        // Stops the test on a mismatch, because front() returns null for an empty queue and is
        // dereferenced below.
        ASSERT_EQ(queue.pending(), c.queued ? 1 : 0);
        if (!c.queued) continue;
        const EventRecord& r = *queue.front();
        EXPECT_EQ(r.offset, 5);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.reserved, 0);
        EXPECT_EQ(r.note, c.note);
        EXPECT_EQ(r.detune, c.detune);
        EXPECT_EQ(r.controller, c.controller);
        EXPECT_EQ(r.rawValue, c.rawValue);
        // Compared within a few units in the last place, since 0.503937 for 64/127 is a rounded
        // decimal.
        EXPECT_FLOAT_EQ(r.value, c.value);
    }
}

TEST(EventIntake, ImmediateActionsOfTheChannelModeControllers) {
    for (int controller = 0; controller < 128; ++controller) {
        EventQueue queue;
        const ImmediateAction action = queueMidiEvent(queue, midi(0, 0xB0, controller, 0));
        // 120 and 123 to 127 silence the notes, 121 resets the controllers and 122 does nothing at
        // once.
        const bool allOff = controller == 120 || controller >= 123;
        EXPECT_EQ(action, allOff ? ImmediateAction::AllNotesOff
                          : controller == 121 ? ImmediateAction::ControllerReset
                                              : ImmediateAction::None)
            << controller;
        // The action is returned on top of the event, not instead of it: the message is still
        // queued with its place in the block.
        EXPECT_EQ(queue.pending(), 1);
    }
}

TEST(EventQueueOverflow, KeepsTheNewest1024InTimeOrder) {
    EventQueue queue;
    // The offsets 0 to 1024 are one more than fit, so the event at 0 is dropped and 1 to 1024
    // stay. Each event's offset doubles as its serial number in the loop below.
    for (int i = 0; i < 1025; ++i) queueMidiEvent(queue, midi(i, 0x90, 60, 100));
    EXPECT_EQ(queue.pending(), 1024);
    for (int expected = 1; expected <= 1024; ++expected) {
        const EventRecord* r = queue.take();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->offset, expected);
        // take() hands out a pointer to the record and release() gives it back, so the record is
        // read before this call.
        queue.release();
    }
    EXPECT_EQ(queue.pending(), 0);
    EXPECT_EQ(queue.take(), nullptr);
    EXPECT_EQ(queue.front(), nullptr);
}

}  // namespace

// The program bank's and the editor's allocations can be made to fail in this test binary.
namespace {
// Each flag is set just around the calls that are meant to fail. While it is set, any request of
// the same form and size fails too.
bool failBankAllocation = false;
bool failEditorAllocation = false;
// The match is by exact byte count, so it holds only while new[] asks for the bare records. A
// ProgramRecord with a destructor of its own could make the compiler add room for a count, and the
// failure would no longer strike.
constexpr size_t kBankBytes = sizeof(zorvek::ProgramRecord) * zorvek::kProgramCount;
}  // namespace

// The replacements are malloc and free throughout, which the compiler cannot know
// when it inlines them into the standard allocator.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    // Only the nothrow form can report failure by null, so the flag is looked at here and not in
    // the throwing form; strings and vectors keep working while it is set.
    if (failEditorAllocation && size == sizeof(zorvek::GuitarEditor)) return nullptr;
    return std::malloc(size ? size : 1);
}
void* operator new(size_t size) {
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
// Called when a constructor throws inside a nothrow new; like the other forms it must free what
// malloc gave.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    // The array counterpart, for the program bank: a nothrow request of exactly its size returns
    // null.
    if (failBankAllocation && size == kBankBytes) return nullptr;
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

TEST(Entry, ABankThatCannotBeAllocatedGivesNoInstrument) {
    failBankAllocation = true;
    vst::AEffect* effect = zorvek::createInstrument(quietHost);
    // Cleared before the check, so that a failing check cannot leave the flag set for later tests.
    failBankAllocation = false;
    EXPECT_EQ(effect, nullptr);
    // A second try with the flag off shows that the failed one left nothing behind that prevents a
    // new instrument.
    vst::AEffect* normal = zorvek::createInstrument(quietHost);
    ASSERT_NE(normal, nullptr);
    // Closing ends the instrument's life, so the pointer is not used after this.
    normal->dispatcher(normal, vst::effClose, 0, 0, nullptr, 0.0f);
}

TEST(Entry, AnEditorThatCannotBeAllocatedGivesNoInstrument) {
    failEditorAllocation = true;
    {
        // Built directly, the object still exists and records the failure in editorFailed;
        // createInstrument below turns the same condition into a null result. The inner block also
        // runs the destructor without an editor.
        zorvek::GuitarSynthEdit synth(quietHost);
        EXPECT_TRUE(synth.editorFailed);
        EXPECT_EQ(synth.getEditor(), nullptr);
        // With the flag clear, a host has no reason to ask for an editor that is not there.
        EXPECT_EQ(synth.getAeffect()->flags & vst::effFlagsHasEditor, 0);
        synth.setParameter(zorvek::kDrive, 0.5f);  // nothing to tell
        synth.setIndicator(-1, 1.0f);
    }
    vst::AEffect* effect = zorvek::createInstrument(quietHost);
    failEditorAllocation = false;
    EXPECT_EQ(effect, nullptr);
    vst::AEffect* normal = zorvek::createInstrument(quietHost);
    ASSERT_NE(normal, nullptr);
    // The whole flag word is compared, so an extra flag fails the test as much as a missing editor
    // flag.
    EXPECT_EQ(normal->flags, 0x111);
    EXPECT_EQ(static_cast<zorvek::GuitarSynthEdit*>(normal->object)->editorFailed, false);
    normal->dispatcher(normal, vst::effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
