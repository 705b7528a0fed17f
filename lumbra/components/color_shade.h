// A base colour with a darker and a lighter shade, for frames and embossed
// text. Plain values, either thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lumbra/controls/color.h"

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
// In the header: the artwork tool draws with the same shades.
inline TColorShade makeColorShade(controls::Color base, int32_t strength = TColorShade::kStrength) {
    using namespace controls;
    const int32_t r = colorRed(base), g = colorGreen(base), b = colorBlue(base);
    const int32_t luma = (19595 * r + 38470 * g + 7471 * b) / 65536;
    const int32_t d = static_cast<int32_t>(std::lround(luma * strength / 256.0));
    auto shifted = [&](int32_t by) {
        return rgbColor(std::clamp(r + by, 0, 255), std::clamp(g + by, 0, 255), std::clamp(b + by, 0, 255));
    };
    return TColorShade{base, shifted(-d), shifted(d), strength};
}

}  // namespace lumbra
