// The guitar instrument's LV2 bundle through lilv: its description, its
// sound against the VST 2 plug-in's for the same notes and program, its
// presets and its state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include "tests/lv2host/lv2_host.h"
#include "tests/lv2host/lv2_test_support.h"
#include "tests/testhost/test_host.h"
#include "vst/aeffect.h"

namespace {

using lv2host::Lv2Host;
using lv2host::Note;
using lv2host::peak;
using lv2host::walkBlocks;
using testhost::TestHost;

// The LV2 instrument under test. The preset, state and bank URIs used further down all start with
// this one.
constexpr const char* kUri = "urn:vosk:zorvek";
// Both hosts are opened with this rate and this block size. The renders are compared for exact
// equality, so the two sides must not be given different values.
constexpr float kRate = 44100.0f;
constexpr int kBlock = 256;

// Notes, a controller and a bend across block boundaries, with events on the
// first and the last sample of a block.
const std::vector<Note> kPhrase = {
    {0, 0x90, 40, 100},   {255, 0x90, 47, 90},  {256, 0x90, 52, 80},   {3000, 0xB0, 1, 64},
    {7000, 0xE0, 0, 80},  {9000, 0x80, 40, 0},  {12000, 0x90, 45, 127}, {15000, 0x80, 47, 0},
    {18000, 0x80, 52, 0}, {20000, 0x80, 45, 0},
};
// The last event is at 20000, so 6000 frames of decay are compared as well. 26000 is no multiple
// of 256 (101 blocks make 25856), which is why the renderers take each block's length from
// walkBlocks instead of assuming kBlock.
constexpr int kPhraseFrames = 26000;

// One whole render. The renderers append the same number of samples to both channels, and
// firstDifference relies on that when it indexes the right channel by the left one's size.
struct Stereo {
    std::vector<float> left, right;
};

// Plays the notes through the VST 2 plug-in block by block and collects what it puts out. Each
// note's frame is passed on just as walkBlocks delivers it, and renderLv2 does the same, so both
// plug-ins get the same timing. The host goes on from its present state: settings made before the
// call are heard, and a second render would not start afresh.
Stereo renderVst(TestHost& host, const std::vector<Note>& notes, int frames) {
    Stereo out;
    walkBlocks(frames, kBlock, notes, [&](const std::vector<Note>& events, int, int length) {
        std::vector<testhost::Midi> midi;
        for (const Note& n : events) midi.push_back({static_cast<int32_t>(n.frame), n.status, n.data1, n.data2});
        if (!midi.empty()) host.sendMidi(midi);
        host.processReplacing(length);
        // Only the first `length` samples belong to this block; copying the whole buffer would add
        // stale samples after a shorter one.
        out.left.insert(out.left.end(), host.outputs()[0].begin(), host.outputs()[0].begin() + length);
        out.right.insert(out.right.end(), host.outputs()[1].begin(), host.outputs()[1].begin() + length);
    });
    return out;
}

// The LV2 counterpart of renderVst, with the same walk over the blocks. The events have to be
// queued before run(), which plays the block they belong to.
Stereo renderLv2(Lv2Host& host, const std::vector<Note>& notes, int frames) {
    Stereo out;
    walkBlocks(frames, kBlock, notes, [&](const std::vector<Note>& events, int, int length) {
        for (const Note& n : events) host.sendMidi(n.frame, {n.status, n.data1, n.data2});
        host.run(static_cast<uint32_t>(length));
        out.left.insert(out.left.end(), host.audioOutput(0).begin(), host.audioOutput(0).begin() + length);
        out.right.insert(out.right.end(), host.audioOutput(1).begin(), host.audioOutput(1).begin() + length);
    });
    return out;
}

// A new VST 2 instance with the given program selected, as the reference for one render. The
// checks are EXPECT because gtest's ASSERT macros need a function that returns void; a failed load
// is therefore recorded and the function still goes on.
std::unique_ptr<TestHost> openVst(int program) {
    auto host = std::make_unique<TestHost>(testhost::zorvekPath());
    EXPECT_TRUE(host->loaded()) << host->error();
    EXPECT_NE(host->instantiate(), nullptr);
    host->start(kRate, kBlock);
    host->dispatch(vst::effSetProgram, 0, program);
    return host;
}

// A new, active instance for each call, with no preset or state applied. The tests compare it with
// openVst(0), so an untouched instance has to sound like program 0.
std::unique_ptr<Lv2Host> openLv2() { return lv2host::openActive(kUri, kRate, kBlock); }

// The first sample where two renders part, or -1.
long firstDifference(const Stereo& a, const Stereo& b) {
    // Renders of different length count as different from the first sample on.
    if (a.left.size() != b.left.size()) return 0;
    // The comparison is exact, with no tolerance: a difference in the last bit of either channel
    // is reported.
    for (size_t i = 0; i < a.left.size(); ++i)
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i]) return static_cast<long>(i);
    return -1;
}

