// The 24-bit bitmap that controls compose their pictures in before copying
// them out. One bitmap serves the whole process and grows to the largest
// size asked for; a request made while it is lent out gets a temporary one
// of its own. User-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "dib.h"

namespace lumbra {

class TScratchBitmap {
public:
    // Lends a bitmap of at least width × height (both at least 1).
    TScratchBitmap(int32_t width, int32_t height);
    ~TScratchBitmap();
    TScratchBitmap(const TScratchBitmap&) = delete;
    TScratchBitmap& operator=(const TScratchBitmap&) = delete;

    // The asked-for area at the bitmap's top-left.
    const PixelView& View() const { return view; }
    TDIB& Bitmap() { return *bitmap; }
    bool IsShared() const { return !temporary; }

    // The shared bitmap's current size (0 × 0 before first use), for tests.
    static int32_t SharedWidth();
    static int32_t SharedHeight();

private:
    std::unique_ptr<TDIB> temporary;
    TDIB* bitmap;
    PixelView view;
};

}  // namespace lumbra
