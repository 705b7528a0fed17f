// The bridge base layer with a small concrete plug-in that records its hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "lumbra/bridge/base_vst_editor.h"
#include "lumbra/bridge/base_vst_plug.h"
#include "vst/midi_event_list.h"

namespace {

using namespace lumbra;

// Checks how the bridge's base layer turns host calls into the hooks that a plug-in overrides.
// RecordingPlug writes hooks as short texts to its log, RecordingEditor keeps the windows and keys
// it was given, and the tests compare these records with what they expect. Events go in through
// processEvents before the block they belong to, which is the order render() follows. This list is
// shared by the plug-ins of the whole process, since plainHost has no other place to record, so a
// test must clear it just before the call it measures.
std::vector<std::string> hostCanDoAsked;

// Says yes to one question only, "sendVstTimeInfo", and 0 to the others. The resume test depends
// on this: it expects that capability to be set and "sendVstEvents" to be unset.
intptr_t plainHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    if (opcode == vst::audioMasterVersion) return 2400;
    if (opcode == vst::audioMasterCanDo) {
        hostCanDoAsked.push_back(static_cast<const char*>(ptr));
        return std::strcmp(static_cast<const char*>(ptr), "sendVstTimeInfo") == 0 ? 1 : 0;
    }
    return 0;
}

// Counts itself in on construction and out on destruction through a counter owned by the editor,
// so a leaked form or a second one shows as a wrong number. Its fixed 300 by 200 client size is
// what the editor test expects back from getRect.
class FakeForm : public EditorForm {
public:
    explicit FakeForm(int* aliveCount) : alive(aliveCount) { ++*alive; }
    ~FakeForm() override { --*alive; }
    int32_t left() const override { return 0; }
    int32_t top() const override { return 0; }
    int32_t clientWidth() const override { return 300; }
    int32_t clientHeight() const override { return 200; }
    bool hasParent() const override { return true; }
    void moveTo(int32_t, int32_t) override {}
    void show() override { shown = true; }
    void hide() override { shown = false; }
    void detachFromParent() override {}
    void invalidate() override {}
    bool shown = false;
    int* alive;
};

class RecordingEditor : public TBaseVSTEditor {
public:
    using TBaseVSTEditor::TBaseVSTEditor;
    void CreateForm(void* parent) override {
        // The old form goes first. With the assignment alone, the new form would be constructed
        // while the old one still existed.
        Form.reset();
        Form = std::make_unique<FakeForm>(&formsAlive);
        parents.push_back(parent);
    }
    int32_t onKeyDown(vst::VstKeyCode& key) override {
        keys.push_back(key);
        return 1;
    }
    int formsAlive = 0;
    std::vector<void*> parents;  // where each form was made
    std::vector<vst::VstKeyCode> keys;
};

// Several tests depend on these numbers: 300 parameters leave room for number 258 in the decoder
// test, three programs make index 3 the first invalid one and set the size of a bank, and the long
// effect name has to be cut.
TPluginInfo recordingInfo(uint32_t options) {
    TPluginInfo info{};
    std::memcpy(info.ID, "Tst1", 4);
    info.NumParams = 300;
    info.NumPrograms = 3;
    info.NumInputs = 0;
    info.NumOutputs = 2;
    info.EffectName = "A name that is longer than thirty-two bytes in all";
    info.ChunkVersion = 1;
    info.Vendor = "Tests";
    info.Product = "Recorder";
    info.PluginOptions = options;
    return info;
}

