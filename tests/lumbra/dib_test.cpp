// Bitmaps: reading every depth and coding, the error texts, hostile files,
// glyph strips, numbers, the pixel routines and the shared bitmaps.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bmp_bytes.h"
#include "lumbra/components/color_shade.h"
#include "lumbra/components/dibmp.h"
#include "lumbra/components/dibmp_list.h"
#include "lumbra/components/pixel_blend.h"
#include "lumbra/components/scratch_bitmap.h"

namespace {

using namespace lumbra;
using namespace bmp_bytes;
using controls::rgbColor;

// Turns the outcome of a load into a text to compare: the message of a DIBError, or "" when the
// bytes load. Any other exception passes through and fails the test.
std::string loadError(const Bytes& bytes, bool file = false) {
    TDIB dib;
    try {
        if (file)
            dib.LoadFromBitmapFile(bytes.data(), bytes.size());
        else
            dib.LoadFromPackedDIB(bytes.data(), bytes.size());
    } catch (const DIBError& e) {
        return e.what();
    }
    return "";
}

// For bytes that are expected to load: a DIBError is not caught here, so it fails the calling
// test.
TDIB load(const Bytes& bytes) {
    TDIB dib;
    dib.LoadFromPackedDIB(bytes.data(), bytes.size());
    return dib;
}

// A picture held in 32-bit words, for drawing into.
struct Picture {
    Picture(int32_t w, int32_t h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    // The view points into the vector, so it may be used only while this Picture lives. Rows
    // follow each other without padding, as at() assumes too.
    PixelView view() { return PixelView{pixels.data(), width, height, width}; }
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
    int32_t width, height;
    std::vector<uint32_t> pixels;
};

// A 24-bit bitmap with the given 0x00RRGGBB rows.
TDIB rgbBitmap(int32_t w, int32_t h, const std::vector<uint32_t>& pixels) {
    TDIB dib;
    dib.SetSize(w, h, 24);
    // Canvas words have blue in the low byte, while Pixels answers with red in the low byte: a
    // word of 4 written here reads back from Pixels as 4 << 16.
    PixelView canvas = dib.Canvas();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) canvas.row(y)[x] = pixels[size_t(y) * w + x];
    return dib;
}

// ---- reading ----

TEST(DibReading, OneBitBottomUpRowsPaddedToFourBytes) {
    // 10 × 2: bottom row 1010101010, top row 1100000011
    Bytes b = infoHeader(10, 2, 1);
    b << table({0x000000, 0xFFFFFF}) << Bytes{0xAA, 0x80, 0, 0} << Bytes{0xC0, 0xC0, 0, 0};
    const TDIB dib = load(b);
    ASSERT_EQ(dib.Width(), 10);
    ASSERT_EQ(dib.BitCount(), 1);
    const int top[10] = {1, 1, 0, 0, 0, 0, 0, 0, 1, 1};
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(dib.Pixels(x, 0), top[x] ? controls::clWhite : controls::clBlack) << x;
        // The first stored row is the bottom one, so 0xAA 0x80 is read back at y = 1, where its
        // set bits are the even columns.
        EXPECT_EQ(dib.Pixels(x, 1), x % 2 == 0 ? controls::clWhite : controls::clBlack) << x;
    }
}

TEST(DibReading, FourBitTopDown) {
    // The negative height marks the first stored row as the top one. The high nibble is the left
    // pixel: 0x01 0x20 gives indices 0, 1, 2 with the last nibble unused, and 0x22 0x10 gives 2,
    // 2, 1.
    Bytes b = infoHeader(3, -2, 4, kRgb, 3);
    b << table({0x112233, 0x445566, 0x778899}) << Bytes{0x01, 0x20, 0, 0} << Bytes{0x22, 0x10, 0, 0};
    const TDIB dib = load(b);
    EXPECT_EQ(dib.Pixels(0, 0), rgbColor(0x11, 0x22, 0x33));
    EXPECT_EQ(dib.Pixels(1, 0), rgbColor(0x44, 0x55, 0x66));
    EXPECT_EQ(dib.Pixels(2, 0), rgbColor(0x77, 0x88, 0x99));
    EXPECT_EQ(dib.Pixels(0, 1), rgbColor(0x77, 0x88, 0x99));
    EXPECT_EQ(dib.Pixels(2, 1), rgbColor(0x44, 0x55, 0x66));
    EXPECT_EQ(dib.ColorTable().size(), 3u);
}

TEST(DibReading, ColourTableLongerThan256IsCutAndSkipped) {
    Bytes b = infoHeader(2, 1, 8, kRgb, 300);
    Bytes entries;
    for (uint32_t i = 0; i < 300; ++i) entries << table({i * 0x010101u & 0xFFFFFF});
    // All 300 entries must be skipped although only 256 are kept. A reader that skipped just the
    // kept ones would take entry 256 for the pixel row and miss the indices 7 and 255.
    b << entries << Bytes{7, 255, 0, 0};
    const TDIB dib = load(b);
    EXPECT_EQ(dib.ColorTable().size(), 256u);
    EXPECT_EQ(dib.Pixels(0, 0), rgbColor(7, 7, 7));
    EXPECT_EQ(dib.Pixels(1, 0), rgbColor(255, 255, 255));
}

