// The bridge editor's embedded pictures: four bitmap files in the form the
// image lists read, with the glyph counts and sizes the editor expects, and
// glyphs that sit on the strip without seams.
#include "lumbra/components/dibmp_list.h"
#include "lumbra/resources/pictures.h"
#include "platform/ui_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The figures are written out here instead of being read from kImageListPictures, so that a wrong
// constant in the header is noticed. Sizes are in pixels at 100 %, and a strip is its glyphs side
// by side: 12 digits of 7 make 84.
struct ExpectedList {
    const char* name;
    int number;
    int glyphs;
    int glyphWidth;
    int glyphHeight;
};

// In the order of kImageListPictures, since HeaderConstantsMatchTheImageLists pairs the two tables
// by index.
const ExpectedList kExpected[] = {
    {"DIGITS11IL", 101, 12, 7, 11},
    {"BTNIL", 102, 2, 63, 63},
    {"BACKIL", 103, 1, 274, 82},
    {"LOGOIL", 104, 2, 48, 20},
};

// Puts the bytes together lowest first, as bitmap files store them, so the result does not depend
// on the machine's byte order or on alignment.
std::uint32_t read16(const unsigned char* p) { return p[0] | p[1] << 8; }
std::uint32_t read32(const unsigned char* p) { return read16(p) | read16(p + 2) << 16; }

// A decoded 24-bit bitmap file, rows top-down, pixels 0xRRGGBB.
struct Bitmap {
    // A width of 0 marks a picture that could not be decoded. Callers check the width before they
    // use at(), which does not check its coordinates.
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Checks every header field the image lists rely on, then decodes the rows.
Bitmap decode(const platform::EmbeddedData& entry, int width, int height) {
    Bitmap bitmap;
    const unsigned char* file = entry.bytes;
    // Bitmap rows are padded to a multiple of four bytes: 274 pixels take 822 bytes and are stored
    // in 824, while 84 pixels take 252 and need no padding.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    EXPECT_GE(entry.size, 54u);
    // EXPECT only records the failure and goes on, so this return is what keeps the header reads
    // below within the data.
    if (entry.size < 54) return bitmap;
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(read32(file + 2), entry.size);  // file size
    EXPECT_EQ(read32(file + 10), 54u);        // pixels follow the two headers
    EXPECT_EQ(read32(file + 14), 40u);        // BITMAPINFOHEADER
    EXPECT_EQ(static_cast<std::int32_t>(read32(file + 18)), width);
    EXPECT_EQ(static_cast<std::int32_t>(read32(file + 22)), height);  // bottom-up
    EXPECT_EQ(read16(file + 26), 1u);   // planes
    EXPECT_EQ(read16(file + 28), 24u);  // bits per pixel
    EXPECT_EQ(read32(file + 30), 0u);   // uncompressed
    EXPECT_EQ(read32(file + 34), rowBytes * height);
    EXPECT_EQ(read32(file + 46), 0u);   // no colour table
    EXPECT_EQ(entry.size, 54u + rowBytes * height);
    // With any other size the row loop could read past the end. The caller gets an empty bitmap
    // and sees the failure in its width.
    if (entry.size != 54u + rowBytes * height) return bitmap;

    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        // The file stores the bottom row first: for a height of 11, row 0 of the result is the
        // file's row 10.
        const unsigned char* row = file + 54 + (height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + 3 * x;
            // The file holds blue, green, red; the result is 0xRRGGBB, the order rgb() builds.
            bitmap.pixels[static_cast<std::size_t>(y * width + x)] = p[2] << 16 | p[1] << 8 | p[0];
        }
    }
    return bitmap;
}

// The scale only chooses the table; the expected size comes from `list`. For a scaled picture the
// caller must therefore pass a list already put through atScale with the same scale.
Bitmap decodeList(const lumbra::ImageListPicture& list, platform::UiScale scale = {}) {
    const platform::EmbeddedData* entry = lumbra::pictureResources(scale).data(list.number);
    if (!entry) {
        // ASSERT macros need a function that returns void, so the failure is added by hand and an
        // empty bitmap returned.
        ADD_FAILURE() << list.name << " is missing";
        return {};
    }
    return decode(*entry, list.stripWidth(), list.glyphHeight);
}

