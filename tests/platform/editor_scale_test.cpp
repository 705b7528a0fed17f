// Where the editors' size comes from: the desktop's Xft.dpi at the nearest step,
// the environment over it, the user's kept choice over both; and the settings
// file that keeps the choice, rewritten whole with its other lines kept.
#include "platform/editor_scale.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using platform::UiScale;

// 96 dpi counts as 100 %, and the steps lie 50 % apart, so the size changes at the midpoints: 120
// dpi is 125 %, exactly halfway, and goes up to 150, while 119.9 stays at 100; 168 dpi is 175 %
// and goes up to 200. Beyond the ends the nearest end holds, 288 dpi giving 200, and zero or a
// negative resolution gives 100.
TEST(EditorScale, TheDesktopsResolutionGivesTheNearestStep) {
    struct Case {
        double dpi;
        int percent;
    };
    const Case cases[] = {{96, 100},  {72, 100},  {110, 100}, {119.9, 100}, {120, 150}, {144, 150},
                          {160, 150}, {168, 200}, {192, 200}, {288, 200},   {0, 100},   {-5, 100}};
    for (const Case& c : cases) EXPECT_EQ(platform::scaleForDpi(c.dpi).percent(), c.percent) << c.dpi;
}

// The whole value has to be a number, so "144 dots" is refused rather than read as 144. No answer
// is nullopt, never a default resolution, and a null pointer counts as an empty database.
TEST(EditorScale, XftDpiIsReadFromTheResourceDatabase) {
    EXPECT_EQ(platform::dpiFromResources("Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n"), 144.0);
    EXPECT_EQ(platform::dpiFromResources("Xft.dpi: 192.5"), 192.5);
    EXPECT_EQ(platform::dpiFromResources("Xcursor.size:\t24\n"), std::nullopt);
    EXPECT_EQ(platform::dpiFromResources("Xft.dpi:\tlarge\n"), std::nullopt);
    EXPECT_EQ(platform::dpiFromResources("Xft.dpi:\t144 dots\n"), std::nullopt);
    EXPECT_EQ(platform::dpiFromResources("*Xft.dpi:\t144\n"), std::nullopt);  // another resource's name
    EXPECT_EQ(platform::dpiFromResources(""), std::nullopt);
    EXPECT_EQ(platform::dpiFromResources(nullptr), std::nullopt);
}

// The two parsers take different units: "1.5" is a factor but no percentage, "150" the reverse.
// Factors are compared by value, so "2", "2.0" and " 2 " are the same size.
TEST(EditorScale, TheEnvironmentAndTheSettingsNameOnlyTheThreeSizes) {
    EXPECT_EQ(platform::scaleFromFactor("1"), platform::kScale100);
    EXPECT_EQ(platform::scaleFromFactor("1.5"), platform::kScale150);
    EXPECT_EQ(platform::scaleFromFactor(" 2 "), platform::kScale200);
    EXPECT_EQ(platform::scaleFromFactor("2.0"), platform::kScale200);
    for (const char* wrong : {"", "3", "1.25", "150", "two", "-1", "1.5x"})
        EXPECT_EQ(platform::scaleFromFactor(wrong), std::nullopt) << wrong;
    EXPECT_EQ(platform::scaleFromPercent("150"), platform::kScale150);
    EXPECT_EQ(platform::scaleFromPercent("200"), platform::kScale200);
    for (const char* wrong : {"", "1.5", "125", "300", "100%"})
        EXPECT_EQ(platform::scaleFromPercent(wrong), std::nullopt) << wrong;
}

