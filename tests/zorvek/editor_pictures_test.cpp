// The editor's embedded pictures: numbers and sizes, frames as the controls cut them,
// the colour key where controls draw transparently, resting frames that match the face
// they are drawn over, and a font that has every character the displays show.
#include "zorvek/resources/editor_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kKey = 0xFF00FF;  // magenta

struct Size {
    int number, width, height;
};
constexpr Size kSizes[] = {{128, 396, 530}, {129, 128, 48}, {130, 364, 226}, {131, 72, 10}, {132, 10, 20},
                           {133, 10, 20},   {134, 10, 20},  {135, 10, 20},   {136, 5, 10},  {137, 5, 10},
                           {138, 23, 112},  {139, 213, 74}, {140, 15, 28},   {141, 15, 28}, {142, 15, 28},
                           {143, 15, 28},   {144, 18, 36}};

const platform::EmbeddedPicture& picture(int number) {
    const platform::EmbeddedPicture* p = zorvek::editorPictures().picture(number);
    if (!p) throw std::runtime_error("missing picture " + std::to_string(number));
    return *p;
}

std::uint32_t at(const platform::EmbeddedPicture& p, int x, int y) {
    return p.pixels[static_cast<std::size_t>(y) * p.width + x];
}

// One frame of a picture whose frames are stacked top to bottom.
std::vector<std::uint32_t> frame(const platform::EmbeddedPicture& p, int index, int frameHeight) {
    std::vector<std::uint32_t> out;
    for (int y = index * frameHeight; y < (index + 1) * frameHeight; ++y)
        for (int x = 0; x < p.width; ++x) out.push_back(at(p, x, y));
    return out;
}

std::vector<std::uint32_t> faceBlock(int left, int top, int width, int height) {
    const platform::EmbeddedPicture& face = picture(128);
    std::vector<std::uint32_t> out;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) out.push_back(at(face, x, y));
    return out;
}

TEST(EditorPictures, SeventeenPicturesNumbered128To144WithTheirSizes) {
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.number);
        const platform::EmbeddedPicture& p = picture(s.number);
        EXPECT_EQ(p.width, s.width);
        EXPECT_EQ(p.height, s.height);
        ASSERT_NE(p.pixels, nullptr);
        for (int i = 0; i < p.width * p.height; ++i) ASSERT_EQ(p.pixels[i] >> 24, 0u) << "pixels are 0x00RRGGBB";
    }
    EXPECT_EQ(zorvek::editorPictures().picture(127), nullptr);
    EXPECT_EQ(zorvek::editorPictures().picture(145), nullptr);
}

// Two-frame strips (off above, lit below): each frame is exactly the control's size and
// the lit frame differs from the off one.
TEST(EditorPictures, TwoFrameStripsHaveDistinctFramesOfTheControlSize) {
    struct Strip {
        int number, frameWidth, frameHeight;
    };
    const Strip strips[] = {{132, 10, 10}, {133, 10, 10}, {134, 10, 10}, {135, 10, 10}, {136, 5, 5},  {137, 5, 5},
                            {140, 15, 14}, {141, 15, 14}, {142, 15, 14}, {143, 15, 14}, {144, 18, 18}};
    for (const Strip& s : strips) {
        SCOPED_TRACE(s.number);
        const platform::EmbeddedPicture& p = picture(s.number);
        ASSERT_EQ(p.width, s.frameWidth);
        ASSERT_EQ(p.height % 2, 0);
        ASSERT_EQ(p.height / 2, s.frameHeight);
        EXPECT_NE(frame(p, 0, s.frameHeight), frame(p, 1, s.frameHeight));
    }
}

