// The guitar instrument as a host's scan sees it, and its plain requests.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/testhost/test_host.h"

namespace {

using testhost::TestHost;

// Checks what a host learns about the plug-in without playing it: the fields of its effect
// structure, its answers to plain dispatcher requests, and the calls it makes back to the host.
// Most tests use the instance created in SetUp. Those about creation make a host of their own,
// because the entry point and the host's version must be chosen before the instance exists.
class ZorvekPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.loaded()) << host.error();
        ASSERT_NE(host.instantiate(), nullptr);
    }
    TestHost host{testhost::zorvekPath()};
};

TEST_F(ZorvekPlugin, ReportsItsIdentityToAScan) {
    const vst::AEffect* e = host.plugin();
    EXPECT_EQ(e->magic, vst::kEffectMagic);
    EXPECT_EQ(e->uniqueID, vst::fourCharCode("ZORV"));
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->numParams, 28);
    EXPECT_EQ(e->numPrograms, 64);
    EXPECT_EQ(e->flags, vst::effFlagsHasEditor | vst::effFlagsCanReplacing | vst::effFlagsIsSynth);
    // The same three flags as a number: 0x1 for the editor, 0x10 for replacing and 0x100 for a
    // synth. This also catches a wrong constant in the header, which the line above would miss.
    EXPECT_EQ(e->flags, 0x111);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_EQ(host.dispatchText(vst::effGetEffectName), "Zorvek");
    EXPECT_EQ(host.dispatchText(vst::effGetProductString), "Zorvek");
    EXPECT_EQ(host.dispatchText(vst::effGetVendorString), "Vosk");
    EXPECT_EQ(host.dispatch(vst::effGetVendorVersion), 0);
    EXPECT_EQ(host.dispatch(vst::effGetVstVersion), 2200);
    EXPECT_EQ(host.dispatch(vst::effGetPlugCategory), vst::kPlugCategSynth);
    EXPECT_EQ(host.dispatch(vst::effGetChunk, 0, 0, nullptr), 0);
    EXPECT_EQ(host.dispatch(vst::effCanBeAutomated, 5), 1);
    vst::ERect* rect = nullptr;
    // The plug-in fills in a pointer to a rectangle of its own, so the caller passes the address
    // of a pointer and frees nothing.
    EXPECT_EQ(host.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 530);
    EXPECT_EQ(rect->right, 396);
}

TEST_F(ZorvekPlugin, BothEntryPointsCreateAnInstrument) {
    TestHost viaMain(testhost::zorvekPath());
    // Passing true takes the other entry point, while the fixture's instance is still alive beside
    // this one.
    ASSERT_NE(viaMain.instantiate(true), nullptr);
    EXPECT_EQ(viaMain.plugin()->uniqueID, vst::fourCharCode("ZORV"));
    EXPECT_EQ(viaMain.count(vst::audioMasterVersion), 1);
}

TEST(ZorvekEntry, AHostThatAnswersVersionZeroGetsNoInstrument) {
    TestHost host(testhost::zorvekPath());
    // This must be set before instantiate, since the version is asked for during creation.
    host.hostVersion = 0;
    EXPECT_EQ(host.instantiate(), nullptr);
}

TEST_F(ZorvekPlugin, CanDoAcceptsExactlyThreeTexts) {
    // The match covers the whole text and its case. Other texts, the empty one included, get -1, a
    // plain no, where 0 would mean "don't know".
    const std::pair<const char*, int> cases[] = {
        {"receiveVstEvents", 1},  {"receiveVstMidiEvent", 1}, {"receiveVstTimeInfo", 1},
        {"sendVstMidiEvent", -1}, {"", -1},                   {"receivevstevents", -1},
        {"ReceiveVstTimeInfo", -1},
    };
    for (const auto& [text, answer] : cases) EXPECT_EQ(host.canDo(text), answer) << text;
}

TEST_F(ZorvekPlugin, OutputPropertiesForTheTwoPinsOnly) {
    for (int pin = 0; pin < 2; ++pin) {
        vst::VstPinProperties p{};
        EXPECT_EQ(host.dispatch(vst::effGetOutputProperties, pin, 0, &p), 1);
        EXPECT_STREQ(p.label, "Zorvek");
        EXPECT_EQ(p.flags, vst::kVstPinIsActive | vst::kVstPinIsStereo);
    }
    vst::VstPinProperties untouched;
    // The pattern makes a stray write visible: a refused pin must leave the caller's structure as
    // it was.
    std::memset(&untouched, 0x5A, sizeof untouched);
    vst::VstPinProperties p = untouched;
    EXPECT_EQ(host.dispatch(vst::effGetOutputProperties, 2, 0, &p), 0);
    EXPECT_EQ(std::memcmp(&p, &untouched, sizeof p), 0);
}

TEST_F(ZorvekPlugin, ResumeAsksForMidi) {
    host.start(44100.0f, 256);
    bool asked = false;
    // One matching call among all those recorded is enough, whatever else the plug-in asked of the
    // host.
    for (const auto& c : host.calls) asked |= c.opcode == vst::audioMasterWantMidi && c.value == 1;
    EXPECT_TRUE(asked);
}

}  // namespace
