// The editor's pictures at 150 and 200 %, unpacked as an editor at that size loads them:
// each the size of its control's scaled box, frames as the controls cut them, the colour
// key where controls draw transparently, resting frames that match the face beneath them
// and a font of whole cells that the displays can step through.
#include "platform/packed_picture.h"
#include "platform/ui_scale.h"
#include "zorvek/editor/guitar_layout.h"
#include "zorvek/resources/editor_pictures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::PixelSurface;
using platform::Rect;
using platform::UiScale;
namespace layout = zorvek::layout;

// Compared with whole 32-bit pixels, so the key is only found where a pixel's top byte is zero;
// EveryPictureHasItsScaledSize checks that it is.
constexpr std::uint32_t kKey = 0xFF00FF;  // magenta

// The test parameter is the editor's size in percent. Tests take pictures by number through
// picture(), which loads each one on first use, and compare regions of them through block().
class ScaledPictures : public testing::TestWithParam<int> {
protected:
    UiScale scale() const { return UiScale::fromPercent(GetParam()); }
    // Throws when the set has no such number, which ends the test as a failure. The reference
    // stays good while further pictures are loaded, because a std::map does not move its elements;
    // tests rely on this when they hold the strings and the face together.
    const PixelSurface& picture(int number) {
        auto found = loaded.find(number);
        if (found != loaded.end()) return found->second;
        const platform::EmbeddedPicture* p = zorvek::editorPictures(scale()).picture(number);
        if (!p) throw std::runtime_error("missing picture " + std::to_string(number));
        return loaded.emplace(number, platform::loadEmbeddedPicture(*p)).first->second;
    }
    // Copies the area row by row, right and bottom edges excluded, so pixel (x, y) of the area is
    // at y * width + x. The area is not clipped here and has to lie inside the picture.
    std::vector<std::uint32_t> block(int number, const Rect& area) {
        const PixelSurface& p = picture(number);
        std::vector<std::uint32_t> out;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) out.push_back(p.pixel(x, y));
        return out;
    }

    // Pictures unpacked so far, by number. Each test gets its own fixture, so nothing carries over
    // from one test or scale to the next.
    std::map<int, PixelSurface> loaded;
};

TEST_P(ScaledPictures, EveryPictureHasItsScaledSize) {
    const UiScale s = scale();
    const Rect about = s(layout::kAboutOpenBounds);
    const Rect pickup = s(Rect::sized(167, 77, 23, 112));
    const Rect strings = s(Rect::sized(167, 94, 213, 74));
    struct Size {
        int number, width, height;
    };
    // Frames and font cells are scaled first and multiplied afterwards, so that each stays a whole
    // number of pixels. At 150 %, two frames of s(5) have an even height, while 10 scaled in one
    // go would be 15, which cannot be halved. Controls with a fixed place take their size from the
    // scaled box, so any rounding that depends on the position is included.
    const Size sizes[] = {{128, s(396), s(530)},
                          {129, s(8) * 16, s(8) * 6},
                          {130, about.width(), about.height()},
                          {131, s(72), s(10)},
                          {132, s(10), 2 * s(10)},
                          {133, s(10), 2 * s(10)},
                          {134, s(10), 2 * s(10)},
                          {135, s(10), 2 * s(10)},
                          {136, s(5), 2 * s(5)},
                          {137, s(5), 2 * s(5)},
                          {138, pickup.width(), pickup.height()},
                          {139, strings.width(), strings.height()},
                          {140, s(Rect{279, 490, 294, 504}).width(), 2 * s(Rect{279, 490, 294, 504}).height()},
                          {141, s(Rect{279, 504, 294, 518}).width(), 2 * s(Rect{279, 504, 294, 518}).height()},
                          {142, s(Rect{280, 7, 295, 21}).width(), 2 * s(Rect{280, 7, 295, 21}).height()},
                          {143, s(Rect{280, 21, 295, 35}).width(), 2 * s(Rect{280, 21, 295, 35}).height()},
                          {144, s(Rect{361, 14, 379, 32}).width(), 2 * s(Rect{361, 14, 379, 32}).height()}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.number);
        const platform::EmbeddedPicture* embedded = zorvek::editorPictures(s).picture(size.number);
        ASSERT_NE(embedded, nullptr);
        EXPECT_EQ(embedded->pixels, nullptr) << "kept packed until an editor loads it";
        const PixelSurface& p = picture(size.number);
        EXPECT_EQ(p.width(), size.width);
        EXPECT_EQ(p.height(), size.height);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) ASSERT_EQ(p.pixel(x, y) >> 24, 0u) << "pixels are 0x00RRGGBB";
    }
    // The numbers just outside 128 to 144 give null and not a neighbouring picture.
    EXPECT_EQ(zorvek::editorPictures(s).picture(127), nullptr);
    EXPECT_EQ(zorvek::editorPictures(s).picture(145), nullptr);
}