TEST(DibReading, IndexBeyondTheTableIsBlack) {
    Bytes b = infoHeader(1, 1, 8, kRgb, 2);
    // Both entries are white, so the black answer for index 9 cannot have come from the table.
    b << table({0xFFFFFF, 0xFFFFFF}) << Bytes{9, 0, 0, 0};
    EXPECT_EQ(load(b).Pixels(0, 0), controls::clBlack);
}

TEST(DibReading, SixteenBitsBothLayouts) {
    Bytes b555 = infoHeader(1, 1, 16);
    // Without masks, 16-bit pixels are read as 5-5-5. 0x7C00 sets all five red bits, and the full
    // 31 must widen to 255, not to 248 as a plain shift would give.
    put16(b555, 0x7C00);  // red
    b555 << Bytes{0, 0};
    EXPECT_EQ(load(b555).Pixels(0, 0), rgbColor(255, 0, 0));
    EXPECT_FALSE(load(b555).Rgb565());

    Bytes b565 = infoHeader(2, 1, 16, kBitFields);
    // The three masks stand between the header and the pixels. Two 16-bit pixels fill the four
    // bytes of a row, so no padding follows here.
    b565 << masks(0xF800, 0x7E0, 0x1F);
    put16(b565, 0x07E0);  // green
    put16(b565, 0x001F);  // blue
    const TDIB dib = load(b565);
    EXPECT_TRUE(dib.Rgb565());
    EXPECT_EQ(dib.Pixels(0, 0), rgbColor(0, 255, 0));
    EXPECT_EQ(dib.Pixels(1, 0), rgbColor(0, 0, 255));
}

TEST(DibReading, TwentyFourAndThirtyTwoBits) {
    Bytes b24 = infoHeader(3, 1, 24);
    b24 << Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};  // B G R per pixel, then padding
    const TDIB d24 = load(b24);
    EXPECT_EQ(d24.Pixels(0, 0), rgbColor(3, 2, 1));
    EXPECT_EQ(d24.Pixels(2, 0), rgbColor(9, 8, 7));

    Bytes b32 = infoHeader(1, 1, 32, kBitFields);
    b32 << masks(0xFF0000, 0xFF00, 0xFF) << Bytes{10, 20, 30, 128};
    const TDIB d32 = load(b32);
    // Pixels leaves the fourth byte out, while View shows the whole word: the bytes 10, 20, 30,
    // 128 are 0x0A, 0x14, 0x1E, 0x80 from the low end up.
    EXPECT_EQ(d32.Pixels(0, 0), rgbColor(30, 20, 10));
    EXPECT_EQ(d32.View().row(0)[0], 0x801E140Au);  // alpha kept for blending
}

TEST(DibReading, CoreHeaderWithThreeByteTable) {
    Bytes b = coreHeader(2, 1, 8);
    Bytes entries = table({0x0000FF, 0x00FF00}, true);
    // A core header has no field for the number of colours, so an 8-bit file carries all 256
    // entries of three bytes. With a shorter table the pixel row would be taken for colours.
    entries.resize(3 * 256, 0);
    b << entries << Bytes{1, 0, 0, 0};
    const TDIB dib = load(b);
    EXPECT_EQ(dib.Pixels(0, 0), rgbColor(0, 255, 0));
    EXPECT_EQ(dib.Pixels(1, 0), rgbColor(0, 0, 255));
}

TEST(DibReading, Rle8RunsAbsoluteRunsDeltaAndEndOfLine) {
    // 6 × 3, bottom-up: bottom row "1 1 1 2 3 4", middle row skipped by a
    // delta to (2, 2), where the top row gets "5 5".
    Bytes b = infoHeader(6, 3, 8, kRle8, 6);
    b << table({0, 0x010101, 0x020202, 0x030303, 0x040404, 0x050505});
    // Step by step: 3,1 is a run of three 1s; 0,3 announces three literal bytes 2 3 4, padded to
    // an even length by a 0; 0,0 ends the line; 0,2,2,1 moves two right and one up; 2,5 writes two
    // 5s; 0,1 ends the bitmap.
    b << Bytes{3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 2, 1, 2, 5, 0, 1};
    const TDIB dib = load(b);
    const int bottom[6] = {1, 1, 1, 2, 3, 4};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dib.Pixels(x, 2), rgbColor(bottom[x], bottom[x], bottom[x])) << x;
    // Pixels the delta jumps over are never written by the stream and must read as black.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dib.Pixels(x, 1), 0u) << x;
    EXPECT_EQ(dib.Pixels(1, 0), 0u);
    EXPECT_EQ(dib.Pixels(2, 0), rgbColor(5, 5, 5));
    EXPECT_EQ(dib.Pixels(3, 0), rgbColor(5, 5, 5));
    EXPECT_EQ(dib.Pixels(4, 0), 0u);
}

TEST(DibReading, Rle4AlternatesNibbles) {
    Bytes b = infoHeader(6, 1, 4, kRle4, 3);
    b << table({0, 0x111111, 0x222222});
    b << Bytes{3, 0x12, 0, 3, 0x21, 0x20, 0, 1};  // run 1 2 1, then absolute 2 1 2
    const TDIB dib = load(b);
    const int expected[6] = {1, 2, 1, 2, 1, 2};
    // The colours are greys with equal channels, so n × 0x111111 is the same number in either
    // channel order.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dib.Pixels(x, 0), expected[x] * 0x111111u) << x;
}

