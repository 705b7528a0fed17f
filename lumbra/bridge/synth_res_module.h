// The bridge editor's pictures: four image lists read from the bitmaps
// embedded in the library. One module serves every editor of the library; the
// first editor form makes it and it lives until the library is unloaded.
// Made once for the whole library, on whichever user-interface thread asks
// first (under a lock: editors may open on several); read only from then on.
#pragma once

#include "lumbra/components/dibmp_list.h"
#include "platform/ui_scale.h"

namespace lumbra {

// One module for each size the strip is shown at (100, 150, 200 %), made when
// the first form of that size opens.
class TSynthResModule {
public:
    explicit TSynthResModule(platform::UiScale scale = {});
    TSynthResModule(const TSynthResModule&) = delete;
    TSynthResModule& operator=(const TSynthResModule&) = delete;

    TDIBmpList Digits11IL;  // the wheel's digits: 12 glyphs of 7 × 11
    TDIBmpList BtnIL;       // ShowBtn up and down: 2 glyphs of 63 × 63
    TDIBmpList BackIL;      // the strip's background: 274 × 82
    TDIBmpList LogoIL;      // LogoBtn up and down: 2 glyphs of 48 × 20

    platform::UiScale Scale() const { return scale; }

    // The library's module (of a size), made on the first call.
    static TSynthResModule& Shared(platform::UiScale scale = {});
    // The library's module at 100 %, or none before the first form.
    static TSynthResModule* Existing();
    // How many modules this library has made so far (one, once any form was made).
    static int Made();

private:
    platform::UiScale scale;
};

}  // namespace lumbra