// Each test gets an empty configuration folder of its own, so that it neither reads nor overwrites
// the settings of whoever runs it.
class EditorScaleChoice : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X's, so this must be a writable
        // array.
        char made[] = "/tmp/editor-scale-test-XXXXXX";
        ASSERT_NE(mkdtemp(made), nullptr);
        folder = made;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        // The environment belongs to the whole process: a size set by an earlier test, or by the
        // shell, would still be there.
        unsetenv(platform::kScaleEnvironment);
        unsetenv("DISPLAY");  // no desktop to ask: its answer is tested above
    }
    void TearDown() override {
        // A folder can be removed only once it is empty, so the order runs from the file outwards.
        // Where a test wrote no settings the first two calls just fail.
        std::remove((folder + "/Vosk/editor.conf").c_str());
        std::remove((folder + "/Vosk").c_str());
        std::remove(folder.c_str());
    }
    // Gives the file's exact text, or an empty string when there is no file.
    std::string settings() {
        std::ifstream file(folder + "/Vosk/editor.conf");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string folder;
};

TEST_F(EditorScaleChoice, TheUsersChoiceComesBeforeTheEnvironmentWhichComesBeforeTheDefault) {
    EXPECT_EQ(platform::chooseEditorScale(), platform::kScale100);
    setenv(platform::kScaleEnvironment, "1.5", 1);
    EXPECT_EQ(platform::chooseEditorScale(), platform::kScale150);
    setenv(platform::kScaleEnvironment, "9", 1);  // not a size: as if unset
    EXPECT_EQ(platform::chooseEditorScale(), platform::kScale100);
    setenv(platform::kScaleEnvironment, "1.5", 1);
    ASSERT_TRUE(platform::rememberEditorScale(platform::kScale200));
    EXPECT_EQ(settings(), "size=200\n");
    EXPECT_EQ(platform::chooseEditorScale(), platform::kScale200);
    // The factor 1.5 is still set here, so a kept 100 % has to count as a choice and not as none.
    ASSERT_TRUE(platform::rememberEditorScale(platform::kScale100));
    EXPECT_EQ(platform::chooseEditorScale(), platform::kScale100);
}

TEST_F(EditorScaleChoice, ADamagedSettingIsPassedOver) {
    // The store takes any one-line text; only reading it as a size fails, and then the factor 2
    // decides.
    ASSERT_TRUE(platform::writeSetting(platform::kEditorSettingsKey, "size", "huge"));
    setenv(platform::kScaleEnvironment, "2", 1);
    EXPECT_EQ(platform::chooseEditorScale(), platform::kScale200);
}

TEST_F(EditorScaleChoice, WritingASettingKeepsTheOtherLinesAndOneLineForTheName) {
    // The folder "Vosk" does not exist yet: it is made.
    ASSERT_TRUE(platform::writeSetting("Software\\Vosk\\editor", "theme", "dark"));
    ASSERT_TRUE(platform::writeSetting("Software\\Vosk\\editor", "size", "150"));
    EXPECT_EQ(settings(), "theme=dark\nsize=150\n");
    {
        // Added behind the store's back: a second line for the same name, a note, and a name that
        // merely begins with "size". The next write changes the first "size" line where it stands,
        // drops the second and leaves the other two.
        std::ofstream file(folder + "/Vosk/editor.conf", std::ios::app);
        file << "size=100\n# a note\nsizes=3\n";
    }
    ASSERT_TRUE(platform::writeSetting("Software\\Vosk\\editor", "size", "200"));
    EXPECT_EQ(settings(), "theme=dark\nsize=200\n# a note\nsizes=3\n");
    EXPECT_EQ(platform::readSetting("Software\\Vosk\\editor", "size"), "200");
    // Names and values that would make other lines are refused.
    EXPECT_FALSE(platform::writeSetting("Software\\Vosk\\editor", "a=b", "1"));
    EXPECT_FALSE(platform::writeSetting("Software\\Vosk\\editor", "size", "1\nsize=2"));
    EXPECT_FALSE(platform::writeSetting("Software\\Vosk\\editor", "", "1"));
    // A refused write leaves the file as it was.
    EXPECT_EQ(settings(), "theme=dark\nsize=200\n# a note\nsizes=3\n");
}

}  // namespace
