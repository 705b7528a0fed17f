/*
 * Pixel loops that mix, brighten or draw pictures straight into the caller's view, keeping nothing
 * between calls. The two routines on plain views look channel results up in a table built before
 * the loop. The two that draw a bitmap return at once for a wrong depth, then let Place give the
 * target rectangle and the offsets that turn target into source coordinates.
 */
#include "lumbra/components/pixel_blend.h"

#include <algorithm>
#include <cmath>

namespace lumbra {

void crossFade(const PixelView& target, const ConstPixelView& full, const ConstPixelView& zero, int32_t level) {
    level = std::clamp(level, 0, 256);
    const int32_t width = std::min({target.width, full.width, zero.width});
    const int32_t height = std::min({target.height, full.height, zero.height});
    if (target.empty() || full.empty() || zero.empty()) return;
    // step[a - b + 255] = sign(a - b) * (level * |a - b|) div 256
    int32_t step[511];
    // Dividing the magnitude and then applying the sign rounds toward zero both ways: level 128
    // and difference -3 give -(384 / 256) = -1.
    for (int32_t d = -255; d <= 255; ++d) step[d + 255] = (d < 0 ? -1 : 1) * (level * std::abs(d) / 256);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* a = full.row(y);
        const uint32_t* b = zero.row(y);
        uint32_t* out = target.row(y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t mixed = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int32_t ca = a[x] >> shift & 0xFF, cb = b[x] >> shift & 0xFF;
                // The sum lies between cb and ca, so it fits its byte: level 64, ca 200, cb 100
                // give 100 + 25 = 125.
                mixed |= static_cast<uint32_t>(cb + step[ca - cb + 255]) << shift;
            }
            out[x] = mixed;
        }
    }
}

void brighten(const PixelView& area, double factor) {
    uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint32_t>(std::min(255L, std::lround(i * factor)));
    for (int32_t y = 0; y < area.height; ++y) {
        uint32_t* row = area.row(y);
        for (int32_t x = 0; x < area.width; ++x) {
            const uint32_t p = row[x];
            // The top byte is kept; only the three colour channels go through the table.
            row[x] = (p & 0xFF000000) | table[p >> 16 & 0xFF] << 16 | table[p >> 8 & 0xFF] << 8 | table[p & 0xFF];
        }
    }
}

void maskedCopy(const PixelView& target, int32_t x, int32_t y, const TDIB& source, Rect sourceRect) {
    if (source.BitCount() != 8) return;
    const TDIB::Placement p = source.Place(target, x, y, sourceRect);
    const TDIBSharedImage& image = source.Image();
    const auto& table = image.ColorTable();
    for (int32_t ty = p.target.top; ty < p.target.bottom; ++ty)
        for (int32_t tx = p.target.left; tx < p.target.right; ++tx) {
            const uint32_t index = image.Index(tx + p.dx, ty + p.dy);
            if (static_cast<int32_t>(index) == source.TransparentIndex) continue;
            // An index past the end of the colour table is drawn black.
            target.row(ty)[tx] = index < table.size() ? table[index] : 0;
        }
}

void alphaBlend(const PixelView& target, int32_t x, int32_t y, const TDIB& source, Rect sourceRect) {
    if (source.BitCount() != 32) return;
    const TDIB::Placement p = source.Place(target, x, y, sourceRect);
    const TDIBSharedImage& image = source.Image();
    for (int32_t ty = p.target.top; ty < p.target.bottom; ++ty) {
        const uint32_t* in = image.Row(ty + p.dy);
        uint32_t* out = target.row(ty);
        for (int32_t tx = p.target.left; tx < p.target.right; ++tx) {
            const uint32_t s = in[tx + p.dx];
            // Alpha 0 keeps the target channel whole (256/256); alpha 255 leaves 1/256, which
            // truncates to 0 even for 255.
            const uint32_t keep = 256 - (s >> 24);
            uint32_t mixed = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t c = (out[tx] >> shift & 0xFF) * keep / 256 + (s >> shift & 0xFF);
                mixed |= std::min<uint32_t>(c, 255) << shift;
            }
            out[tx] = mixed;
        }
    }
}

}  // namespace lumbra