// Only the knob dots, the pickup and the strings are drawn with the colour key: their
// surrounds are magenta and their bodies are not; no other picture has a magenta pixel.
TEST(EditorPictures, ColourKeyOnlyWhereControlsDrawTransparently) {
    for (int number : {136, 137}) {
        SCOPED_TRACE(number);
        const platform::EmbeddedPicture& dot = picture(number);
        for (int top : {0, 5}) {
            EXPECT_EQ(at(dot, 0, top), kKey);
            EXPECT_EQ(at(dot, 4, top), kKey);
            EXPECT_EQ(at(dot, 0, top + 4), kKey);
            EXPECT_EQ(at(dot, 4, top + 4), kKey);
            for (int x = 1; x <= 3; ++x)
                for (int y = top + 1; y <= top + 3; ++y) EXPECT_NE(at(dot, x, y), kKey);
        }
    }
    const platform::EmbeddedPicture& pickup = picture(138);
    EXPECT_EQ(at(pickup, 0, 0), kKey);
    EXPECT_EQ(at(pickup, 22, 111), kKey);
    for (int y = 20; y < 92; ++y) EXPECT_NE(at(pickup, 11, y), kKey) << y;

    // The strings: six rows of wire (low E three pixels thick) across the whole width.
    const platform::EmbeddedPicture& strings = picture(139);
    std::set<int> wireRows;
    for (int y = 0; y < strings.height; ++y) {
        int opaque = 0;
        for (int x = 0; x < strings.width; ++x) opaque += at(strings, x, y) != kKey;
        EXPECT_TRUE(opaque == 0 || opaque == strings.width) << "row " << y;
        if (opaque) wireRows.insert(y);
    }
    EXPECT_EQ(wireRows.size(), 3u + 3u + 2u + 2u + 1u + 1u);

    for (const Size& s : kSizes) {
        if (s.number >= 136 && s.number <= 139) continue;
        const platform::EmbeddedPicture& p = picture(s.number);
        for (int i = 0; i < p.width * p.height; ++i) ASSERT_NE(p.pixels[i], kKey) << "picture " << s.number;
    }
}

// A control's resting frame is the face at the control's place, so nothing shows a seam
// when the editor draws it; the strings lie exactly on the strings of the face.
TEST(EditorPictures, RestingFramesMatchTheFaceBeneathThem) {
    struct Place {
        int number, left, top;
    };
    std::vector<Place> places{{140, 279, 490}, {141, 279, 504}, {142, 280, 7}, {143, 280, 21}, {144, 361, 14}};
    for (int k = 0; k < 7; ++k) places.push_back({132, 3, 87 + 12 * k});
    for (int k = 0; k < 3; ++k) places.push_back({133, 61, 87 + 12 * k});
    for (int k = 0; k < 4; ++k) places.push_back({134, 20, 348 + 12 * k});
    for (int k = 0; k < 4; ++k) places.push_back({135, 75, 348 + 12 * k});
    for (const Place& place : places) {
        SCOPED_TRACE(testing::Message() << place.number << " at " << place.left << ", " << place.top);
        const platform::EmbeddedPicture& p = picture(place.number);
        EXPECT_EQ(frame(p, 0, p.height / 2), faceBlock(place.left, place.top, p.width, p.height / 2));
    }
    const platform::EmbeddedPicture& strings = picture(139);
    const platform::EmbeddedPicture& face = picture(128);
    for (int y = 0; y < strings.height; ++y)
        for (int x = 0; x < strings.width; ++x) {
            if (at(strings, x, y) == kKey) continue;
            ASSERT_EQ(at(strings, x, y), at(face, 167 + x, 94 + y)) << x << ", " << y;
        }
}

// The font: 8 x 8 cells for the codes 32 to 127; every character a display shows has its
// own glyph, and no glyph reaches the last column, which the next character covers.
TEST(EditorPictures, FontHasEveryCharacterTheDisplaysShow) {
    const platform::EmbeddedPicture& font = picture(129);
    auto cell = [&](int code) {
        std::vector<std::uint32_t> out;
        const int left = (code - 32) % 16 * 8;
        const int top = (code - 32) / 16 * 8;
        for (int y = top; y < top + 8; ++y)
            for (int x = left; x < left + 8; ++x) out.push_back(at(font, x, y));
        return out;
    };
    const std::vector<std::uint32_t> space = cell(' ');
    std::set<std::vector<std::uint32_t>> glyphs;
    for (int code = 33; code < 127; ++code) {
        SCOPED_TRACE(code);
        const std::vector<std::uint32_t> c = cell(code);
        EXPECT_NE(c, space);
        EXPECT_TRUE(glyphs.insert(c).second) << "two characters look the same";
        for (int y = 0; y < 8; ++y) EXPECT_EQ(c[y * 8 + 7], space[y * 8 + 7]);
    }
    const std::string shown =
        "None AutoChords PwrChords Strumming Solo fixed Solo dynamic "
        "Dry AMP:Phaser AMP:Tremolo AMP:WahWah AMP:WahWah LFO AMP:Ringmod AMP:Fuzz Box AMP:Harmonizer "
        "AMP:Talkbox MST:Chorus MST:Flanger MST:Phaser MST:Leslie MST:Tremolo MST:Dub Delay MST:Multitap";
    for (char c : shown) EXPECT_TRUE(c == ' ' || cell(c) != space) << c;
}

}  // namespace