TEST_P(ScaledPictures, TwoFrameStripsHaveDistinctFrames) {
    for (int number : {132, 133, 134, 135, 136, 137, 140, 141, 142, 143, 144}) {
        SCOPED_TRACE(number);
        const PixelSurface& p = picture(number);
        // An odd height would leave a row over and cut the second frame in the wrong place.
        ASSERT_EQ(p.height() % 2, 0);
        const int h = p.height() / 2;
        EXPECT_NE(block(number, {0, 0, p.width(), h}), block(number, {0, h, p.width(), 2 * h}));
    }
}

TEST_P(ScaledPictures, ColourKeyOnlyWhereControlsDrawTransparently) {
    for (int number : {136, 137}) {
        SCOPED_TRACE(number);
        const PixelSurface& dot = picture(number);
        const int n = dot.width();
        // A dot's frame is as high as it is wide, so the second starts at row n. At 200 %, n is
        // 10: the frames start at rows 0 and 10 and their centres are at rows 5 and 15.
        for (int top : {0, n}) {
            EXPECT_EQ(dot.pixel(0, top), kKey);
            EXPECT_EQ(dot.pixel(n - 1, top + n - 1), kKey);
            EXPECT_NE(dot.pixel(n / 2, top + n / 2), kKey);
        }
    }
    const PixelSurface& pickup = picture(138);
    EXPECT_EQ(pickup.pixel(0, 0), kKey);
    EXPECT_EQ(pickup.pixel(pickup.width() - 1, pickup.height() - 1), kKey);
    // Walks down the middle column over the scaled rows 20 to 91, which at 150 % are rows 30 to
    // 137 of the picture.
    for (int y = scale()(20); y < scale()(92); ++y) EXPECT_NE(pickup.pixel(pickup.width() / 2, y), kKey) << y;

    // The strings: rows of wire across the whole width, as many as the wires are thick.
    const PixelSurface& strings = picture(139);
    int wireRows = 0;
    for (int y = 0; y < strings.height(); ++y) {
        int opaque = 0;
        for (int x = 0; x < strings.width(); ++x) opaque += strings.pixel(x, y) != kKey;
        EXPECT_TRUE(opaque == 0 || opaque == strings.width()) << "row " << y;
        wireRows += opaque != 0;
    }
    int expected = 0;
    // First rows of the six wires on the face at 100 %, not within the strings picture, whose top
    // is at row 94.
    const int rows[] = {99, 112, 126, 139, 152, 165};
    const int thickness[] = {3, 3, 2, 2, 1, 1};
    // Both edges of a wire are scaled and then subtracted, since scaling the thickness alone could
    // round differently: at 150 %, the wire at 152 runs from 228 to 229.5. At 200 % nothing rounds
    // and the sum is 24. Only the total is compared here; where the wires lie is checked against
    // the face in RestingFramesMatchTheFaceBeneathThem.
    for (int i = 0; i < 6; ++i) expected += scale()(rows[i] + thickness[i]) - scale()(rows[i]);
    EXPECT_EQ(wireRows, expected);

    for (int number = 128; number <= 144; ++number) {
        // These four have key pixels and were checked above.
        if (number >= 136 && number <= 139) continue;
        const PixelSurface& p = picture(number);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) ASSERT_NE(p.pixel(x, y), kKey) << "picture " << number;
    }
}

// Cut from the face at the scaled boxes that the editor draws them in.
TEST_P(ScaledPictures, RestingFramesMatchTheFaceBeneathThem) {
    const UiScale s = scale();
    struct Place {
        int number;
        Rect box;  // at 100 %
    };
    std::vector<Place> places{{140, {279, 490, 294, 504}},
                              {141, {279, 504, 294, 518}},
                              {142, {280, 7, 295, 21}},
                              {143, {280, 21, 295, 35}},
                              {144, {361, 14, 379, 32}}};
    // One LED picture serves all rows of its list, so the face has to look the same under each of
    // them. Boxes are put together at 100 % and scaled as a whole further down, which gives every
    // row its own rounding.
    for (const layout::ChoiceList& list : layout::kLists)
        for (int k = 0; k < list.count; ++k)
            places.push_back({list.ledPicture, Rect::sized(list.ledLeft, list.top + layout::kListPitch * k,
                                                            layout::kLedSize, layout::kLedSize)});
    for (const Place& place : places) {
        SCOPED_TRACE(testing::Message() << place.number << " at " << place.box.left << ", " << place.box.top);
        const Rect at = s(place.box);
        const PixelSurface& p = picture(place.number);
        // The sizes have to agree first, or the two blocks would differ for a reason that says
        // nothing about their pixels.
        ASSERT_EQ(p.width(), at.width());
        ASSERT_EQ(p.height() / 2, at.height());
        // Only the upper frame is the resting one; the lower frame is left out.
        EXPECT_EQ(block(place.number, {0, 0, p.width(), p.height() / 2}), block(128, at));
    }
    const PixelSurface& strings = picture(139);
    const PixelSurface& face = picture(128);
    for (int y = 0; y < strings.height(); ++y)
        for (int x = 0; x < strings.width(); ++x) {
            // Key pixels are not drawn, so they need not match the face.
            if (strings.pixel(x, y) == kKey) continue;
            // The picture's top left pixel belongs at the scaled (167, 94) of the face, which at
            // 200 % is (334, 188).
            ASSERT_EQ(strings.pixel(x, y), face.pixel(s(167) + x, s(94) + y)) << x << ", " << y;
        }
}

