// The bridge editor's pictures: four glyph strips embedded in the library as
// bitmap files (24 bits per pixel, bottom-up, 40-byte info header), found in
// the resource table by number or by name. Either thread may look them up.
#pragma once

#include "lumbra/bridge/strip_layout.h"
#include "platform/resources.h"
#include "platform/ui_scale.h"

namespace lumbra {

// One image list's picture: a horizontal strip of glyphCount equal glyphs.
struct ImageListPicture {
    int number;
    const char* name;
    int glyphCount;
    int glyphWidth;
    int glyphHeight;

    constexpr int stripWidth() const { return glyphCount * glyphWidth; }
};

// The wheel's digits: blank, 0 to 9, the minus sign.
constexpr ImageListPicture kDigits11Picture{101, "DIGITS11IL", 12, 7, 11};
// The show button: up (dark glass) and down (lit).
constexpr ImageListPicture kButtonPicture{102, "BTNIL", 2, 63, 63};
// The strip's background.
constexpr ImageListPicture kBackPicture{103, "BACKIL", 1, 274, 82};
// The logo: up (at rest) and down (lit, shown while the editor opens).
constexpr ImageListPicture kLogoPicture{104, "LOGOIL", 2, 48, 20};

constexpr ImageListPicture kImageListPictures[] = {kDigits11Picture, kButtonPicture,
                                                   kBackPicture, kLogoPicture};

// The same list drawn at a scale: the button's and the logo's glyphs are the scaled boxes
// they are shown in on the strip, the digits and the background their scaled sizes.
constexpr ImageListPicture atScale(const ImageListPicture& list, platform::UiScale s) {
    if (list.number == kButtonPicture.number)
        return {list.number, list.name, list.glyphCount, s(kShowBtnBounds).width(), s(kShowBtnBounds).height()};
    if (list.number == kLogoPicture.number)
        return {list.number, list.name, list.glyphCount, s(kLogoBtnBounds).width(), s(kLogoBtnBounds).height()};
    return {list.number, list.name, list.glyphCount, s(list.glyphWidth), s(list.glyphHeight)};
}

// Built at compile time by tools/lumbra_art; holds only the data entries above: at 100 %,
// and at the given scale (the same numbers and names, glyphs of the scaled sizes).
const platform::ResourceTable& pictureResources();
const platform::ResourceTable& pictureResources(platform::UiScale scale);

}  // namespace lumbra