TEST(LumbraPictures, TableHoldsTheFourImageListsByNumberAndName) {
    const platform::ResourceTable& table = lumbra::pictureResources();
    // Collects the addresses, so two names that lead to the same entry leave fewer than four.
    std::set<const platform::EmbeddedData*> entries;
    for (const ExpectedList& expected : kExpected) {
        SCOPED_TRACE(expected.name);
        const platform::EmbeddedData* byName = table.data(expected.name);
        ASSERT_NE(byName, nullptr);
        // The same address, not just equal content: name and number must find one entry.
        EXPECT_EQ(byName, table.data(expected.number));
        EXPECT_EQ(byName->number, expected.number);
        EXPECT_STREQ(byName->name, expected.name);
        entries.insert(byName);
    }
    EXPECT_EQ(entries.size(), 4u);
    // The numbers just outside 101 to 104, and a name that is not in the table, must find nothing.
    EXPECT_EQ(table.data(100), nullptr);
    EXPECT_EQ(table.data(105), nullptr);
    EXPECT_EQ(table.data("CURSOR"), nullptr);
    EXPECT_EQ(table.picture(101), nullptr);  // bitmap files only, no ready pixels
}

TEST(LumbraPictures, HeaderConstantsMatchTheImageLists) {
    // Stops the test on another count, because the loop below indexes both tables from 0 to 3.
    ASSERT_EQ(sizeof lumbra::kImageListPictures / sizeof lumbra::kImageListPictures[0], 4u);
    for (int i = 0; i < 4; ++i) {
        const lumbra::ImageListPicture& list = lumbra::kImageListPictures[i];
        const ExpectedList& expected = kExpected[i];
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(list.name, expected.name);
        EXPECT_EQ(list.number, expected.number);
        EXPECT_EQ(list.glyphCount, expected.glyphs);
        EXPECT_EQ(list.glyphWidth, expected.glyphWidth);
        EXPECT_EQ(list.glyphHeight, expected.glyphHeight);
    }
}

TEST(LumbraPictures, EachIsA24BitStripOfItsGlyphs) {
    for (const ExpectedList& expected : kExpected) {
        SCOPED_TRACE(expected.name);
        const platform::EmbeddedData* entry = lumbra::pictureResources().data(expected.name);
        ASSERT_NE(entry, nullptr);
        // The size passed in is the one expected here, not the header's, and decode compares it
        // with the file's own. The width check after it fails if decode gave up early.
        const Bitmap bitmap = decode(*entry, expected.glyphs * expected.glyphWidth, expected.glyphHeight);
        EXPECT_EQ(bitmap.width, expected.glyphs * expected.glyphWidth);
    }
}

// Nothing is clamped: each channel has to be within 0 to 255, or it would spill into its
// neighbours.
std::uint32_t rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// Copies one glyph out of the strip row by row, so glyphs can be compared whatever their place in
// it. The index must lie within the strip.
std::vector<std::uint32_t> glyph(const Bitmap& strip, int index, int glyphWidth) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < glyphWidth; ++x) pixels.push_back(strip.at(index * glyphWidth + x, y));
    return pixels;
}

TEST(LumbraPictures, DigitStripIsBlankTenDigitsAndMinus) {
    const Bitmap digits = decodeList(lumbra::kDigits11Picture);
    ASSERT_EQ(digits.width, 84);
    // Glyph 0 is blank, so its corner pixel gives the background that the others are compared
    // with.
    const std::uint32_t background = digits.at(0, 0);
    // Glyph 0 is the blank: nothing but the background the wheel frames itself with.
    for (std::uint32_t p : glyph(digits, 0, 7)) EXPECT_EQ(p, background);
    // The others all carry ink, each its own shape, at full strength in the wheel's font colour.
    std::set<std::vector<std::uint32_t>> shapes;
    for (int index = 1; index < 12; ++index) {
        SCOPED_TRACE(index);
        const std::vector<std::uint32_t> pixels = glyph(digits, index, 7);
        int inked = 0, full = 0;
        // `inked` counts every pixel that is not background, blended edges included; `full` counts
        // only those in the exact font colour.
        for (std::uint32_t p : pixels) {
            inked += p != background;
            full += p == rgb(183, 192, 198);
        }
        EXPECT_GT(full, 3);
        // Would fail if the font colour were the background colour, as such pixels count as full
        // but not as inked.
        EXPECT_GE(inked, full);
        shapes.insert(pixels);
    }
    // The set drops duplicates, so 11 entries mean that the ten digits and the minus all differ.
    EXPECT_EQ(shapes.size(), 11u);
    // The minus sign is one horizontal bar across the middle.
    const std::vector<std::uint32_t> minus = glyph(digits, 11, 7);
    // Of the rows 0 to 10, number 5 is the middle one; it must have ink and the others none.
    for (int y = 0; y < 11; ++y) {
        int inked = 0;
        for (int x = 0; x < 7; ++x) inked += minus[static_cast<std::size_t>(y * 7 + x)] != background;
        EXPECT_EQ(inked > 0, y == 5) << "row " << y;
    }
    // Dark background, light ink: readable in the recess.
    EXPECT_LT((background >> 16) + ((background >> 8) & 0xFF) + (background & 0xFF), 3u * 40);
}

