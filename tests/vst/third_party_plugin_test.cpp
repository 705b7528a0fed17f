// Proves the host's declarations against a plug-in built by others.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/testhost/test_host.h"

namespace {

// Loads a real synth binary through the test host, checks what its effect structure says about
// itself, then plays one note and measures the sound.
constexpr const char* kKarsPath = "/usr/lib/vst/Kars-vst.so";

TEST(ThirdPartyPlugin, KarsLoadsNamesItselfAndPlaysANote) {
    // Opening the file is the probe, so a missing plug-in skips the test, while one that is
    // present but won't load fails it.
    if (!std::ifstream(kKarsPath).good()) GTEST_SKIP() << "dpf-plugins-vst is not installed";
    testhost::TestHost host(kKarsPath);
    ASSERT_TRUE(host.loaded()) << host.error();
    vst::AEffect* effect = host.instantiate();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, vst::kEffectMagic);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 1);  // Kars is mono
    EXPECT_TRUE(effect->flags & vst::effFlagsIsSynth);
    EXPECT_FALSE(host.dispatchText(vst::effGetEffectName).empty());
    EXPECT_FALSE(host.dispatchText(vst::effGetVendorString).empty());
    EXPECT_EQ(host.dispatch(vst::effGetPlugCategory), vst::kPlugCategSynth);

    host.start(44100.0f, 512);
    host.sendMidi({{0, 0x90, 60, 110}});
    double energy = 0.0;
    // 20 blocks of 512 are 10240 samples, about 0.23 s, so a slow attack still counts.
    for (int block = 0; block < 20; ++block) {
        host.processReplacing(512);
        for (float v : host.channel(0)) energy += static_cast<double>(v) * v;
    }
    EXPECT_GT(energy, 1e-3);
    // A NaN already fails the comparison above; this catches an infinite sum.
    EXPECT_TRUE(std::isfinite(energy));
}

}  // namespace
