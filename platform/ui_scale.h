// The sizes an editor is shown at: 100, 150 and 200 %. The artwork is drawn
// at each of them at build time and the editors lay their widgets out with
// the same arithmetic, so a picture cut from the face at a scaled box meets
// the face around it without a seam. Plain values; any thread.
#pragma once

#include <array>

#include "platform/geometry.h"

namespace platform {

class UiScale {
public:
    constexpr UiScale() = default;
    static constexpr UiScale fromPercent(int percent) { return UiScale(percent / 50); }

    // The factor in halves: 2, 3 or 4.
    constexpr int halves() const { return halves_; }
    constexpr int percent() const { return halves_ * 50; }
    constexpr double factor() const { return halves_ / 2.0; }
    constexpr bool isOne() const { return halves_ == 2; }

    // A coordinate or length in pixels at this scale: v × factor rounded down. Boxes
    // scale by their edges, so neighbours that share an edge at 100 % still do.
    constexpr int operator()(int v) const {
        const int twice = v * halves_;
        return twice >= 0 ? twice / 2 : -((-twice + 1) / 2);
    }
    constexpr Rect operator()(const Rect& r) const {
        return {(*this)(r.left), (*this)(r.top), (*this)(r.right), (*this)(r.bottom)};
    }
    constexpr Point operator()(Point p) const { return {(*this)(p.x), (*this)(p.y)}; }
    // A pixel at this scale back in pixels at 100 % (rounded down): where a click lands.
    constexpr int unscaled(int v) const {
        const int twice = v * 2;
        return twice >= 0 ? twice / halves_ : -((-twice + halves_ - 1) / halves_);
    }

    friend constexpr bool operator==(UiScale a, UiScale b) { return a.halves_ == b.halves_; }
    friend constexpr bool operator!=(UiScale a, UiScale b) { return a.halves_ != b.halves_; }

private:
    constexpr explicit UiScale(int halves) : halves_(halves < 2 ? 2 : (halves > 4 ? 4 : halves)) {}
    int halves_ = 2;
};

constexpr UiScale kScale100 = UiScale::fromPercent(100);
constexpr UiScale kScale150 = UiScale::fromPercent(150);
constexpr UiScale kScale200 = UiScale::fromPercent(200);
constexpr std::array<UiScale, 3> kUiScales{kScale100, kScale150, kScale200};

static_assert(kScale150(7) == 10 && kScale150(-3) == -5 && kScale200(7) == 14 && kScale100(7) == 7);
static_assert(kScale150.unscaled(10) == 6 && kScale150.unscaled(11) == 7 && kScale200.unscaled(15) == 7);

}  // namespace platform
