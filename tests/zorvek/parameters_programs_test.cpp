// Parameters and programs as a host sees them through the dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/testhost/test_host.h"

namespace {

using testhost::TestHost;

// Exercises the plug-in the way a host does: parameter values go straight through its setParameter
// and getParameter functions, while texts and program changes go through the dispatcher. The
// programs act as a bank of editable parameter sets, with one of them current, and the parameter
// calls read and write the current one. The tests therefore select a program, edit it, leave it
// and come back to see what was kept. GoogleTest builds a new fixture for each test, so each
// starts with its own host and instance, at program 0.
class ZorvekParameters : public ::testing::Test {
protected:
    void SetUp() override {
        // Loading is checked first so that a failure shows the loader's own message. A fatal
        // failure in SetUp also keeps the test body from running with a null plug-in.
        ASSERT_TRUE(host.loaded()) << host.error();
        ASSERT_NE(host.instantiate(), nullptr);
    }
    void set(int index, float value) { host.plugin()->setParameter(host.plugin(), index, value); }
    float get(int index) { return host.plugin()->getParameter(host.plugin(), index); }
    std::string display(int index) { return host.dispatchText(vst::effGetParamDisplay, index); }
    std::string name(int index) { return host.dispatchText(vst::effGetParamName, index); }
    std::string programName() { return host.dispatchText(vst::effGetProgramName); }