class RecordingPlug : public TBaseVSTPlug {
public:
    explicit RecordingPlug(uint32_t options = optionBit(poProgramChunks) | optionBit(poReceiveEvents))
        : TBaseVSTPlug(plainHost, recordingInfo(options)) {
        // Called from this constructor's body because virtual calls reach the overrides of this
        // class only from here on, and the log already exists. During the base constructor they
        // would still go to the base versions.
        completeConstruction();
    }
    vst::AEffEditor* CreateEditor() override { return new RecordingEditor(this); }
    void ProcessSegmentReplacing(float**, float**, int32_t frames) override { log.push_back("seg " + std::to_string(frames)); }
    void ProcessSegment(float**, float**, int32_t frames) override { log.push_back("add " + std::to_string(frames)); }
    void NoteOn(int32_t note, int32_t velocity, int32_t channel) override {
        log.push_back("on " + std::to_string(note) + " " + std::to_string(velocity) + " " + std::to_string(channel));
    }
    void NoteOff(int32_t note, int32_t channel) override { log.push_back("off " + std::to_string(note)); }
    void AllNotesOff() override { log.push_back("all off"); }
    void PitchBend(int32_t channel, int32_t value) override { log.push_back("bend " + std::to_string(value)); }
    void PitchBendRange(int32_t, int32_t coarse, int32_t fine) override {
        log.push_back("range " + std::to_string(coarse) + " " + std::to_string(fine));
    }
    void setParameter(int32_t index, float value) override {
        log.push_back("param " + std::to_string(index) + " " + std::to_string(value));
    }
    // Saves the state as four bytes, which are the last 4 in the chunk sizes the tests expect. On
    // loading, the state changes only if the read succeeds, so a truncated chunk leaves the old
    // value and chunkRead false.
    void ChunkData(MemoryStream& stream, bool saving, bool, int32_t version, int32_t count) override {
        if (saving) {
            stream.writeValue(state);
            return;
        }
        int32_t value = 0;
        chunkRead = stream.readValue(value);
        if (chunkRead) state = value;
    }
    void setProgram(int32_t program) override {
        // The base class must still do the actual program change; the override only adds the log
        // entry after it.
        TBaseVSTPlug::setProgram(program);
        log.push_back("program " + std::to_string(program));
    }

    std::vector<std::string> log;
    int32_t state = 77;
    bool chunkRead = false;
};

vst::VstMidiEvent midi(int offset, uint8_t s, uint8_t d1, uint8_t d2) {
    vst::VstMidiEvent e = vst::MidiEventList::message(offset, s, d1, d2);
    e.byteSize = 24;
    return e;
}

// Plays one block as a host would. The list is a local that lives until processReplacing has
// returned, because the events are used during the block and not when they are handed over.
// Without events processEvents isn't called at all, so leftovers from an earlier block would show.
// The extra sample keeps the buffers non-empty even for 0 frames.
void render(RecordingPlug& plug, int frames, std::vector<vst::VstMidiEvent> events = {}) {
    vst::MidiEventList list(std::move(events));
    if (!list.empty()) plug.processEvents(list.get());
    std::vector<float> a(frames + 1), b(frames + 1);
    float* outs[2] = {a.data(), b.data()};
    plug.processReplacing(nullptr, outs, frames);
}

TEST(BaseLayer, BlocksAreSlicedAtEventOffsets) {
    // Each block of 64 frames with its events, and what the plug-in sees of it.
    struct Case {
        const char* what;
        std::vector<vst::VstMidiEvent> events;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"no events", {}, {"seg 64"}},
        {"two at the start, one inside",
         {midi(0, 0x90, 60, 100), midi(0, 0x91, 61, 90), midi(10, 0x80, 60, 0)},
         {"on 60 100 0", "on 61 90 1", "seg 10", "off 60", "seg 54"}},
        // one sample late or early at either end of the block shows here
        {"at the second and the last frame",
         {midi(1, 0x90, 60, 100), midi(63, 0x80, 60, 0)},
         {"seg 1", "on 60 100 0", "seg 62", "off 60", "seg 1"}},
        {"beyond the block", {midi(70, 0x90, 62, 100)}, {"seg 64"}},
        {"none again: the list is forgotten after its block", {}, {"seg 64"}},
    };
    // One plug-in runs through the cases in order, so the note at offset 70 would turn up in the
    // last, empty block if it were carried over instead of dropped.
    RecordingPlug plug;
    for (const Case& c : cases) {
        plug.log.clear();
        render(plug, 64, c.events);
        EXPECT_EQ(plug.log, c.log) << c.what;
    }
}

