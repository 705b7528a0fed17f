// Text in a system font: the font is found (or the packaged fallback used),
// glyphs land above the baseline where measured, and clipping holds.
#include <gtest/gtest.h>

#include "platform/text_renderer.h"

namespace {

using namespace platform;

constexpr Pixel kWhite = 0xFFFFFF, kBlack = 0;

// The smallest rectangle holding every pixel that is no longer white.
Rect inked(const PixelSurface& s) {
    Rect r{s.width(), s.height(), 0, 0};
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != kWhite) r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                                              std::max(r.bottom, y + 1)};
    return r;
}

TEST(SystemFont, OpensAFamilyAndFallsBackForAnUnknownOne) {
    auto font = Font::open("Sans", 14);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->file().empty());
    EXPECT_GT(font->ascent(), 7);
    EXPECT_GT(font->descent(), 0);
    EXPECT_GE(font->lineHeight(), font->ascent() + font->descent() - 1);
    auto unknown = Font::open("No Such Family At All", 14, true);
    ASSERT_NE(unknown, nullptr);
    EXPECT_GT(unknown->measure("x"), 0);
    EXPECT_EQ(Font::open("Sans", 0), nullptr);
}

TEST(SystemFont, TextIsDrawnWhereItIsMeasured) {
    auto font = Font::open("DejaVu Sans", 16);
    ASSERT_NE(font, nullptr);
    PixelSurface s(100, 30, kWhite);
    const Point baseline{10, 20};
    const int advance = font->draw(s, baseline, "Hello", kBlack, s.bounds());
    EXPECT_EQ(advance, font->measure("Hello"));
    EXPECT_EQ(font->measure(""), 0);
    EXPECT_EQ(font->measure("HH"), 2 * font->measure("H"));
    const Rect ink = inked(s);
    EXPECT_GE(ink.left, baseline.x);
    EXPECT_LE(ink.right, baseline.x + advance + 1);
    EXPECT_LE(ink.bottom, baseline.y + 1);  // no descenders in "Hello"
    EXPECT_GE(ink.top, baseline.y - font->ascent());
    EXPECT_GT(ink.height(), 8);
    // The stem of the H is solid ink.
    bool solid = false;
    for (int x = ink.left; x < ink.left + 3; ++x) solid = solid || s.pixel(x, baseline.y - 3) == kBlack;
    EXPECT_TRUE(solid);
    EXPECT_EQ(s.damage(), ink);
}

TEST(SystemFont, DrawingStaysInsideTheClip) {
    auto font = Font::open("Sans", 16);
    ASSERT_NE(font, nullptr);
    PixelSurface s(60, 30, kWhite);
    const Rect clip{0, 0, 14, 30};
    font->draw(s, {2, 20}, "WWWW", kBlack, clip);
    const Rect ink = inked(s);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.right, 14);
    // Partly off the surface: no harm, nothing outside.
    font->draw(s, {-5, 5}, "Wg", kBlack, s.bounds());
    font->draw(s, {55, 40}, "Wg", kBlack, s.bounds());
}

TEST(SystemFont, MalformedUtf8ShowsReplacementCharacters) {
    auto font = Font::open("Sans", 12);
    ASSERT_NE(font, nullptr);
    const int replacement = font->measure("\xEF\xBF\xBD");
    EXPECT_GT(replacement, 0);
    EXPECT_EQ(font->measure("\xFF"), replacement);
    EXPECT_EQ(font->measure("\xC3"), replacement);           // cut short
    EXPECT_EQ(font->measure("\xC0\xAF"), 2 * replacement);   // overlong: each byte on its own
    EXPECT_EQ(font->measure("\xED\xA0\x80"), 3 * replacement);  // a surrogate
    EXPECT_EQ(font->measure("a\xE2\x82"), font->measure("a") + 2 * replacement);
    EXPECT_EQ(font->measure("\xC3\xA9"), font->measure("e"));  // a proper two-byte character (é)
}

}  // namespace
