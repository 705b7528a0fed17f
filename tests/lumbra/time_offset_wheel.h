// The settings of the bridge editor's time-offset wheel (TimeOfsSelect), for
// tests of the wheel on its own: the same place on the strip, drag speed,
// limits, reset and null values and hot sides as the editor gives it.
#pragma once

#include "lumbra/components/digit_wheel.h"

namespace time_offset_wheel {

// The wheel's place on the 274 × 82 strip.
constexpr lumbra::Rect kBounds = lumbra::Rect::sized(162, 61, 25, 16);

inline void giveTimeOffsetSettings(lumbra::TDigiWheel& wheel) {
    wheel.setBounds(kBounds);
    wheel.SetOptions(lumbra::wheelOptions({lumbra::wwAutoSize, lumbra::wwIncMode}));
    wheel.MoveSpeed = 2;
    wheel.SetSlowMotionDiv(8);
    wheel.SetMin(-64);
    wheel.SetMax(64);
    wheel.SetValue(-8);
    wheel.DefaultValue = -8;
    wheel.NullValue = -100;
    wheel.HotSideX = 4;
    wheel.HotSideY = 5;
}

}  // namespace time_offset_wheel