TEST(BaseLayer, DefaultMidiDecoder) {
    // Program changes and notes need no option here; this one only sends NRPN data to the
    // parameters.
    RecordingPlug plug(optionBit(poNrpnToParameters));
    render(plug, 8,
           {midi(0, 0x90, 64, 0), midi(0, 0xE2, 0x7F, 0x40), midi(0, 0xC0, 2, 0), midi(0, 0xC0, 3, 0),
            midi(0, 0xFC, 0, 0), midi(0, 0xB0, 101, 0), midi(0, 0xB0, 100, 0), midi(0, 0xB0, 6, 12),
            midi(0, 0xB0, 38, 50),
            // NRPN 1/2 → parameter 258
            midi(0, 0xB0, 99, 1), midi(0, 0xB0, 98, 2), midi(0, 0xB0, 6, 127)});
    // Note-on with velocity 0 counts as note-off. The bend is 0x40 * 128 + 0x7F = 8319. Program 3
    // leaves no entry, as only 0 to 2 exist, and 0xFC silences the notes. The coarse and fine bend
    // range arrive separately, with -1 for the half that wasn't sent. The NRPN number is 1 * 256 +
    // 2 = 258, and its data value 127 becomes 1.0.
    const std::vector<std::string> expected = {"off 64",     "bend 8319", "program 2", "all off",
                                               "range 12 -1", "range -1 50", "param 258 1.000000", "seg 8"};
    EXPECT_EQ(plug.log, expected);
}

TEST(BaseLayer, ProgramNames) {
    RecordingPlug plug;
    char text[64];
    plug.setProgramName("0123456789012345678901234567890123456789");
    plug.getProgramName(text);
    // 23 characters are left of the 40, which with the terminator fill the 24 bytes a name takes
    // in a chunk.
    EXPECT_STREQ(text, "01234567890123456789012");
    EXPECT_TRUE(plug.getProgramNameIndexed(0, 2, text));
    EXPECT_STREQ(text, "Default");
    EXPECT_FALSE(plug.getProgramNameIndexed(0, 3, text));
    char name[40];
    plug.getEffectName(name);
    // 31 characters and the terminator make 32 bytes.
    EXPECT_EQ(std::strlen(name), 31u);
}

TEST(BaseLayer, PresetAndBankChunks) {
    RecordingPlug plug;
    plug.setProgramName("Mine");
    void* data = nullptr;
    const int32_t presetSize = plug.getChunk(&data, true);
    // Version, program count, one 24-byte name and the four bytes from ChunkData: 36 in all. The
    // bank below differs only in holding three names, which makes 84.
    ASSERT_EQ(presetSize, 4 + 4 + 24 + 4);
    int32_t words[2];
    std::memcpy(words, data, 8);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[1], 1);
    EXPECT_STREQ(static_cast<char*>(data) + 8, "Mine");

    const int32_t bankSize = plug.getChunk(&data, false);
    ASSERT_EQ(bankSize, 4 + 4 + 3 * 24 + 4);
    std::vector<uint8_t> bank(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + bankSize);

    RecordingPlug other;
    other.state = 0;
    other.setChunk(bank.data(), bankSize, false);
    char text[32];
    other.getProgramName(text);
    EXPECT_STREQ(text, "Mine");
    EXPECT_EQ(other.state, 77);
    // Loading silences the notes before anything else and selects the program last, when the new
    // names and data are in place.
    EXPECT_EQ(other.log.front(), "all off");
    EXPECT_EQ(other.log.back(), "program 0");
}