// Where the editor places the two buttons and the wheel on the strip.
struct Place {
    // Only a reference is held, so the picture must outlive the Place; the tests name the header's
    // constants. The position is the glyph's top left corner on the background at 100 %.
    const lumbra::ImageListPicture& list;
    int x, y;
};

TEST(LumbraPictures, ButtonAndLogoGlyphsMeetTheBackgroundWithoutASeam) {
    const Bitmap back = decodeList(lumbra::kBackPicture);
    ASSERT_EQ(back.width, 274);
    // Both boxes lie inside the 274 by 82 background, which at() relies on: the button spans 201
    // to 264 and 9 to 72, the logo 134 to 182 and 17 to 37.
    for (const Place& place : {Place{lumbra::kButtonPicture, 201, 9}, Place{lumbra::kLogoPicture, 134, 17}}) {
        const Bitmap strip = decodeList(place.list);
        ASSERT_EQ(strip.width, place.list.stripWidth());
        const int w = place.list.glyphWidth, h = place.list.glyphHeight;
        for (int index = 0; index < 2; ++index) {
            SCOPED_TRACE(std::string(place.list.name) + " glyph " + std::to_string(index));
            int edgeDifferences = 0, insideDifferences = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The outermost ring of pixels. It has to equal the background under it
                    // exactly, or the glyph's box would show as a frame.
                    const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                    const bool differs = strip.at(index * w + x, y) != back.at(place.x + x, place.y + y);
                    (edge ? edgeDifferences : insideDifferences) += differs;
                }
            EXPECT_EQ(edgeDifferences, 0);
            // At least an eighth of the box must differ, more than 496 pixels for the button and
            // more than 120 for the logo, so a plain copy of the background does not pass.
            EXPECT_GT(insideDifferences, w * h / 8);  // the glyph draws something of its own
        }
        // Down is the lit picture: brighter on the whole than up.
        long upSum = 0, downSum = 0;
        // Adds up the three channels over the whole glyph. Up is glyph 0 and down is glyph 1,
        // which starts w pixels further right; its sum must be more than a quarter higher.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t up = strip.at(x, y), down = strip.at(w + x, y);
                upSum += (up >> 16) + ((up >> 8) & 0xFF) + (up & 0xFF);
                downSum += (down >> 16) + ((down >> 8) & 0xFF) + (down & 0xFF);
            }
        EXPECT_GT(downSum, upSum + upSum / 4) << place.list.name;
    }
}

// The wheel frames itself in the darker shade of the digit background and
// leaves some pixels unpainted; the recess under it has those same colours.
TEST(LumbraPictures, WheelRecessMatchesTheWheelsOwnColours) {
    const Bitmap back = decodeList(lumbra::kBackPicture);
    const Bitmap digits = decodeList(lumbra::kDigits11Picture);
    ASSERT_EQ(back.width, 274);
    ASSERT_EQ(digits.width, 84);
    const std::uint32_t bg = digits.at(0, 0);
    const int r = bg >> 16, g = (bg >> 8) & 0xFF, b = bg & 0xFF;
    // The three weights add up to 65536, so a grey keeps its own value as luma.
    const int luma = (19595 * r + 38470 * g + 7471 * b) / 65536;
    // About a third of the luma, rounded: a luma of 30 gives 30 * 86 / 256 = 10.08, so 10 is taken
    // from each channel and a grey of 30 becomes 20.
    const int shade = static_cast<int>(std::lround(luma * 86 / 256.0));
    const std::uint32_t darker = rgb(r - shade, g - shade, b - shade);
    // The box reaches to 162 + 25 = 187 and 61 + 16 = 77, the edges that the scaled test below
    // scales one by one.
    constexpr int kX = 162, kY = 61, kW = 25, kH = 16;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool edge = x == 0 || y == 0 || x == kW - 1 || y == kH - 1;
            EXPECT_EQ(back.at(kX + x, kY + y), edge ? darker : bg) << x << "," << y;
        }
}

