// The bridge editor's embedded pictures read as image lists, and a strip laid
// out as the editor lays it out, painted headless.
#include <gtest/gtest.h>

#include "component_rig.h"
#include "lumbra/components/digit_wheel.h"
#include "lumbra/components/quick_button.h"
#include "lumbra/components/wallpaper_panel.h"
#include "lumbra/resources/pictures.h"

namespace {

using namespace lumbra;
using component_rig::ComponentRig;

// Returns void because ASSERT_NE can only leave a void function. A missing picture ends this
// helper alone, and the calling test goes on with an empty list.
void loadList(TDIBmpList& list, const ImageListPicture& picture) {
    const platform::EmbeddedData* data = pictureResources().data(picture.name);
    ASSERT_NE(data, nullptr) << picture.name;
    TDIBmp strip;
    strip.LoadFromBitmapFile(data->bytes, data->size);
    // The count has to be on the strip before SetGlyph, since the list takes its default width
    // from the strip's width divided by that count.
    strip.SetILCount(picture.glyphCount);
    list.SetGlyph(strip);
}

TEST(BridgePictures, EveryImageListLoadsWithItsGlyphSize) {
    for (const ImageListPicture& picture : kImageListPictures) {
        TDIBmpList list;
        loadList(list, picture);
        EXPECT_EQ(list.Glyph().Width(), picture.stripWidth()) << picture.name;
        EXPECT_EQ(list.Glyph().GlyphCount(), picture.glyphCount) << picture.name;
        EXPECT_EQ(list.DefaultWidth, picture.glyphWidth) << picture.name;
        EXPECT_EQ(list.DefaultHeight, picture.glyphHeight) << picture.name;
        EXPECT_EQ(list.Glyph().BitCount(), 24) << picture.name;
        // what is saved reads back the same
        const std::vector<uint8_t> saved = list.Glyph().SaveToBitmapFile();
        TDIB again;
        again.LoadFromBitmapFile(saved.data(), saved.size());
        for (int32_t x = 0; x < picture.stripWidth(); x += 5)
            EXPECT_EQ(again.Pixels(x, picture.glyphHeight / 2), list.Glyph().Pixels(x, picture.glyphHeight / 2));
    }
}

class BridgeStrip : public ComponentRig {};

TEST_F(BridgeStrip, BackgroundButtonWheelAndLogoPaint) {
    // The lists are declared before the controls, so they are destroyed after them and the
    // pointers handed to the controls stay valid for as long as those live.
    TDIBmpList back, button, logoList, digitList;
    loadList(back, kBackPicture);
    loadList(button, kButtonPicture);
    loadList(logoList, kLogoPicture);
    loadList(digitList, kDigits11Picture);

    controls::Form& f = openForm(274, 82);
    TWPControl panel;
    panel.setParent(&f);
    panel.setBounds(0, 0, 274, 82);
    panel.SetWallPaper(back.Glyph());
    TQuickBtn show;
    show.setParent(&panel);
    show.setBounds(201, 9, 63, 63);
    show.SetOptions(btnOptions({tbHasDownGlyph}));
    show.SetFXType(FX_Blend);
    show.SetBmpList(&button);
    TDigiWheel wheel;
    wheel.setParent(&panel);
    wheel.setBounds(162, 61, 25, 16);
    wheel.SetOptions(wheelOptions({wwAutoSize, wwIncMode}));
    wheel.SetMin(-64);
    wheel.SetMax(64);
    wheel.SetValue(-8);
    wheel.BmpList = &digitList;
    TQuickBtn logo;
    logo.setParent(&panel);
    logo.setBounds(134, 17, 48, 20);
    logo.setEnabled(false);
    logo.SetOptions(btnOptions({tbHasDownGlyph, tbHiddenAnim}));
    logo.SetFXType(FX_Blend);
    logo.SetBmpList(&logoList);
    // The controls joined the form after the idle inside openForm, so another idle runs before any
    // pixel is read.
    f.idle();

    const TDIBmp& backStrip = back.Glyph();
    EXPECT_EQ(window().shownPixel(5, 5), backStrip.Image().Rgb(5, 5) & 0xFFFFFF);
    // The panel sits at (0, 0), so its children's bounds are window coordinates too: pixel (31,
    // 31) of the button strip is expected at (232, 40).
    EXPECT_EQ(window().shownPixel(201 + 31, 9 + 31), button.Glyph().Image().Rgb(31, 31) & 0xFFFFFF);
    EXPECT_EQ(window().shownPixel(134 + 10, 17 + 10), logoList.Glyph().Image().Rgb(10, 10) & 0xFFFFFF);
    const TColorShade shade = makeColorShade(digitList.Glyph().Pixels(0, 0));
    // The wheel's top left corner must show the dark shade made from the strip's first pixel, not
    // that pixel's own colour.
    EXPECT_EQ(window().shownPixel(162, 61), controls::colorToPixel(shade.Dark));
    // The form belongs to the fixture and outlives these locals, so each control leaves its parent
    // before it is destroyed, the panel last.
    logo.setParent(nullptr);
    wheel.setParent(nullptr);
    show.setParent(nullptr);
    panel.setParent(nullptr);
}

}  // namespace