TEST(DibReading, BitmapFileHonoursThePixelOffset) {
    Bytes packed = infoHeader(1, 1, 24);
    packed << Bytes{0x30, 0x20, 0x10, 0};
    // The same pixel must come back with and without the gap, so the result cannot rest on the
    // pixels directly following the header.
    for (uint32_t gap : {0u, 6u}) {
        const Bytes file = fileOf(packed, 40, gap);
        TDIB dib;
        dib.LoadFromBitmapFile(file.data(), file.size());
        EXPECT_EQ(dib.Pixels(0, 0), rgbColor(0x10, 0x20, 0x30)) << gap;
    }
}

TEST(DibReading, SavedFormsReadBackIdentically) {
    Bytes b = infoHeader(3, 2, 4, kRgb, 3);
    b << table({0x102030, 0x405060, 0x708090}) << Bytes{0x01, 0x20, 0, 0} << Bytes{0x22, 0x10, 0, 0};
    TDIB source = load(b);
    for (int32_t bits : {1, 4, 8, 16, 24, 32}) {
        // Each depth starts from a fresh copy of the source, so the loss at one bit does not carry
        // over into the next depth.
        TDIB converted = source;
        converted.SetBitCount(bits);
        TDIB packed, file;
        const Bytes p = converted.SaveToPackedDIB(), f = converted.SaveToBitmapFile();
        packed.LoadFromPackedDIB(p.data(), p.size());
        file.LoadFromBitmapFile(f.data(), f.size());
        EXPECT_EQ(packed.BitCount(), bits);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // Compared with the converted bitmap, not the source: one bit cannot hold the
                // three colours, but saving must lose nothing beyond what the conversion already
                // did.
                EXPECT_EQ(packed.Pixels(x, y), converted.Pixels(x, y)) << bits << " " << x << "," << y;
                EXPECT_EQ(file.Pixels(x, y), converted.Pixels(x, y)) << bits << " " << x << "," << y;
            }
    }
}

TEST(DibReading, FailedLoadLeavesTheBitmapAsItWas) {
    TDIB dib = rgbBitmap(1, 1, {0x123456});
    // A bit count of 7 is refused. The load must not have touched the pixel already held by the
    // time it throws.
    const Bytes bad = infoHeader(1, 1, 7);
    EXPECT_THROW(dib.LoadFromPackedDIB(bad.data(), bad.size()), DIBError);
    EXPECT_EQ(dib.Pixels(0, 0), rgbColor(0x12, 0x34, 0x56));
}

TEST(DibReading, FileLoadsThroughTheDibPictureClass) {
    const std::string path = ::testing::TempDir() + "dib_test_picture.dib";
    rgbBitmap(2, 1, {0xFF0000, 0x00FF00}).SaveToFile(path);
    const controls::GraphicFormat* format = controls::findGraphicFormat("DIB");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->description, "Device Independent Bitmap");
    EXPECT_EQ(controls::findGraphicClipboardFormat(8), format);
    const auto picture = controls::loadPictureFile(path);
    // The static_cast below relies on this check: it is reached only when the loaded picture
    // really is a TDIBmp.
    ASSERT_NE(dynamic_cast<TDIBmp*>(picture.get()), nullptr);
    EXPECT_EQ(static_cast<TDIB*>(picture.get())->Pixels(1, 0), rgbColor(0, 255, 0));
    std::remove(path.c_str());
}

// ---- the error texts and hostile files ----

struct HostileCase {
    const char* name;
    Bytes bytes;
    // Chooses the loader: true for bytes that begin with the file header, false for a packed
    // bitmap that begins with its info header.
    bool file;
    const char* error;  // "" = loads (what it can)
};

// These helpers take their bytes by value and return the changed copy, so the shared beginnings in
// hostileCases stay as they are from case to case.
Bytes withTail(Bytes b, const Bytes& tail) { return b << tail; }
Bytes cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}
// There is no range check: the position must lie inside the bytes. At 0 it rewrites the low byte
// of the header's own size field.
Bytes withByte(Bytes b, size_t at, uint8_t value) {
    b[at] = value;
    return b;
}