// The image lists read the embedded files themselves: the same pixels, the
// glyph sizes the editor relies on, and the wheel's number from the digits.
TEST(LumbraPictures, ImageListsLoadThemAsGlyphStrips) {
    for (const lumbra::ImageListPicture& picture : lumbra::kImageListPictures) {
        SCOPED_TRACE(picture.name);
        const platform::EmbeddedData* entry = lumbra::pictureResources().data(picture.name);
        ASSERT_NE(entry, nullptr);
        lumbra::TDIBmpList list;
        list.EditGlyph().LoadFromBitmapFile(entry->bytes, entry->size);
        // The file itself knows only the whole strip. The glyph width follows from the count: 84
        // pixels in 12 glyphs are 7 each.
        list.EditGlyph().SetILCount(picture.glyphCount);
        const lumbra::TDIBmp& strip = list.Glyph();
        EXPECT_EQ(strip.BitCount(), 24);
        EXPECT_EQ(strip.GlyphCount(), picture.glyphCount);
        EXPECT_EQ(strip.GlyphWidth(), picture.glyphWidth);
        // The test never sets these defaults, so they must have come from the strip and its count.
        EXPECT_EQ(list.DefaultWidth, picture.glyphWidth);
        EXPECT_EQ(list.DefaultHeight, picture.glyphHeight);

        const Bitmap decoded = decodeList(picture);
        const controls::ConstPixelView view = strip.View();
        // Equal sizes are required before the loop, which uses the view's coordinates on the
        // decoded picture without a bounds check.
        ASSERT_EQ(view.width, decoded.width);
        ASSERT_EQ(view.height, decoded.height);
        // Counted and checked once, so a wrong picture gives one failure instead of one for each
        // pixel.
        int differences = 0;
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) differences += (view.row(y)[x] & 0xFFFFFF) != decoded.at(x, y);
        EXPECT_EQ(differences, 0);
    }

    const platform::EmbeddedData* entry = lumbra::pictureResources().data("DIGITS11IL");
    ASSERT_NE(entry, nullptr);
    lumbra::TDIBmp digits;
    digits.LoadFromBitmapFile(entry->bytes, entry->size);
    digits.SetILCount(12);
    // Room for three digits of 7 pixels, 11 rows high.
    std::vector<std::uint32_t> shown(21 * 11);
    const controls::PixelView target{shown.data(), 21, 11, 21};
    // Draws -8 in three places: the minus goes to the far left, the unused place stays blank and
    // the 8 stands last. A digit's glyph is its value plus one, because glyph 0 is the blank, so 8
    // is glyph 9.
    digits.DrawNumber(target, 0, 0, 3, -8);
    const Bitmap decoded = decodeList(lumbra::kDigits11Picture);
    const int expectedGlyphs[3] = {11, 0, 9};  // minus, blank, eight
    for (int place = 0; place < 3; ++place)
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(shown[static_cast<std::size_t>(y * 21 + place * 7 + x)] & 0xFFFFFF,
                          decoded.at(expectedGlyphs[place] * 7 + x, y))
                    << "place " << place << " at " << x << "," << y;
}

// The same pictures at 150 and 200 %: the same numbers and names, glyph strips of
// the scaled sizes that the image lists read, glyphs that meet the background at
// their scaled boxes, and the wheel's recess at its scaled box.
class ScaledLumbraPictures : public testing::TestWithParam<int> {
protected:
    platform::UiScale scale() const { return platform::UiScale::fromPercent(GetParam()); }
};

TEST_P(ScaledLumbraPictures, TableHoldsTheFourImageListsAtTheirScaledSizes) {
    const platform::UiScale s = scale();
    const platform::ResourceTable& table = lumbra::pictureResources(s);
    // A separate table for the scale, so the 100 % pictures cannot pass for the scaled ones.
    EXPECT_NE(&table, &lumbra::pictureResources());
    // Button and logo sizes are differences of scaled edges, not scaled sizes. At 150 % the
    // button's right edge is 396, but its left edge of 301.5 has to be rounded; taking the
    // difference makes the glyph end exactly where its box does.
    const int sizes[4][2] = {{s(7), s(11)}, {s(264) - s(201), s(72) - s(9)}, {s(274), s(82)},
                             {s(182) - s(134), s(37) - s(17)}};
    for (int i = 0; i < 4; ++i) {
        // Only the sizes change with the scale: the name and number still find the entry in the
        // scaled table.
        const lumbra::ImageListPicture list = lumbra::atScale(lumbra::kImageListPictures[i], s);
        SCOPED_TRACE(list.name);
        EXPECT_EQ(list.glyphWidth, sizes[i][0]);
        EXPECT_EQ(list.glyphHeight, sizes[i][1]);
        const platform::EmbeddedData* byName = table.data(list.name);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName, table.data(list.number));
        const Bitmap bitmap = decode(*byName, list.stripWidth(), list.glyphHeight);
        EXPECT_EQ(bitmap.width, list.stripWidth());

        lumbra::TDIBmpList loaded;
        loaded.EditGlyph().LoadFromBitmapFile(byName->bytes, byName->size);
        loaded.EditGlyph().SetILCount(list.glyphCount);
        EXPECT_EQ(loaded.Glyph().GlyphWidth(), list.glyphWidth);
        EXPECT_EQ(loaded.DefaultHeight, list.glyphHeight);
    }
}