// Cells of the scaled size; every printable character its own glyph, and none reaching
// the columns that the next character, a scaled advance on, covers.
TEST_P(ScaledPictures, FontCellsStepAsTheDisplaysStep) {
    const int cell = scale()(8);
    const int advance = scale()(7);
    // Cells run sixteen to a row from code 32. 'A' is 65, so it is in column 1 of row 2, which at
    // 200 % starts at (16, 32).
    auto glyph = [&](int code) {
        const int left = (code - 32) % 16 * cell, top = (code - 32) / 16 * cell;
        return block(129, {left, top, left + cell, top + cell});
    };
    const std::vector<std::uint32_t> space = glyph(' ');
    std::set<std::vector<std::uint32_t>> glyphs;
    // Stops at 126, the last printable code. The space is the blank cell that the others are
    // compared with.
    for (int code = 33; code < 127; ++code) {
        SCOPED_TRACE(code);
        const std::vector<std::uint32_t> c = glyph(code);
        EXPECT_NE(c, space);
        EXPECT_TRUE(glyphs.insert(c).second) << "two characters look the same";
        // At 200 % a cell is 16 wide and the advance 14, so columns 14 and 15 must look as they do
        // in the space; otherwise the next character would cut off part of the glyph.
        for (int y = 0; y < cell; ++y)
            for (int x = advance; x < cell; ++x) EXPECT_EQ(c[y * cell + x], space[y * cell + x]);
    }
}

// Runs each test above once per scale, with the percentage as the end of its name.
INSTANTIATE_TEST_SUITE_P(AtEachLargerScale, ScaledPictures, testing::Values(150, 200),
                         [](const testing::TestParamInfo<int>& scale) { return std::to_string(scale.param); });

// The packing keeps every pixel: rows of gradients, noise and hard edges come back as they were.
TEST(PackedPictures, RowsFilterAndUnfilterToThePixelsTheyCameFrom) {
    // Green and blue pass 255 and wrap, which gives jumps both ways between neighbours; red climbs
    // evenly by 40 a column.
    std::vector<platform::Pixel> pixels;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            pixels.push_back(((x * 40u) & 0xFF) << 16 | ((y * 90u + x * 13u) & 0xFF) << 8 | ((x * y * 77u) & 0xFF));
    // White directly followed by black in the first row, the largest step a channel can take.
    pixels[3] = 0xFFFFFF;
    pixels[4] = 0x000000;
    const std::vector<unsigned char> rows = platform::filterRows(pixels.data(), 7, 5);
    // Three bytes a pixel: the empty top byte is not kept.
    ASSERT_EQ(rows.size(), 7u * 5u * 3u);
    EXPECT_EQ(rows[0], 0x00);  // the first pixel of a row is its difference from black
    EXPECT_EQ(rows[3], 40);    // the second's red is 40 more than the first's
    // Sized beforehand, because unfilterRows writes through a bare pointer and cannot make it
    // grow.
    std::vector<platform::Pixel> back(pixels.size());
    platform::unfilterRows(rows.data(), 7, 5, back.data());
    EXPECT_EQ(back, pixels);
}

TEST(PackedPictures, DamagedPackedBytesGiveAnEmptyPicture) {
    const unsigned char garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
    platform::EmbeddedPicture broken{200, 4, 4, nullptr, garbage, sizeof garbage};
    EXPECT_TRUE(platform::loadEmbeddedPicture(broken).isEmpty());
    // A real picture told to be larger than it is: refused, not read past its end.
    const platform::EmbeddedPicture* dot = zorvek::editorPictures(platform::kScale200).picture(136);
    ASSERT_NE(dot, nullptr);
    // A copy with twice the height but the same packed bytes, which then hold too few rows.
    platform::EmbeddedPicture tooLarge = *dot;
    tooLarge.height *= 2;
    EXPECT_TRUE(platform::loadEmbeddedPicture(tooLarge).isEmpty());
    // The same bytes load with their true height, so it was the height that caused the refusal.
    EXPECT_FALSE(platform::loadEmbeddedPicture(*dot).isEmpty());
}

}  // namespace
