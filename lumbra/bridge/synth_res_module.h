// The bridge editor's pictures: four image lists read from the bitmaps
// embedded in the library. One module serves every editor of the library; the
// first editor form makes it and it lives until the library is unloaded.
// Made once for the whole library, on whichever user-interface thread asks
// first (under a lock: editors may open on several); read only from then on.
#pragma once

#include "lumbra/components/dibmp_list.h"

namespace lumbra {

class TSynthResModule {
public:
    TSynthResModule();
    TSynthResModule(const TSynthResModule&) = delete;
    TSynthResModule& operator=(const TSynthResModule&) = delete;

    TDIBmpList Digits11IL;  // the wheel's digits: 12 glyphs of 7 × 11
    TDIBmpList BtnIL;       // ShowBtn up and down: 2 glyphs of 63 × 63
    TDIBmpList BackIL;      // the strip's background: 274 × 82
    TDIBmpList LogoIL;      // LogoBtn up and down: 2 glyphs of 48 × 20

    // The library's module, made on the first call.
    static TSynthResModule& Shared();
    // The library's module, or none before the first form.
    static TSynthResModule* Existing();
    // How many modules this library has made so far (one, once any form was made).
    static int Made();
};

}  // namespace lumbra