std::vector<HostileCase> hostileCases() {
    // A row of two 8-bit pixels is padded to four bytes, so this 2 × 2 bitmap needs eight bytes of
    // pixels; the case that cuts its rows short gives five.
    const Bytes tiny8 = withTail(infoHeader(2, 2, 8, kRgb, 1), table({0xFFFFFF}));
    // Broken run-length streams are held to another rule than plain rows: plain rows that are too
    // short fail the load, while a damaged stream loads what it can.
    const Bytes rle8 = withTail(infoHeader(4, 2, 8, kRle8, 1), table({0xFFFFFF}));
    const Bytes rle4 = withTail(infoHeader(4, 2, 4, kRle4, 1), table({0xFFFFFF}));
    // Sizes are judged against the data: 4000 × 4000 at 24 bits claims 48,000,000 bytes where 64
    // are given. In the last case byte 11 is the second byte of the pixel offset, so 54 (0x36)
    // becomes 0xFF36, or 65334, far past the end, and the file is still expected to load.
    return {
        {"empty", {}, false, "DIB is invalid"},
        {"header size 20", withByte(infoHeader(1, 1, 8), 0, 20), false, "DIB is invalid"},
        {"header cut short", cut(infoHeader(1, 1, 24), 30), false, "DIB is invalid"},
        {"file not BM", withTail(Bytes{'X', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}, infoHeader(1, 1, 24)), true, "DIB is invalid"},
        {"file shorter than its header", Bytes{'B', 'M', 1}, true, "DIB is invalid"},
        {"bit count 7", infoHeader(1, 1, 7), false, "Bitcount in invalid (7)"},
        {"bit count 0", infoHeader(1, 1, 0), false, "Bitcount in invalid (0)"},
        {"sixteen-bit masks 0x1F/0x3E0/0x7C00", withTail(infoHeader(1, 1, 16, kBitFields), masks(0x1F, 0x3E0, 0x7C00)), false, "PixelFormat in invalid"},
        {"bit fields at 24 bits", withTail(infoHeader(1, 1, 24, kBitFields), masks(0xFF0000, 0xFF00, 0xFF)), false, "PixelFormat in invalid"},
        {"masks cut short", withTail(infoHeader(1, 1, 32, kBitFields), Bytes{0, 0, 0xFF, 0}), false, "DIB is invalid"},
        {"RLE8 at 4 bits", infoHeader(1, 1, 4, kRle8), false, "DIB is invalid"},
        {"unknown compression", infoHeader(1, 1, 24, 4), false, "DIB is invalid"},
        {"negative width", infoHeader(-5, 1, 24), false, "DIB is invalid"},
        {"height of -2^31", infoHeader(1, INT32_MIN, 24), false, "DIB cannot be made"},
        {"absurd size, no data", infoHeader(1 << 20, 1 << 20, 24), false, "DIB cannot be made"},
        {"absurd RLE size", withTail(infoHeader(32767, 32767, 8, kRle8, 1), Bytes{0, 0, 0, 1}), false, "DIB cannot be made"},
        {"colour table longer than the data", withTail(infoHeader(1, 1, 8, kRgb, 0xFFFFFFFFu), Bytes{1, 2, 3, 4}), false, "DIB is invalid"},
        {"colour table cut short", withTail(infoHeader(1, 1, 8), Bytes(100, 0)), false, "DIB is invalid"},
        {"pixel rows cut short", withTail(tiny8, Bytes{0, 0, 0, 0, 0}), false, "DIB is invalid"},
        {"huge rows claimed by a small file", withTail(infoHeader(4000, 4000, 24), Bytes(64, 0)), false, "DIB is invalid"},
        {"RLE8 run past the row", withTail(rle8, Bytes{200, 0, 0, 0, 9, 0, 0, 1}), false, ""},
        {"RLE8 absolute run past the row and the data", withTail(rle8, Bytes{0, 250, 0, 0, 0}), false, ""},
        {"RLE8 rows past the image", withTail(rle8, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}), false, ""},
        {"RLE8 delta past the image", withTail(rle8, Bytes{0, 2, 255, 255, 4, 0}), false, ""},
        {"RLE8 delta cut short", withTail(rle8, Bytes{0, 2, 1}), false, ""},
        {"RLE8 without end of bitmap", withTail(rle8, Bytes{4, 0}), false, ""},
        {"RLE4 odd absolute run past the data", withTail(rle4, Bytes{0, 255, 0x11}), false, ""},
        {"RLE4 run past the row", withTail(rle4, Bytes{255, 0, 0, 1}), false, ""},
        {"pixel offset past the end", withByte(fileOf(withTail(infoHeader(1, 1, 24), Bytes{1, 2, 3, 0}), 40), 11, 0xFF), true, ""},
    };
}

TEST(DibHostileFiles, EachFailsWithItsTextOrLoadsInsideItsRows) {
    for (const HostileCase& c : hostileCases()) {
        // an exactly sized copy: reading past it is caught by the sanitizers
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.bytes.size() + 1]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        TDIB dib;
        // Stays "" when nothing is thrown, which is how the table marks a case that loads.
        std::string error;
        try {
            if (c.file)
                dib.LoadFromBitmapFile(exact.get(), c.bytes.size());
            else
                dib.LoadFromPackedDIB(exact.get(), c.bytes.size());
        } catch (const DIBError& e) {
            error = e.what();
        }
        // The whole text is compared, so a change to the wording of an error breaks these cases as
        // well.
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(DibHostileFiles, RleRunPastTheRowIsCutAtTheRowEnd) {
    Bytes b = infoHeader(4, 2, 8, kRle8, 3);
    // The run asks for 200 pixels in a row of four: four are written and 196 dropped. Had the rest
    // wrapped, the top row would show 0x111111 at (2, 0) instead of the untouched 0.
    b << table({0, 0x111111, 0x222222}) << Bytes{200, 1, 0, 0, 2, 2, 0, 1};
    const TDIB dib = load(b);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dib.Pixels(x, 1), 0x111111u) << x;  // bottom row, not wrapped
    EXPECT_EQ(dib.Pixels(0, 0), 0x222222u);
    EXPECT_EQ(dib.Pixels(2, 0), 0u);
}