// A state as lilv writes it to a file: port values and the instrument's properties.
std::string stateText(Lv2Host& host, const LilvState* state) {
    // The fixed state URI keeps the texts of two states comparable, as nothing but their content
    // can then differ.
    char* text = lilv_state_to_string(host.lilvWorld(), lv2host::uridMap(), lv2host::uridUnmap(), state,
                                      "urn:vosk:test-state", nullptr);
    // A failed conversion gives null, from which a std::string must not be built. The copy is made
    // before lilv frees its text.
    std::string copy = text ? text : "";
    lilv_free(text);
    return copy;
}

// The instance is opened by a function handed to the helper, so that loading happens within the
// session whose error output is collected.
TEST(ZorvekLv2, LilvLoadsAndRunsItWithNothingOnItsErrorOutput) {
    EXPECT_EQ(lv2host::errorOutputOfAShortSession([] { return openLv2(); }, kBlock), "");
}

TEST(ZorvekLv2, DescribesItsParametersAsControlPortsBesideOneEventInputAndTwoOutputs) {
    Lv2Host host(kUri);
    ASSERT_TRUE(host.found());
    const LilvPlugin* plugin = host.lilvPlugin();
    LilvWorld* world = host.lilvWorld();
    EXPECT_STREQ(lilv_node_as_string(lilv_plugin_class_get_uri(lilv_plugin_get_class(plugin))),
                 LV2_CORE__InstrumentPlugin);
    // 28 control ports (0 to 27), the event input (28) and the two audio outputs (29 and 30).
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), 31u);
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* midi = lilv_new_uri(world, LV2_MIDI__MidiEvent);
    LilvNode* position = lilv_new_uri(world, LV2_TIME__Position);
    // What one control port must declare; scalePoints is 0 for a port without a choice list.
    struct Expected {
        int index;
        const char* name;
        float defaultValue;
        int scalePoints;
    };
    // names, defaults (program 0, "POWER Metal") and the choice lists' lengths
    const Expected expected[] = {{0, "Plug type", 0.0f, 7},   {1, "Pickup type", 0.5f, 3}, {2, "Pickup pos", 0.1222f, 0},
                                 {10, "Unused 10", 0.0f, 0},  {12, "Amp type", 0.3333f, 4}, {19, "Cab type", 0.3333f, 4},
                                 {20, "FX", 0.0f, 16},        {24, "Aid", 0.5f, 6},          {26, "Latch", 1.0f, 0},
                                 {27, "Unused 27", 0.0f, 0}};
    // A sample of the control ports, each looked up by its index. The name and range nodes belong
    // to the caller and are freed here, while the labels and values of the scale points belong to
    // their collection.
    for (const Expected& e : expected) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, static_cast<uint32_t>(e.index));
        EXPECT_TRUE(lilv_port_is_a(plugin, port, control) && lilv_port_is_a(plugin, port, input)) << e.index;
        LilvNode* name = lilv_port_get_name(plugin, port);
        EXPECT_STREQ(lilv_node_as_string(name), e.name);
        lilv_node_free(name);
        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range(plugin, port, &def, &min, &max);
        // EXPECT_FLOAT_EQ allows only 4 units in the last place, so a default listed as 0.3333
        // must be declared in that rounded form; 1/3 would fail.
        EXPECT_FLOAT_EQ(lilv_node_as_float(def), e.defaultValue) << e.name;
        EXPECT_FLOAT_EQ(lilv_node_as_float(min), 0.0f);
        EXPECT_FLOAT_EQ(lilv_node_as_float(max), 1.0f);
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
        LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
        // A port without choices may give a null collection, which counts as 0.
        EXPECT_EQ(points ? static_cast<int>(lilv_scale_points_size(points)) : 0, e.scalePoints) << e.name;
        LILV_FOREACH (scale_points, i, points) {
            const LilvScalePoint* point = lilv_scale_points_get(points, i);
            const std::string label = lilv_node_as_string(lilv_scale_point_get_label(point));
            const float value = lilv_node_as_float(lilv_scale_point_get_value(point));
            // The 16 FX choices are spread evenly over 0 to 1, choice k at k/15: the second is at
            // 1/15 and the last at 15/15 = 1. The values are compared exactly.
            if (label == "MST:Multitap") {
                EXPECT_EQ(value, 1.0f);
            }
            if (label == "AMP:Phaser") {
                EXPECT_EQ(value, 1.0f / 15.0f);
            }
        }
        lilv_scale_points_free(points);
    }
    const LilvPort* events = lilv_plugin_get_port_by_index(plugin, 28);
    // One port takes both the notes and the host's tempo and position.
    EXPECT_TRUE(lilv_port_supports_event(plugin, events, midi));
    EXPECT_TRUE(lilv_port_supports_event(plugin, events, position));
    for (uint32_t i : {29u, 30u}) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        EXPECT_TRUE(lilv_port_is_a(plugin, port, audio) && !lilv_port_is_a(plugin, port, input));
    }
    for (LilvNode* n : {control, input, audio, midi, position}) lilv_node_free(n);
}

