// A base colour with a darker and a lighter shade, for frames and embossed
// text. Plain values, either thread.
#pragma once

#include <cstdint>

#include "platform/controls/color.h"

namespace lumbra {

struct TColorShade {
    // The strength every control of the bridge uses.
    static constexpr int32_t kStrength = 86;

    controls::Color Base = 0;
    controls::Color Dark = 0;
    controls::Color Light = 0;
    int32_t Factor = 0;
};

// Shades `base` by round(luma × strength / 256) toward black and white.
TColorShade makeColorShade(controls::Color base, int32_t strength = TColorShade::kStrength);

}  // namespace lumbra