TEST(BaseLayer, BadChunksAreRefusedAndNothingIsReadPastTheirEnd) {
    RecordingPlug source;
    source.setProgramName("Kept out");
    void* data = nullptr;
    const int32_t size = source.getChunk(&data, false);
    const std::vector<uint8_t> good(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);

    // Loads the bytes as a bank into a new plug-in and returns what could have changed. The state
    // starts at 5 because the good chunk holds 77, so a load that got through can't go unnoticed.
    auto attempt = [&](std::vector<uint8_t> bytes) {
        RecordingPlug plug;
        plug.state = 5;
        // the chunk lives in its own exactly sized heap block: the sanitizers see any overread
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + 1]);
        if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
        plug.setChunk(exact.get(), static_cast<int32_t>(bytes.size()), false);
        char text[32];
        plug.getProgramName(text);
        return std::make_tuple(std::string(text), plug.state, plug.log);
    };

    // shorter than the header, a count beyond the data, names cut off, an unknown version
    std::vector<std::vector<uint8_t>> refused = {
        {}, {1, 0}, std::vector<uint8_t>(good.begin(), good.begin() + 6),
        std::vector<uint8_t>(good.begin(), good.begin() + 8 + 24 + 10)};
    std::vector<uint8_t> hugeCount = good;
    // The count is stored low byte first, so this makes it 0x7FFFFFFF. Multiplied by 24 bytes a
    // name, it no longer fits 32 bits, so a size check done in 32 bits could be fooled.
    hugeCount[4] = 0xFF, hugeCount[5] = 0xFF, hugeCount[6] = 0xFF, hugeCount[7] = 0x7F;
    refused.push_back(hugeCount);
    std::vector<uint8_t> negativeCount = good;
    // Sets the sign bit of the count: 3 becomes 0x80000003, a negative number that would pass a
    // check for "too many" alone.
    negativeCount[7] = 0x80;
    refused.push_back(negativeCount);
    std::vector<uint8_t> newer = good;
    // Version 2, while the plug-in writes version 1.
    newer[0] = 2;
    refused.push_back(newer);
    std::vector<uint8_t> reserved = good;
    reserved[0] = 0xFF, reserved[1] = 0xFF, reserved[2] = 0xFF, reserved[3] = 0x7F;
    refused.push_back(reserved);
    for (size_t i = 0; i < refused.size(); ++i) {
        const auto [name, state, log] = attempt(refused[i]);
        EXPECT_EQ(name, "Default") << i;
        EXPECT_EQ(state, 5) << i;
        // Even a refused chunk silences the notes, but no program is selected afterwards.
        EXPECT_EQ(log, std::vector<std::string>{"all off"}) << i;
    }

    // the plug-in's own data cut off: its read sees the end of the stream
    const std::vector<uint8_t> shortData(good.begin(), good.end() - 2);
    // 82 of the 84 bytes remain, so the header and names are whole and only two of the state's
    // four bytes are there.
    RecordingPlug plug;
    plug.state = 5;
    plug.setChunk(const_cast<uint8_t*>(shortData.data()), static_cast<int32_t>(shortData.size()), false);
    EXPECT_FALSE(plug.chunkRead);
    EXPECT_EQ(plug.state, 5);
}

