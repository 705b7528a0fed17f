// An image list: owns one glyph strip that forms and controls share, and
// keeps the size of one glyph. User-interface thread; controls that use the
// list must not outlive it.
#pragma once

#include <cstdint>

#include "dibmp.h"

namespace lumbra {

class TDIBmpList {
public:
    TDIBmpList();
    TDIBmpList(const TDIBmpList&) = delete;
    TDIBmpList& operator=(const TDIBmpList&) = delete;

    const TDIBmp& Glyph() const { return glyph; }
    // The strip for changing in place; the default size follows every change.
    TDIBmp& EditGlyph() { return glyph; }
    // Copies the given strip into the owned one.
    void SetGlyph(const TDIBmp& source) { glyph.Assign(source); }

    int32_t DefaultWidth = 0;
    int32_t DefaultHeight = 0;

private:
    void GlyphChanged();
    TDIBmp glyph;
};

}  // namespace lumbra
