// The state-variable filters' tuning at other rates: a run of settings looked
// up at once is what looking them up one by one gives, at every rate, over
// the whole range and beyond it, in the guitar block's rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/fp_environment.h"
#include "zorvek/engine/rate_scaling.h"
#include "zorvek/engine/svf_tuning.h"

namespace {

using namespace zorvek;

TEST(SvfTuning, ARunOfSettingsIsWhatOneByOneGives) {
    const platform::TruncatingBlockScope block;
    struct Filter {
        float damping, highest;
    };
    const Filter filters[] = {{kTalkboxDamping, 2.0f * std::sin(kSvfLimitDamping005)},
                              {0.7f, 2.0f * std::sin(kSvfLimitDamping07)},
                              {0.5f, kHarmonicCap}};
    for (float rate : {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f})
        for (const Filter& filter : filters) {
            SvfTuning tuning;
            tuning.setRateScale(44100.0f / rate, filter.damping, filter.highest);
            // below 0, the range, the top, past it; odd lengths leave a remainder
            std::vector<float> f;
            for (int i = -20; i <= 1300; ++i) f.push_back(filter.highest * static_cast<float>(i) / 1200.0f);
            f.push_back(filter.highest);
            const int count = static_cast<int>(f.size());
            std::vector<float> frequency(f.size()), damping(f.size());
            tuning.atMany(f.data(), frequency.data(), damping.data(), count);
            for (int i = 0; i < count; ++i) {
                const SvfTuning::Setting one = tuning.at(f[i]);
                ASSERT_EQ(frequency[i], one.frequency) << rate << " Hz, f " << f[i];
                ASSERT_EQ(damping[i], one.damping) << rate << " Hz, f " << f[i];
            }
            // in place, as the talkbox and the leslie call it
            std::vector<float> same = f;
            tuning.atMany(same.data(), same.data(), damping.data(), count);
            EXPECT_EQ(same, frequency) << rate;
        }
}

}  // namespace
