/*
 * Recomputes the default glyph size when the strip reports a change, unless it is empty.
 */
#include "lumbra/components/dibmp_list.h"

namespace lumbra {

TDIBmpList::TDIBmpList() {
    glyph.OnChange = [this] { GlyphChanged(); };
}

void TDIBmpList::GlyphChanged() {
    if (glyph.Empty()) return;
    DefaultWidth = glyph.GlyphWidth();
    DefaultHeight = glyph.Height();
}

}  // namespace lumbra