TEST(DibHostileFiles, EveryTruncationOfValidFilesFailsCleanly) {
    // The four files take different paths through the reader: a short colour table with plain
    // rows, a run-length stream, 16-bit masks, and a core header with three-byte entries.
    std::vector<Bytes> files;
    Bytes b8 = infoHeader(3, 2, 8, kRgb, 2);
    files.push_back(b8 << table({0x123456, 0x654321}) << Bytes{0, 1, 0, 0, 1, 0, 1, 0});
    Bytes rle = infoHeader(4, 2, 8, kRle8, 2);
    files.push_back(rle << table({0, 0xFFFFFF}) << Bytes{2, 1, 0, 3, 1, 0, 1, 0, 0, 0, 4, 1, 0, 1});
    Bytes b16 = infoHeader(2, 1, 16, kBitFields);
    files.push_back(b16 << masks(0xF800, 0x7E0, 0x1F) << Bytes{1, 2, 3, 4});
    Bytes core = coreHeader(1, 1, 1);
    files.push_back(core << table({0, 0xFFFFFF}, true) << Bytes{0x80, 0, 0, 0});
    for (const Bytes& whole : files) {
        // The whole file must load first; otherwise the failures below would say nothing about the
        // cut.
        EXPECT_EQ(loadError(whole), "");
        for (size_t n = 0; n < whole.size(); ++n) {
            std::unique_ptr<uint8_t[]> exact(new uint8_t[n + 1]);
            std::copy(whole.begin(), whole.begin() + n, exact.get());
            TDIB dib;
            try {
                // A cut file may also load without an error, as a stream that lacks only its end
                // mark does, so a missing exception is no failure. Only the text of one that is
                // thrown gets checked.
                dib.LoadFromPackedDIB(exact.get(), n);
            } catch (const DIBError& e) {
                EXPECT_STREQ(e.what(), "DIB is invalid") << n;
            }
        }
    }
}

// ---- sizes, depths, copies ----

TEST(Dib, EmptyByDefaultAndSizeRules) {
    TDIB dib;
    EXPECT_TRUE(dib.Empty());
    EXPECT_EQ(dib.BitCount(), 8);
    // With the height still 0 a width alone makes no picture, so the bitmap stays empty and keeps
    // its default depth.
    dib.SetWidth(5);
    EXPECT_TRUE(dib.Empty());
    EXPECT_EQ(dib.BitCount(), 8);
    dib.SetSize(5, 3, 4);
    // Changing one side keeps the other side and the depth.
    dib.SetHeight(2);
    EXPECT_EQ(dib.Width(), 5);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.BitCount(), 4);
    dib.SetSize(4, 0, 24);
    EXPECT_TRUE(dib.Empty());
    EXPECT_THROW(dib.SetSize(2, 2, 12), DIBError);
    try {
        // Each side fits its type, but the picture would take 300,000 bytes a row and
        // 30,000,000,000 in all, so the refusal has to come from the product.
        dib.SetSize(100000, 100000, 24);
        FAIL();
    } catch (const DIBError& e) {
        EXPECT_STREQ(e.what(), "DIB cannot be made");
    }
}

TEST(Dib, PixelsOutsideAnswerNoColour) {
    const TDIB dib = rgbBitmap(2, 2, {1, 2, 3, 4});
    // Valid coordinates are 0 and 1; each of the four points lies one step beyond a different
    // edge.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) EXPECT_EQ(dib.Pixels(x, y), 0x1FFFFFFFu);
}

TEST(Dib, PixelFormatMasks) {
    TDIB dib = rgbBitmap(1, 1, {0xFF0000});
    dib.SetPixelFormat(16, 0xF800, 0x7E0, 0x1F);
    EXPECT_TRUE(dib.Rgb565());
    EXPECT_EQ(dib.Pixels(0, 0), rgbColor(255, 0, 0));
    dib.SetPixelFormat(16, 0x7C00, 0x3E0, 0x1F);
    EXPECT_FALSE(dib.Rgb565());
    // Three refusals: 16 bits with the red mask of 5-6-5 but the green mask of 5-5-5, 24 bits with
    // red and blue exchanged, and 8 bits, where pixels are table indices.
    for (auto [bits, r, g, b] : {std::tuple{16, 0xF800u, 0x3E0u, 0x1Fu}, {24, 0xFFu, 0xFF00u, 0xFF0000u}, {8, 0u, 0u, 0u}}) {
        try {
            dib.SetPixelFormat(bits, r, g, b);
            // Does not end the test, so the remaining formats are still tried when one is wrongly
            // accepted.
            ADD_FAILURE() << bits;
        } catch (const DIBError& e) {
            EXPECT_STREQ(e.what(), "PixelFormat in invalid");
        }
    }
}

