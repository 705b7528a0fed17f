/*
 * Lends one process-wide bitmap to one holder at a time, marked by the lent flag, and makes a
 * private one while it is out. The constructor sizes the bitmap and cuts the view to the requested
 * area; the destructor gives the shared one back. A bitmap already large enough is lent without
 * being cleared.
 */
#include "lumbra/components/scratch_bitmap.h"

#include <algorithm>

namespace lumbra {
namespace {

struct SharedScratch {
    TDIB bitmap;
    bool lent = false;
};

SharedScratch& shared() {
    static SharedScratch scratch;
    return scratch;
}

}  // namespace

TScratchBitmap::TScratchBitmap(int32_t width, int32_t height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    SharedScratch& s = shared();
    if (s.lent) {
        temporary = std::make_unique<TDIB>();
        temporary->SetSize(width, height, 24);
        bitmap = temporary.get();
    } else {
        bitmap = &s.bitmap;
        // Neither side shrinks: a 100 × 50 bitmap asked for 60 × 80 becomes 100 × 80.
        if (bitmap->BitCount() != 24 || bitmap->Width() < width || bitmap->Height() < height)
            bitmap->SetSize(std::max(width, bitmap->Width()), std::max(height, bitmap->Height()), 24);
        s.lent = true;
    }
    view = bitmap->Canvas().sub(Rect{0, 0, width, height});
}

TScratchBitmap::~TScratchBitmap() {
    // A temporary holder leaves the flag alone, as it may belong to another holder.
    if (!temporary) shared().lent = false;
}

int32_t TScratchBitmap::SharedWidth() { return shared().bitmap.Width(); }
int32_t TScratchBitmap::SharedHeight() { return shared().bitmap.Height(); }

}  // namespace lumbra