TEST_P(ScaledLumbraPictures, ButtonAndLogoGlyphsMeetTheBackgroundWithoutASeam) {
    const platform::UiScale s = scale();
    // The scale is given twice, once for the expected size and once to choose the table, and the
    // two must agree.
    const Bitmap back = decodeList(lumbra::atScale(lumbra::kBackPicture, s), s);
    ASSERT_EQ(back.width, s(274));
    for (const Place& place : {Place{lumbra::kButtonPicture, 201, 9}, Place{lumbra::kLogoPicture, 134, 17}}) {
        const lumbra::ImageListPicture list = lumbra::atScale(place.list, s);
        const Bitmap strip = decodeList(list, s);
        ASSERT_EQ(strip.width, list.stripWidth());
        const int w = list.glyphWidth, h = list.glyphHeight;
        for (int index = 0; index < 2; ++index) {
            SCOPED_TRACE(std::string(list.name) + " glyph " + std::to_string(index));
            int edgeDifferences = 0, insideDifferences = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                    // The corner is scaled once and x and y then step in real pixels. Scaling the
                    // sum place.x + x would skip pixels of the background.
                    const bool differs = strip.at(index * w + x, y) != back.at(s(place.x) + x, s(place.y) + y);
                    (edge ? edgeDifferences : insideDifferences) += differs;
                }
            EXPECT_EQ(edgeDifferences, 0);
            EXPECT_GT(insideDifferences, w * h / 8);
        }
    }
}

TEST_P(ScaledLumbraPictures, WheelRecessMatchesTheWheelsOwnColours) {
    const platform::UiScale s = scale();
    const Bitmap back = decodeList(lumbra::atScale(lumbra::kBackPicture, s), s);
    const Bitmap digits = decodeList(lumbra::atScale(lumbra::kDigits11Picture, s), s);
    const std::uint32_t bg = digits.at(0, 0);
    EXPECT_EQ(bg, decodeList(lumbra::kDigits11Picture).at(0, 0)) << "the same digit background as at 100 %";
    const int r = bg >> 16, g = (bg >> 8) & 0xFF, b = bg & 0xFF;
    const int luma = (19595 * r + 38470 * g + 7471 * b) / 65536;
    const int shade = static_cast<int>(std::lround(luma * 86 / 256.0));
    const std::uint32_t darker = rgb(r - shade, g - shade, b - shade);
    // Left and top are inclusive, right and bottom exclusive. Each edge is scaled by itself, as
    // 187 and 77 are the unscaled ends of the box. The frame grows too: 2 pixels at 200 %.
    const int x0 = s(162), y0 = s(61), x1 = s(187), y1 = s(77), frame = s(1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const bool edge = x < x0 + frame || y < y0 + frame || x >= x1 - frame || y >= y1 - frame;
            EXPECT_EQ(back.at(x, y), edge ? darker : bg) << x << "," << y;
        }
}

// The digits are lettered at the scale: blank glyph 0, ten distinct figures, a minus.
TEST_P(ScaledLumbraPictures, DigitStripIsBlankTenDigitsAndMinus) {
    const platform::UiScale s = scale();
    const lumbra::ImageListPicture list = lumbra::atScale(lumbra::kDigits11Picture, s);
    const Bitmap strip = decodeList(list, s);
    ASSERT_EQ(strip.width, list.stripWidth());
    const std::vector<std::uint32_t> blank = glyph(strip, 0, list.glyphWidth);
    for (std::uint32_t p : blank) EXPECT_EQ(p, strip.at(0, 0));
    // Starts with the blank in the set, so a digit that came out empty fails as a duplicate, just
    // like two digits that look the same.
    std::set<std::vector<std::uint32_t>> seen{blank};
    // insert() reports false in `second` when the same pixels are already there, which names the
    // glyph at fault by its index.
    for (int index = 1; index < 12; ++index) EXPECT_TRUE(seen.insert(glyph(strip, index, list.glyphWidth)).second) << index;
}

// The values are percentages for UiScale::fromPercent, and the generator puts them at the end of
// the test names, so a failure shows its scale.
INSTANTIATE_TEST_SUITE_P(AtEachLargerScale, ScaledLumbraPictures, testing::Values(150, 200),
                         [](const testing::TestParamInfo<int>& scale) { return std::to_string(scale.param); });

}  // namespace