TEST(Dib, ConvertingDepthKeepsThePicture) {
    const TDIB source = rgbBitmap(3, 1, {0xFF0000, 0x00FF00, 0x123456});
    // Three colours fit the tables at 8 and 4 bits exactly. 16 is left out because five bits
    // cannot hold a red of 0x12 without a change, and 1 is handled apart below.
    for (int32_t bits : {8, 4, 24, 32}) {
        TDIB d = source;
        d.SetBitCount(bits);
        EXPECT_EQ(d.BitCount(), bits);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(d.Pixels(x, 0), source.Pixels(x, 0)) << bits << " " << x;
    }
    TDIB mono = rgbBitmap(3, 1, {0x202020, 0xE0E0E0, 0x123456});
    mono.SetBitCount(1);  // three colours in a two-entry table: the nearest of black and white
    EXPECT_EQ(mono.Pixels(0, 0), controls::clBlack);
    EXPECT_EQ(mono.Pixels(1, 0), controls::clWhite);
    EXPECT_EQ(mono.Pixels(2, 0), controls::clBlack);
}

TEST(Dib, ResizingKeepsTheSharedPart) {
    TDIB dib = rgbBitmap(2, 2, {1, 2, 3, 4});
    dib.SetWidth(3);
    // The word 4 was blue, which Pixels answers in its high byte. The column gained by widening is
    // black.
    EXPECT_EQ(dib.Pixels(1, 1), 4u << 16);
    EXPECT_EQ(dib.Pixels(2, 1), 0u);
}

TEST(Dib, CopiesSharePixelsUntilOneChanges) {
    TDIB a = rgbBitmap(2, 1, {0x111111, 0x222222});
    TDIB b;
    b = a;
    EXPECT_TRUE(b.SharesPixelsWith(a));
    // Asking b for its Canvas is what gives it pixels of its own. Without that the write would
    // show in a as well.
    b.Canvas().row(0)[0] = 0xABCDEF;
    EXPECT_FALSE(b.SharesPixelsWith(a));
    EXPECT_EQ(a.Pixels(0, 0), 0x111111u);
    EXPECT_EQ(b.Pixels(0, 0), rgbColor(0xAB, 0xCD, 0xEF));
}

TEST(Dib, EqualColourTablesAreOneItem) {
    Bytes b = infoHeader(1, 1, 8, kRgb, 2);
    b << table({0x13579B, 0x2468AC}) << Bytes{0, 0, 0, 0};
    const TDIB fresh;  // the empty bitmap's table exists before counting
    // The manager is shared by the whole program, so the test counts from the present number
    // instead of expecting a fixed one.
    const int32_t before = TPaletteManager::Instance().LiveItems();
    {
        const TDIB first = load(b), second = load(b);
        // The addresses are compared, not the colours: two separate loads must end up with one and
        // the same table, which goes when the last bitmap using it is gone.
        EXPECT_EQ(&first.ColorTable(), &second.ColorTable());
        EXPECT_EQ(TPaletteManager::Instance().LiveItems(), before + 1);
    }
    EXPECT_EQ(TPaletteManager::Instance().LiveItems(), before);
}

TEST(Dib, DrawIsClippedToTargetAndBitmap) {
    const TDIB dib = rgbBitmap(2, 2, {1, 2, 3, 4});
    Picture target(3, 3, 9);
    // The 5 × 5 source area is cut to the 2 × 2 bitmap, then to the target: from x = 2 only the
    // left source column fits, so 1 and 3 arrive and 2 and 4 fall outside.
    dib.Draw(target.view(), 2, 1, Rect{0, 0, 5, 5});
    EXPECT_EQ(target.at(2, 1), 1u);
    EXPECT_EQ(target.at(2, 2), 3u);
    EXPECT_EQ(target.at(1, 1), 9u);
    // Starting at (-1, -1) leaves only source pixel (1, 1) inside, which lands at (0, 0).
    dib.Draw(target.view(), -1, -1, Rect{0, 0, 2, 2});
    EXPECT_EQ(target.at(0, 0), 4u);
}

TEST(Dib, StretchDrawScalesByNearestPixel) {
    const TDIB dib = rgbBitmap(2, 1, {1, 2});
    Picture target(4, 2);
    dib.StretchDraw(target.view(), Rect{0, 0, 4, 2});
    EXPECT_EQ(target.pixels, (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2}));
}

// ---- strips and numbers ----

TEST(DibStrip, GlyphGeometry) {
    TDIBmp strip;
    strip.SetSize(84, 11, 24);
    // A positive count divides the strip: 84 / 12 makes glyphs 7 wide, and glyph 3 starts at 21.
    strip.SetILCount(12);
    EXPECT_EQ(strip.GlyphWidth(), 7);
    EXPECT_EQ(strip.GlyphCount(), 12);
    EXPECT_EQ(strip.GlyphRect(3), (Rect{21, 0, 28, 11}));
    // A negative index is a pixel position, not a glyph: -5 gives one glyph's width starting at x
    // = 5. Indices past the last glyph, 11 here, give an empty rectangle.
    EXPECT_EQ(strip.GlyphRect(-5), (Rect{5, 0, 12, 11}));
    EXPECT_TRUE(strip.GlyphRect(12).isEmpty());

    strip.SetSize(100, 4, 24);
    // A negative count states the glyph width instead, and the number of glyphs follows from it:
    // 100 / 10 = 10.
    strip.SetILCount(-10);
    EXPECT_EQ(strip.GlyphWidth(), 10);
    EXPECT_EQ(strip.GlyphCount(), 10);
}