    TestHost host{testhost::zorvekPath()};
};

TEST_F(ZorvekParameters, StartsWithProgramZeroAndItsDisplays) {
    const std::pair<int, const char*> names[] = {
        {0, "Plug type"}, {1, "Pickup type"}, {4, "Slap level"}, {10, ""}, {12, "Amp type"},
        {19, "Cab type"}, {20, "FX"},         {23, ""},          {24, "Aid"}, {26, "Latch"}, {27, ""},
    };
    for (const auto& [index, text] : names) EXPECT_EQ(name(index), text) << index;

    const std::pair<int, const char*> displays[] = {
        {0, "Noise"}, {1, "Single"}, {2, "12%"}, {4, "41%"}, {5, "100%"}, {10, ""}, {12, "Valvue"},
        {13, "35%"},  {19, "British"}, {20, "Dry"}, {22, "42%"}, {24, "PwrChords"}, {25, "36%"}, {26, "100%"},
    };
    for (const auto& [index, text] : displays) EXPECT_EQ(display(index), text) << index;
    // The text "12%" would fit any value from 0.12 up to 0.13, so the stored number is checked as
    // well.
    EXPECT_FLOAT_EQ(get(2), 0.1222f);
    EXPECT_EQ(host.dispatch(vst::effGetProgram), 0);
    EXPECT_EQ(programName(), "POWER Metal");
    EXPECT_EQ(host.dispatchText(vst::effGetParamLabel, 2), "");
}

// Texts are cut, not rounded: 0.999 shows "99%", and 0.4193 shows "41%". Lists follow the same
// idea. For parameter 20, 0.0625 is exactly 1/16 and still shows the first entry, while 1/15
// already reaches the second.
TEST_F(ZorvekParameters, DisplaysFollowTheTruncationRule) {
    struct Case {
        int index;
        float value;
        const char* shown;
    };
    const Case cases[] = {
        {20, 1.0f, "MST:Multitap"},  {20, 0.0625f, "Dry"},           {20, 1.0f / 15.0f, "AMP:Phaser"},
        {20, 7.0f / 15.0f, "AMP:Harmonizer"},
        {24, 0.5f, "PwrChords"},     {24, 0.6f, "Strumming"},        {24, 1.0f, "Solo dynamic"},
        {2, 0.999f, "99%"},          {2, 1.0f, "100%"},              {2, 0.4193f, "41%"},
        {0, 1.0f, "Fretless"},       {12, 1.0f, "Bandpass"},         {1, 0.34f, "Single"},
        // values outside 0..1 are kept at the nearest end, and show the end of a list
        {20, 7.5f, "MST:Multitap"},  {20, -3.0f, "Dry"},             {0, 1e30f, "Fretless"},
    };
    for (const Case& c : cases) {
        set(c.index, c.value);
        EXPECT_EQ(display(c.index), c.shown) << c.index << " at " << c.value;
        // The value is kept as given, not moved to the step its text stands for: 0.34 reads back
        // as 0.34 although it shows "Single". Only the range is limited, so 7.5 reads back as 1
        // and -3 as 0.
        EXPECT_EQ(get(c.index), std::clamp(c.value, 0.0f, 1.0f));
    }
}

TEST_F(ZorvekParameters, IndicesOutsideTheTableAnswerNothing) {
    set(28, 0.7f);
    set(-1, 0.7f);
    for (int index : {28, 100, -1}) {
        EXPECT_EQ(get(index), 0.0f);
        EXPECT_EQ(name(index), "");
        EXPECT_EQ(display(index), "");
    }
    // Neither write may have landed on a valid parameter. This works only while program 0 holds no
    // 0.7 of its own.
    for (int index = 0; index < 28; ++index) EXPECT_NE(get(index), 0.7f);
}

TEST_F(ZorvekParameters, ProgramSelectionAppliesValuesAndKeepsEdits) {
    host.dispatch(vst::effSetProgram, 0, 1);
    EXPECT_EQ(display(20), "MST:Chorus");
    EXPECT_EQ(display(19), "StaX");
    EXPECT_EQ(programName(), "POWER Chorused");

    host.dispatch(vst::effSetProgram, 0, 0);
    set(13, 0.9f);
    host.dispatch(vst::effSetProgram, 0, 5);
    // Program 5 must bring its own value here. Otherwise the 0.9 found after going back would
    // prove only that nothing had changed, not that program 0 had kept the edit.
    EXPECT_NE(get(13), 0.9f);
    host.dispatch(vst::effSetProgram, 0, 0);
    EXPECT_EQ(get(13), 0.9f);
    EXPECT_EQ(display(13), "90%");

    // 64 is the first number past the bank. A refused selection leaves the current program, here
    // 0, in place.
    for (intptr_t outside : {64, -1, 1000}) {
        host.dispatch(vst::effSetProgram, 0, outside);
        EXPECT_EQ(host.dispatch(vst::effGetProgram), 0);
    }
}

TEST_F(ZorvekParameters, ProgramNames) {
    char text[64];
    // Filling the buffer first means the comparison below succeeds only if the plug-in writes the
    // terminating zero itself.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(host.dispatch(vst::effGetProgramNameIndexed, 40, 0, text), 1);
    EXPECT_STREQ(text, "SINGLE Wild West Glide");
    // Asking for a name by index must not select that program.
    EXPECT_EQ(host.dispatch(vst::effGetProgram), 0);
    EXPECT_EQ(host.dispatch(vst::effGetProgramNameIndexed, 64, 0, text), 0);
    // A refused index still clears the caller's buffer, so the name from the earlier request does
    // not linger.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(host.dispatch(vst::effGetProgramNameIndexed, -5, 0, text), 0);

    char longName[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
    host.dispatch(vst::effSetProgramName, 0, 0, longName);
    // The name is cut to 23 characters, A to W, which with the terminating zero fill 24 bytes.
    EXPECT_EQ(programName(), "ABCDEFGHIJKLMNOPQRSTUVW");
    char shortName[] = "Mine";
    host.dispatch(vst::effSetProgramName, 0, 0, shortName);
    EXPECT_EQ(programName(), "Mine");
    // Leaving and returning shows that the new name belongs to program 0 in the bank and not just
    // to the current display.
    host.dispatch(vst::effSetProgram, 0, 3);
    host.dispatch(vst::effSetProgram, 0, 0);
    EXPECT_EQ(programName(), "Mine");
}

TEST_F(ZorvekParameters, MidiProgramChangeSelectsDuringTheBlock) {
    host.start(44100.0f, 512);
    host.sendMidi({{0, 0xC0, 63, 0}});
    // The change is checked after a block has been processed, since the message travels with that
    // block's events.
    host.processReplacing(512);
    EXPECT_EQ(host.dispatch(vst::effGetProgram), 63);
    EXPECT_EQ(programName(), "FX Sunshine Reggae");
    host.sendMidi({{0, 0xC3, 70, 0}});  // above the bank: dropped
    host.processReplacing(512);
    EXPECT_EQ(host.dispatch(vst::effGetProgram), 63);
}

TEST_F(ZorvekParameters, SuspendAndResumeKeepTheBank) {
    host.dispatch(vst::effSetProgram, 0, 7);
    set(21, 0.25f);
    // Value 0 suspends and value 1 resumes, so this pair is what a host sends when it stops and
    // restarts audio.
    host.dispatch(vst::effMainsChanged, 0, 0);
    host.dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(host.dispatch(vst::effGetProgram), 7);
    EXPECT_EQ(get(21), 0.25f);
}

}  // namespace
