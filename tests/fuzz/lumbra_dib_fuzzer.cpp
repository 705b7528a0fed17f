// Bitmap reading with arbitrary bytes, as a packed DIB and as a .bmp file:
// nothing is read past the data or written past the pixel rows, a bitmap
// that loads draws, converts and saves, and what it saves reads back the same.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "lumbra/components/dibmp.h"

namespace {

void exercise(lumbra::TDIBmp& dib) {
    std::vector<uint32_t> target(16 * 16);
    const lumbra::PixelView view{target.data(), 16, 16, 16};
    dib.SetILCount(12);
    dib.DrawNumber(view, -3, 2, 3, -8);
    dib.DrawGlyph(view, 5, -4, 2);
    dib.StretchDraw(view, lumbra::Rect{1, 1, 15, 15});
    for (int32_t y = -1; y <= dib.Height(); y += dib.Height() > 64 ? dib.Height() / 8 + 1 : 1)
        for (int32_t x = -1; x <= dib.Width(); x += dib.Width() > 64 ? dib.Width() / 8 + 1 : 1)
            if (dib.Pixels(x, y) == controls::clNone && x >= 0 && y >= 0 && x < dib.Width() && y < dib.Height())
                std::abort();
    const std::vector<uint8_t> saved = dib.SaveToPackedDIB();
    lumbra::TDIB reread;
    reread.LoadFromPackedDIB(saved.data(), saved.size());  // must not throw
    if (reread.Width() != dib.Width() || reread.Height() != dib.Height() || reread.BitCount() != dib.BitCount())
        std::abort();
    for (int32_t y = 0; y < dib.Height(); y += dib.Height() / 4 + 1)
        for (int32_t x = 0; x < dib.Width(); x += dib.Width() / 4 + 1)
            if (reread.Pixels(x, y) != dib.Pixels(x, y)) std::abort();
    if (int64_t{dib.Width()} * dib.Height() <= 4096) dib.SetBitCount(24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // an exactly sized copy, so that any overread is caught
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size - 1 ? size - 1 : 1]);
    std::memcpy(bytes.get(), data + 1, size - 1);
    lumbra::TDIBmp dib;
    try {
        if (data[0] & 1)
            dib.LoadFromBitmapFile(bytes.get(), size - 1);
        else
            dib.LoadFromPackedDIB(bytes.get(), size - 1);
    } catch (const lumbra::DIBError&) {
        return 0;
    }
    exercise(dib);
    return 0;
}
