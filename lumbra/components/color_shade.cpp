/*
 * Moves a colour's three channels down and up by one luma-dependent step, clamped to 0..255, to
 * get its shades.
 */
#include "lumbra/components/color_shade.h"

#include <algorithm>
#include <cmath>

namespace lumbra {

TColorShade makeColorShade(controls::Color base, int32_t strength) {
    using namespace controls;
    const int32_t r = colorRed(base), g = colorGreen(base), b = colorBlue(base);
    const int32_t luma = (19595 * r + 38470 * g + 7471 * b) / 65536;
    // White has luma 255, so strength 86 gives 85.66, rounded to 86.
    const int32_t d = static_cast<int32_t>(std::lround(luma * strength / 256.0));
    auto shifted = [&](int32_t by) {
        return rgbColor(std::clamp(r + by, 0, 255), std::clamp(g + by, 0, 255), std::clamp(b + by, 0, 255));
    };
    return TColorShade{base, shifted(-d), shifted(d), strength};
}

}  // namespace lumbra