TEST(ZorvekLv2, PlaysAsTheVstPluginDoesSampleForSample) {
    auto vstHost = openVst(0);
    auto lv2Host = openLv2();
    const Stereo vst = renderVst(*vstHost, kPhrase, kPhraseFrames);
    const Stereo lv2 = renderLv2(*lv2Host, kPhrase, kPhraseFrames);
    // Two silent renders would be equal too, so the reference must be audible.
    EXPECT_GT(peak(vst.left), 0.01);
    EXPECT_EQ(firstDifference(vst, lv2), -1);
}

TEST(ZorvekLv2, EveryPresetSoundsAsItsProgramInTheVstPlugin) {
    auto lv2Host = openLv2();
    const auto presets = lv2Host->presets();
    ASSERT_EQ(presets.size(), 64u);
    const std::vector<Note> chord = {{10, 0x90, 45, 110}, {300, 0x90, 52, 100}, {6000, 0x80, 45, 0}, {6000, 0x80, 52, 0}};
    constexpr int kFrames = 9000;
    // Both hosts are opened anew for each program, so no tail or setting of the previous one gets
    // into the comparison.
    for (int program = 0; program < 64; ++program) {
        auto vstHost = openVst(program);
        const std::string name = vstHost->dispatchText(vst::effGetProgramName);
        auto lv2 = openLv2();
        // Presets are matched to programs by name and not by their order in the list. A program
        // without a preset of its name ends the test.
        std::string uri;
        for (const auto& [presetUri, label] : presets)
            if (label == name) uri = presetUri;
        ASSERT_FALSE(uri.empty()) << "no preset named " << name;
        ASSERT_TRUE(lv2->applyPreset(uri));
        const Stereo fromVst = renderVst(*vstHost, chord, kFrames);
        const Stereo fromLv2 = renderLv2(*lv2, chord, kFrames);
        EXPECT_EQ(firstDifference(fromVst, fromLv2), -1) << name;
        EXPECT_GT(peak(fromLv2.left), 1e-3) << name;
    }
}