// A 12-glyph digit strip, 2 × 1 pixels a glyph, glyph g filled with g + 1.
TDIBmp digitStrip() {
    std::vector<uint32_t> pixels;
    // Filling with g + 1 keeps glyph 0 apart from a target pixel that is plain black.
    for (uint32_t g = 0; g < 12; ++g) pixels.insert(pixels.end(), 2, g + 1);
    TDIBmp strip;
    strip.Assign(rgbBitmap(24, 1, pixels));
    strip.SetILCount(12);
    return strip;
}

// Draws a number and reads back which glyph stands in each place. The target has one spare pixel
// on either side: for three digits it is 8 wide, the glyphs begin at 1, 3 and 5, and pixels 0 and
// 7 must keep 0xEE.
std::vector<int> drawnGlyphs(const TDIBmp& strip, int digits, int32_t value) {
    Picture target(2 * digits + 2, 1, 0xEE);
    strip.DrawNumber(target.view(), 1, 0, digits, value);
    std::vector<int> glyphs;
    for (int k = 0; k < digits; ++k) glyphs.push_back(static_cast<int>(target.at(1 + 2 * k, 0)) - 1);
    EXPECT_EQ(target.at(0, 0), 0xEEu);
    EXPECT_EQ(target.at(2 * digits + 1, 0), 0xEEu);
    return glyphs;
}

TEST(DibStrip, DrawNumber) {
    const TDIBmp strip = digitStrip();
    // The strip's order is blank, then 0 to 9, then minus, which puts digit d at glyph d + 1.
    constexpr int blank = 0, minus = 11;
    auto digit = [](int d) { return d + 1; };
    EXPECT_EQ(drawnGlyphs(strip, 3, -8), (std::vector<int>{minus, blank, digit(8)}));
    EXPECT_EQ(drawnGlyphs(strip, 3, 0), (std::vector<int>{blank, blank, digit(0)}));
    // A number that is too long keeps its lowest digits. The largest 32-bit value is a special
    // case that fills every place with the minus glyph.
    EXPECT_EQ(drawnGlyphs(strip, 3, 1234), (std::vector<int>{digit(2), digit(3), digit(4)}));
    EXPECT_EQ(drawnGlyphs(strip, 3, 0x7FFFFFFF), (std::vector<int>{minus, minus, minus}));
    EXPECT_EQ(drawnGlyphs(strip, 3, -64), (std::vector<int>{minus, digit(6), digit(4)}));
    EXPECT_EQ(drawnGlyphs(strip, 3, 64), (std::vector<int>{blank, digit(6), digit(4)}));
    // The value is -2147483648, which has no positive 32-bit counterpart. Its last digits 648 take
    // all three places, so no minus is drawn.
    EXPECT_EQ(drawnGlyphs(strip, 3, INT32_MIN), (std::vector<int>{digit(6), digit(4), digit(8)}));
}

TEST(DibStrip, AssigningCopiesCountAndModeWithThePixels) {
    TDIBmp a = digitStrip();
    a.SetDrawMode(dmAlphaBlend);
    TDIBmp b;
    b = a;
    EXPECT_EQ(b.ILCount(), 12);
    EXPECT_EQ(b.DrawMode(), dmAlphaBlend);
    EXPECT_TRUE(b.SharesPixelsWith(a));
}

TEST(DibStrip, DrawModes) {
    Bytes b8 = infoHeader(2, 1, 8, kRgb, 2);
    b8 << table({0x00FF00, 0xFF0000}) << Bytes{0, 1, 0, 0};
    TDIBmp masked;
    masked.Assign(load(b8));
    masked.SetDrawMode(dmTransparent);
    Picture target(2, 1, 0x777777);
    // The left pixel, index 0, lets the target through; the right one, index 1, is drawn in red.
    masked.DrawGlyphMode(target.view(), 0, 0, 0);
    EXPECT_EQ(target.pixels, (std::vector<uint32_t>{0x777777, 0xFF0000}));

    TDIBmp blended = digitStrip();
    blended.SetDrawMode(dmBlend);
    Picture untouched(2, 1, 0x777777);
    // Had glyph 3 been drawn, both pixels would be 4. In this mode, and in the next with a strip
    // that has no alpha, the target must stay as it was.
    blended.DrawGlyphMode(untouched.view(), 0, 0, 3);
    EXPECT_EQ(untouched.pixels, (std::vector<uint32_t>{0x777777, 0x777777}));
    blended.SetDrawMode(dmAlphaBlend);  // a 24-bit strip: background only
    blended.DrawGlyphMode(untouched.view(), 0, 0, 3);
    EXPECT_EQ(untouched.pixels, (std::vector<uint32_t>{0x777777, 0x777777}));
}

