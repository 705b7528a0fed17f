// The parameter table as the one source of choice counts and lists: every
// entry's value selects that entry in the engine's accessors and in the
// display, and the lists have the lengths and texts the instrument shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zorvek/engine/engine_controls.h"
#include "zorvek/shell/parameter_table.h"

namespace {

using namespace zorvek;

// The expected rows are written out by hand instead of being read from the table, so adding,
// removing or reordering entries in a list has to be matched here.
TEST(ParameterTable, ChoiceListsHaveTheirEntries) {
    struct Case {
        Param index;
        int count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {kPlugType, 7, "Noise", "Fretless"}, {kPickupType, 3, "None", "Double"},
        {kAmpType, 4, "Dry", "Bandpass"},    {kCabType, 4, "Dry", "StaX"},
        {kFx, 16, "Dry", "MST:Multitap"},    {kAid, 6, "None", "Solo dynamic"},
    };
    int choices = 0;
    // The comparison adds 1 for a Choice parameter and 0 for others. Checking the sum against the
    // number of rows makes a new choice parameter without a row fail.
    for (const ParameterInfo& info : kParameters) choices += info.display == Display::Choice;
    EXPECT_EQ(choices, static_cast<int>(std::size(cases)));
    for (const Case& c : cases) {
        const ParameterInfo& info = kParameters[c.index];
        // ASSERT ends the test here, so the choice fields below are never read from a parameter of
        // another kind.
        ASSERT_EQ(info.display, Display::Choice) << info.name;
        EXPECT_EQ(info.choiceCount, c.count) << info.name;
        EXPECT_STREQ(info.choices[0], c.first);
        EXPECT_STREQ(info.choices[c.count - 1], c.last);
    }
}

TEST(ParameterTable, EveryEntryValueSelectsItsEntryEverywhere) {
    EngineControls controls;
    // The same p indexes both kParameters and paramValues, so the table must stay in Param order.
    for (int p = 0; p < kParameterCount; ++p) {
        const ParameterInfo& info = kParameters[p];
        if (info.display != Display::Choice) continue;
        for (int entry = 0; entry < info.choiceCount; ++entry) {
            const float value = choiceValue(entry, info.choiceCount);
            controls.paramValues[p] = value;
            EXPECT_EQ(controls.choice(static_cast<Param>(p)), entry) << info.name << " entry " << entry;
            // Must hold the longest entry plus its terminator; "MST:Multitap" takes 13.
            char text[16];
            formatParameterDisplay(p, value, text);
            EXPECT_STREQ(text, info.choices[entry]);
        }
        // Compared exactly, not within a tolerance: with 16 effects, entry 15 must give 1.0f, the
        // top of the parameter range.
        EXPECT_EQ(choiceValue(info.choiceCount - 1, info.choiceCount), 1.0f) << info.name;
    }
}

TEST(ParameterTable, TypedAccessorsReadTheirParameters) {
    EngineControls controls;
    controls.paramValues[kAid] = 0.5f;
    controls.paramValues[kFx] = 1.0f;
    controls.paramValues[kPlugType] = 0.8334f;
    controls.paramValues[kPickupType] = 0.5f;
    // 0.3333 lies just under 1/3, while 0.6667 below lies just over 2/3, so the accessors must
    // cope with rounding in either direction.
    controls.paramValues[kAmpType] = 0.3333f;
    controls.paramValues[kCabType] = 0.6667f;
    controls.paramValues[kFxPar1] = 0.75f;  // trunc(0.75 × 3.99) = 2
    controls.paramValues[kTiming] = 1.0f;
    EXPECT_EQ(controls.playMode(), kModePowerChords);
    EXPECT_EQ(controls.effect(), kFxMstMultitap);
    EXPECT_EQ(controls.plugType(), kPlugEbass);
    EXPECT_EQ(controls.pickupType(), kPickupSingle);
    EXPECT_EQ(controls.ampType(), kAmpValvue);
    EXPECT_EQ(controls.cabType(), kCabCombo);
    EXPECT_EQ(controls.beatChoice(), 2);
    EXPECT_EQ(controls.strumSteps(), 10);
    EXPECT_EQ(controls.glideChoice(), 6);
    // Written straight into the array, past any limiting a setter does, so playMode() itself must
    // hold the index to the last of the six entries.
    controls.paramValues[kAid] = 2.0f;  // outside 0..1: still inside the list
    EXPECT_EQ(controls.playMode(), kModeSoloDynamic);
}

}  // namespace