TEST(ZorvekLv2, TheHostsTempoReachesTheTempoSyncedEffects) {
    constexpr int kRockTaps = 10;  // "POWER Rock Taps": echoes a beat apart
    const std::vector<Note> notes = {{0, 0x90, 52, 120}, {2000, 0x80, 52, 0}};
    // At 90 bpm a beat is 60 / 90 * 44100 = 29400 frames, so echoes at one and two beats (29400
    // and 58800) fall within the render. At 150 bpm a beat is 17640 frames.
    constexpr int kFrames = 80000;
    auto render = [&](double bpm) {
        auto lv2 = openLv2();
        lv2->applyPreset("urn:vosk:zorvek:preset:10");
        // Sent before the first run and at frame 0, so that the tempo holds from the first sample.
        lv2->sendPosition(0, bpm, 1.0, 0.0);
        return renderLv2(*lv2, notes, kFrames);
    };
    auto vstHost = openVst(kRockTaps);
    vst::VstTimeInfo time{};
    time.tempo = 90.0;
    time.sampleRate = kRate;
    // The flags tell the plug-in which fields to believe. The position stays at 0 and the
    // transport plays, matching the 0.0 and the speed of 1.0 that the LV2 side is sent.
    time.flags = vst::kVstTempoValid | vst::kVstPpqPosValid | vst::kVstTransportPlaying;
    vstHost->timeInfo = time;
    const Stereo fromVst = renderVst(*vstHost, notes, kFrames);
    const Stereo at90 = render(90.0);
    EXPECT_EQ(firstDifference(fromVst, at90), -1);
    // The match at 90 bpm would also hold if both plug-ins ignored the tempo; a second tempo that
    // sounds different rules that out.
    EXPECT_NE(firstDifference(at90, render(150.0)), -1) << "the tempo changes nothing";
}

TEST(ZorvekLv2, AControlPortSetsItsParameterAsSetParameterDoes) {
    auto vstHost = openVst(0);
    auto lv2 = openLv2();
    lv2->setControl("drive", 0.9f);
    // Choice 9 of 0 to 15, written as the same quotient on both sides so that the floats are
    // identical.
    lv2->setControl("fx", 9.0f / 15.0f);  // "MST:Chorus"
    // The VST plug-in takes parameters by index: 13 is the port "drive" and 20 is "fx".
    vstHost->plugin()->setParameter(vstHost->plugin(), 13, 0.9f);
    vstHost->plugin()->setParameter(vstHost->plugin(), 20, 9.0f / 15.0f);
    EXPECT_EQ(firstDifference(renderVst(*vstHost, kPhrase, 12000), renderLv2(*lv2, kPhrase, 12000)), -1);
}

TEST(ZorvekLv2, StateKeepsTheCurrentProgramAndTheEditedBank) {
    auto edited = openLv2();
    // program 5 by MIDI, then an edit of it through a port
    edited->sendMidi(0, {0xC0, 5});
    // This run carries out the program change before the port is touched, so that the edit lands
    // in program 5 and not in the program that was current before.
    edited->run(kBlock);
    edited->setControl("drive", 0.95f);
    edited->run(kBlock);
    LilvState* saved = edited->saveState();
    ASSERT_NE(saved, nullptr);

    auto restored = openLv2();
    ASSERT_TRUE(restored->applyState(saved));
    LilvState* again = restored->saveState();
    // Saving what was just restored must give the same text, so nothing is lost or altered on the
    // way.
    EXPECT_EQ(stateText(*restored, saved), stateText(*restored, again));
    EXPECT_NE(stateText(*restored, saved).find("urn:vosk:zorvek#bank"), std::string::npos);
    lilv_state_free(again);

    // The reference takes the same two steps: program 5, then drive at 0.95.
    auto vstHost = openVst(5);
    vstHost->plugin()->setParameter(vstHost->plugin(), 13, 0.95f);
    const Stereo fromVst = renderVst(*vstHost, kPhrase, kPhraseFrames);
    // Rendered once and used in both comparisons, because a second render would start from where
    // this one left the instrument.
    const Stereo fromRestored = renderLv2(*restored, kPhrase, kPhraseFrames);
    EXPECT_EQ(firstDifference(fromVst, fromRestored), -1);
    EXPECT_NE(firstDifference(renderLv2(*openLv2(), kPhrase, kPhraseFrames), fromRestored), -1)
        << "a fresh instance sounds the same: the state restored nothing";
    lilv_state_free(saved);
}