TEST(DibStrip, ImageListTakesTheGlyphSize) {
    TDIBmpList list;
    EXPECT_EQ(list.DefaultWidth, 0);
    TDIBmp strip = digitStrip();
    // The count of 12 survives the new size, so the list finds glyphs of 84 / 12 = 7 pixels.
    strip.SetSize(84, 11, 24);
    list.SetGlyph(strip);
    EXPECT_EQ(list.DefaultWidth, 7);
    EXPECT_EQ(list.DefaultHeight, 11);
    // An edit through the list must reach its default sizes as well: two glyphs in 84 pixels are
    // 42 wide each.
    list.EditGlyph().SetILCount(2);
    EXPECT_EQ(list.DefaultWidth, 42);
    list.SetGlyph(TDIBmp());  // an empty glyph keeps the sizes
    EXPECT_EQ(list.DefaultWidth, 42);
}

// ---- pixel routines ----

TEST(PixelRoutines, CrossFadeEndsAndSteps) {
    // The weight runs from 0 to 256, not 255, so that at the top the division by 256 gives back
    // the first picture exactly.
    const TDIB full = rgbBitmap(2, 1, {0xC80A64, 0x000000});
    const TDIB zero = rgbBitmap(2, 1, {0x6400C8, 0xFFFFFF});
    Picture out(2, 1);
    crossFade(out.view(), full.View(), zero.View(), 0);
    EXPECT_EQ(out.pixels, (std::vector<uint32_t>{0x6400C8, 0xFFFFFF}));
    crossFade(out.view(), full.View(), zero.View(), 256);
    EXPECT_EQ(out.pixels, (std::vector<uint32_t>{0xC80A64, 0x000000}));
    // 100 + (128 × 100) div 256 = 150; 0 + (128 × 10) div 256 = 5; 200 − (128 × 100) div 256 = 150;
    // 255 − (128 × 255) div 256 = 128
    crossFade(out.view(), full.View(), zero.View(), 128);
    EXPECT_EQ(out.pixels, (std::vector<uint32_t>{0x960596, 0x808080}));
    // With a difference of 10, green first moves at weight 26: 25 × 10 is still below 256, while
    // 260 div 256 = 1.
    crossFade(out.view(), full.View(), zero.View(), 1);  // (1 × 10) div 256 = 0: truncated toward b
    EXPECT_EQ(out.pixels[0] >> 8 & 0xFF, 0u);
}

TEST(PixelRoutines, BrightenRoundsAndSaturates) {
    Picture area(1, 1, 0x6405FA);  // 100, 5, 250
    brighten(area.view(), 1.1);
    EXPECT_EQ(area.pixels[0], 0x6E06FFu);  // 110, 6 (5.5 rounded), 255
}

TEST(PixelRoutines, AlphaBlendPremultipliedAndSaturating) {
    Bytes b = infoHeader(2, 1, 32);
    // The source colours are added as they stand and only the target is scaled: 50 stays 50
    // although its alpha is 128. The second sum is 455, which without the limit would spill into
    // the next channel.
    b << Bytes{50, 50, 50, 128, 255, 255, 255, 0};
    TDIB source = load(b);
    Picture target(2, 1, 0xC8C8C8);  // 200
    alphaBlend(target.view(), 0, 0, source, Rect{0, 0, 2, 1});
    EXPECT_EQ(target.pixels[0], 0x969696u);  // 200 × 128 div 256 + 50
    EXPECT_EQ(target.pixels[1], 0xFFFFFFu);  // 200 + 255, held at 255
}

TEST(PixelRoutines, ShadeRecord) {
    // The number is 0xC6C0B7 with red in the low byte. Dark and Light lie 63 below and above each
    // channel, held within 0 to 255: 198 + 63 = 261 becomes 255.
    const TColorShade wheel = makeColorShade(13025463);  // 183, 192, 198: luma 189, d = round(63.49)
    EXPECT_EQ(wheel.Base, 13025463u);
    EXPECT_EQ(wheel.Dark, rgbColor(120, 129, 135));
    EXPECT_EQ(wheel.Light, rgbColor(246, 255, 255));
    EXPECT_EQ(wheel.Factor, 86);
    const TColorShade maroon = makeColorShade(controls::clMaroon);  // luma 38, d = round(12.77)
    EXPECT_EQ(maroon.Dark, rgbColor(115, 0, 0));
    EXPECT_EQ(maroon.Light, rgbColor(141, 13, 13));
}

TEST(ScratchBitmap, GrowsAndLendsATemporaryWhileInUse) {
    {
        TScratchBitmap first(40, 10);
        EXPECT_TRUE(first.IsShared());
        EXPECT_EQ(first.View().width, 40);
        EXPECT_EQ(first.Bitmap().BitCount(), 24);
        // The shared bitmap is still lent to first, so a second request gets one of its own and
        // cannot draw over it.
        TScratchBitmap nested(5, 5);
        EXPECT_FALSE(nested.IsShared());
        EXPECT_EQ(nested.View().width, 5);
    }
    {
        // The scope above has given the shared bitmap back, so it can be lent again, grown to 30
        // rows.
        TScratchBitmap second(10, 30);
        EXPECT_TRUE(second.IsShared());
        EXPECT_EQ(second.View().height, 30);
    }
    // Growing in height must not cost width: 40 × 10 and then 10 × 30 leave at least 40 × 30.
    // These are lower bounds because earlier users in the same program may have made it larger.
    EXPECT_GE(TScratchBitmap::SharedWidth(), 40);
    EXPECT_GE(TScratchBitmap::SharedHeight(), 30);
}

}  // namespace