TEST(BaseLayer, OpeningAgainWithoutACloseRebuildsTheFormInTheNewestWindow) {
    RecordingPlug plug;
    auto* editor = dynamic_cast<RecordingEditor*>(plug.getEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(plug.getAeffect()->flags & vst::effFlagsHasEditor, 0);
    // Only the addresses matter: they stand for two different host windows.
    int parent = 0, another = 0;
    EXPECT_TRUE(editor->open(&parent));
    EXPECT_TRUE(editor->open(&parent));
    EXPECT_TRUE(editor->open(&another));
    EXPECT_EQ(editor->formsAlive, 1);
    // The second open names the same window and still builds a new form, so there are three
    // entries although one form is alive.
    EXPECT_EQ(editor->parents, (std::vector<void*>{&parent, &parent, &another}));
    EXPECT_EQ(editor->OpenCount, 1);
    vst::ERect* rect = nullptr;
    editor->getRect(&rect);
    EXPECT_EQ(rect->right, 300);
    EXPECT_EQ(rect->bottom, 200);
    editor->close();  // one close ends it, however often it was opened
    EXPECT_EQ(editor->formsAlive, 0);
    EXPECT_EQ(editor->Form, nullptr);
    editor->close();  // one too many: nothing happens
    EXPECT_EQ(editor->OpenCount, 0);
    // The view position is kept even with no form open.
    plug.setViewPosition(12, 34);
    EXPECT_EQ(editor->ViewX, 12);
    EXPECT_EQ(editor->ViewY, 34);
}

// In the answers 1 means yes, -1 means no and 0 means not known. Losing an option turns the event
// and time queries into a firm no, but "LiveWithoutToolbar" and "midiProgramNames" only into 0.
// The last two rows show that unknown texts give 0 and that upper and lower case count.
TEST(BaseLayer, CanDoTable) {
    const uint32_t all = optionBit(poReceiveEvents) | optionBit(poReceiveTimeInfo) | optionBit(poSendEvents) |
                         optionBit(poLiveWithoutToolbar) | optionBit(poMidiProgramNames);
    RecordingPlug with(all), without(0);
    struct Row {
        const char* query;
        int32_t on, off;
    };
    const Row rows[] = {
        {"receiveVstEvents", 1, -1}, {"receiveVstMidiEvent", 1, -1}, {"receiveVstTimeInfo", 1, -1},
        {"sendVstEvents", 1, -1},    {"sendVstMidiEvent", 1, -1},    {"sendVstTimeInfo", 0, 0},
        {"offline", -1, -1},         {"plugAsChannelInsert", -1, -1}, {"noRealTime", -1, -1},
        {"plugAsSend", 0, 0},        {"mixDryWet", 0, 0},            {"multipass", 0, 0},
        {"metapass", 0, 0},          {"1in1out", 0, 0},              {"2in2out", 0, 0},
        {"8in8out", 0, 0},           {"LiveWithoutToolbar", 1, 0},   {"midiProgramNames", 1, 0},
        {"somethingElse", 0, 0},     {"ReceiveVstEvents", 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(with.canDo(r.query), r.on) << r.query;
        EXPECT_EQ(without.canDo(r.query), r.off) << r.query;
    }
}

TEST(BaseLayer, ResumeAsksTheHostInOrder) {
    RecordingPlug plug;
    // Drops whatever was asked before, so that the list holds only the questions from resume().
    hostCanDoAsked.clear();
    plug.resume();
    // "sendVstMidiEvent" is asked only when "sendVstEvents" was answered 1
    const std::vector<std::string> expected = {"sendVstEvents", "sendVstTimeInfo", "receiveVstEvents",
                                               "receiveVstTimeInfo", "acceptIOChanges", "sizeWindow", "supplyIdle"};
    EXPECT_EQ(hostCanDoAsked, expected);
    EXPECT_TRUE(plug.HostInfo().has(hcSendVstTimeInfo));
    EXPECT_FALSE(plug.HostInfo().has(hcSendVstEvents));
}

TEST(BaseLayer, OutgoingMidiReusesItsRecords) {
    RecordingPlug plug;
    // The message is packed with the status in the lowest byte: 0x90, note 0x3C, velocity 0x40.
    // Adding i up to 99 gives at most 0xF3, so it never carries into the note.
    for (int i = 0; i < 100; ++i) plug.QueueMidiOut(0x00403C90u + i, i);
    const vst::VstEvents* list = plug.outgoingMidi().events();
    ASSERT_EQ(list->numEvents, 100);
    const auto* pointers = vst::eventSlots(list);
    const auto* last = reinterpret_cast<const vst::VstMidiEvent*>(pointers[99]);
    EXPECT_EQ(last->type, vst::kVstMidiType);
    EXPECT_EQ(last->byteSize, 24);
    EXPECT_EQ(last->deltaFrames, 99);
    EXPECT_EQ(static_cast<uint8_t>(last->midiData[0]), 0x90 + 99);
    const vst::VstEvent* first = pointers[0];
    plug.ClearMidiOut();
    EXPECT_EQ(plug.outgoingMidi().count(), 0);
    plug.QueueMidiOut(0x80, 0);
    // The same address as before the clear: clearing resets the count but keeps the records for
    // the next events.
    EXPECT_EQ(plug.outgoingMidi().events()->events[0], first);
}

TEST(BaseLayer, OutgoingMidiIsPreparedForManyEventsAndCountsWhenItGrows) {
    RecordingPlug plug;
    for (size_t i = 0; i < OutgoingMidi::kPreparedEvents; ++i) plug.QueueMidiOut(0x00403C90u, static_cast<int32_t>(i));
    EXPECT_EQ(plug.audioThreadGrowths(), 0u);
    plug.QueueMidiOut(0x00403C90u, 0);
    // The event beyond the prepared number is still queued, and the growth is counted. The test
    // asks for at least one because it doesn't fix how many growths a single event may cause.
    EXPECT_GE(plug.audioThreadGrowths(), 1u);
    EXPECT_EQ(plug.outgoingMidi().count(), static_cast<int32_t>(OutgoingMidi::kPreparedEvents) + 1);
}

TEST(BaseLayer, PrivateOutputsAreSizedByTheBlockSizeAndALongerBlockIsCounted) {
    RecordingPlug plug(optionBit(poAccumulateViaBuffers));
    std::vector<float> a(8192, 0.5f), b(8192, 0.5f);
    float* outs[2] = {a.data(), b.data()};
    struct Step {
        int32_t announced;  // 0: no new block size
        int32_t frames;
        // A running total since construction, not the growths of this step alone.
        uint32_t growths;
    };
    // construction sizes them for the default block of 1024
    const Step steps[] = {{0, 1024, 0}, {256, 256, 0}, {0, 2048, 1}, {0, 2048, 1}, {8192, 8192, 1}, {0, 4096, 1}};
    for (const Step& step : steps) {
        if (step.announced) plug.setBlockSize(step.announced);
        plug.process(nullptr, outs, step.frames);
        EXPECT_EQ(plug.audioThreadGrowths(), step.growths) << step.announced << " " << step.frames;
    }
    EXPECT_EQ(a[8191], 0.5f);  // the private buffers start silent: the outputs keep what they held

    // an absurd announcement is not taken at its word
    RecordingPlug careless(optionBit(poAccumulateViaBuffers));
    // The buffers must not be sized for two thousand million frames, yet the 8192 frames below
    // still have to fit without a growth.
    careless.setBlockSize(0x7FFFFFFF);
    careless.process(nullptr, outs, 8192);
    EXPECT_EQ(careless.audioThreadGrowths(), 0u);
}

TEST(BaseLayer, SuspendAndResumeForgetTheHostsPendingEvents) {
    for (const bool suspending : {true, false}) {
        RecordingPlug plug;
        {
            // The list lives in this inner block, so a plug-in that kept its pointer past suspend
            // or resume would read freed memory in render().
            vst::MidiEventList list({midi(0, 0x90, 60, 100)});
            plug.processEvents(list.get());
            if (suspending)
                plug.suspend();
            else
                plug.resume();
        }  // the host frees its list before the next block
        // Removes anything logged by suspend or resume themselves; only the next block is
        // compared.
        plug.log.clear();
        render(plug, 64);
        EXPECT_EQ(plug.log, std::vector<std::string>{"seg 64"}) << suspending;
    }
}

// The key requests carry the modifier bits as a float: one that is no
// modifier byte (negative, too large, not a number) is taken as none.
TEST(BaseLayer, KeyModifiersThatAreNoByteAreNone) {
    RecordingPlug plug;
    auto* editor = static_cast<RecordingEditor*>(plug.getEditor());
    // 255 is the last value accepted and 256 the first refused. Converting 1e12 or NaN to an
    // integer type that can't hold it is undefined in C++, so the range has to be checked on the
    // float, before the cast.
    const struct {
        float sent;
        uint8_t modifier;
    } cases[] = {{5.0f, 5}, {0.0f, 0}, {255.0f, 255}, {-1.6f, 0}, {256.0f, 0}, {1e12f, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases)
        plug.dispatcher(vst::effEditKeyDown, 'a', vst::VKEY_LEFT, nullptr, c.sent);
    // Stops the test here on a mismatch, since the loop uses the case number as an index into the
    // recorded keys. It also shows that a key with an invalid modifier is still delivered.
    ASSERT_EQ(editor->keys.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(editor->keys[i].character, 'a');
        EXPECT_EQ(editor->keys[i].virt, vst::VKEY_LEFT);
        EXPECT_EQ(editor->keys[i].modifier, cases[i].modifier) << cases[i].sent;
    }
}

}  // namespace