TEST(ZorvekLv2, PortsSetBeforeTheFirstRunAndSavedPlayAfterTheRestore) {
    // a host that sets ports and saves before it ever runs the plug-in (a
    // session built without playing): the restored instrument takes them
    auto built = openLv2();
    // Aid and latch are moved off their defaults of 0.5 and 1, so values lost in the save would be
    // heard. No run() comes between these calls and saveState().
    built->setControl("aid", 0.0f);
    built->setControl("latch", 0.0f);
    built->setControl("drive", 0.8f);
    LilvState* saved = built->saveState();
    ASSERT_NE(saved, nullptr);
    auto restored = openLv2();
    ASSERT_TRUE(restored->applyState(saved));
    lilv_state_free(saved);
    auto vstHost = openVst(0);
    // Parameters 24, 26 and 13 are the ports "aid", "latch" and "drive".
    vstHost->plugin()->setParameter(vstHost->plugin(), 24, 0.0f);
    vstHost->plugin()->setParameter(vstHost->plugin(), 26, 0.0f);
    vstHost->plugin()->setParameter(vstHost->plugin(), 13, 0.8f);
    EXPECT_EQ(firstDifference(renderVst(*vstHost, kPhrase, 12000), renderLv2(*restored, kPhrase, 12000)), -1);
}

TEST(ZorvekLv2, StateOfAnotherKindIsRefusedAndChangesNothing) {
    auto lv2 = openLv2();
    LilvState* saved = lv2->saveState();
    ASSERT_NE(saved, nullptr);
    // a fresh instance restored from a state whose bank is cut short keeps its own bank
    LV2_URID bank = lv2host::urid("urn:vosk:zorvek#bank");
    LV2_URID chunk = lv2host::urid(LV2_ATOM__Chunk);
    const std::vector<uint8_t> shortBank(100, 0x7F);
    auto target = openLv2();
    // The plug-in's own restore function is fetched, so that the test can hand it a made-up store
    // instead of a state built by lilv.
    const auto* iface = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(target->instance(), LV2_STATE__interface));
    ASSERT_NE(iface, nullptr);
    struct Store {
        LV2_URID key, type;
        const std::vector<uint8_t>* value;
    } store{bank, chunk, &shortBank};
    // The lambda captures nothing, as it must convert to the C function pointer that restore()
    // takes; the store reaches it through the handle.
    auto retrieve = [](LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
        auto* s = static_cast<Store*>(h);
        // Null tells the plug-in that the state has no such property.
        if (key != s->key) return nullptr;
        *size = s->value->size();
        *type = s->type;
        *flags = LV2_STATE_IS_POD;
        // The pointer leads into shortBank, which outlives the restore() call.
        return s->value->data();
    };
    // The key and the atom type are the right ones and only the length of 100 bytes is wrong, yet
    // the answer must be the bad type error.
    EXPECT_EQ(iface->restore(lilv_instance_get_handle(target->instance()), retrieve, &store, 0, nullptr),
              LV2_STATE_ERR_BAD_TYPE);
    // Equality with an untouched instance shows that no part of the refused bank was taken over.
    EXPECT_EQ(firstDifference(renderLv2(*target, kPhrase, 8000), renderLv2(*openLv2(), kPhrase, 8000)), -1);
    lilv_state_free(saved);
}

}  // namespace
