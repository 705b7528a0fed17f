// Message boxes: what a thread posts is shown on the user-interface thread
// at its next idle, oldest first and once, through the installed presenter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace {

using platform::MessageIcon;

// Runs the message queue against a presenter that records what it is given, so that no box appears
// and the tests can compare captions, texts and icons. Messages go in through postMessageBox and
// reach the presenter when showPostedMessageBoxes is called; showMessageBox is checked without
// that step. Presenter and queue are shared by the whole process, so the fixture swaps the
// presenter in and out around each test.
class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        previous = platform::setMessageBoxPresenter(&presenter);
        // The recording presenter must be installed first, so that leftovers land in it and the
        // clear below removes them.
        platform::showPostedMessageBoxes();  // nothing left over from another test
        presenter.shown.clear();
    }
    // The recording presenter dies with the fixture, so it must not stay installed.
    void TearDown() override { platform::setMessageBoxPresenter(previous); }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : presenter.shown) texts.push_back(m.text);
        return texts;
    }

    platform::HeadlessPresenter presenter;
    platform::MessageBoxPresenter* previous = nullptr;
};

TEST_F(MessageBoxes, PostedMessagesWaitForTheIdleAndAreShownOnceInOrder) {
    EXPECT_TRUE(platform::postMessageBox("Debug", "first", MessageIcon::Information));
    EXPECT_TRUE(platform::postMessageBox("Error", "second", MessageIcon::Error));
    EXPECT_TRUE(presenter.shown.empty());
    platform::showPostedMessageBoxes();
    ASSERT_EQ(shownTexts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(presenter.shown[0].caption, "Debug");
    EXPECT_EQ(presenter.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(presenter.shown[1].caption, "Error");
    EXPECT_EQ(presenter.shown[1].icon, MessageIcon::Error);
    platform::showPostedMessageBoxes();
    EXPECT_EQ(presenter.shown.size(), 2u);
}

TEST_F(MessageBoxes, WhenEverySlotIsTakenANewMessageIsDropped) {
    // Counts accepted posts; the loop relies on the post returning false once the slots are full.
    int posted = 0;
    while (platform::postMessageBox("Debug", std::to_string(posted).c_str(), MessageIcon::None)) ++posted;
    EXPECT_GE(posted, 4);
    platform::showPostedMessageBoxes();
    ASSERT_EQ(presenter.shown.size(), static_cast<size_t>(posted));
    // The refused message carried the number posted itself. Finding posted - 1 at the end shows
    // that it replaced no waiting message.
    EXPECT_EQ(presenter.shown.back().text, std::to_string(posted - 1));
    EXPECT_TRUE(platform::postMessageBox("Debug", "room again", MessageIcon::None));
}

TEST_F(MessageBoxes, LongTextsAreCutToTheirSlot) {
    const std::string caption(100, 'c'), text(2000, 't');
    // An overlong message is still accepted; 63 characters of the caption and 511 of the text
    // remain.
    ASSERT_TRUE(platform::postMessageBox(caption.c_str(), text.c_str(), MessageIcon::Warning));
    platform::showPostedMessageBoxes();
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].caption, caption.substr(0, 63));
    EXPECT_EQ(presenter.shown[0].text, text.substr(0, 511));
}

TEST(MessageBoxDefault, WithoutAPresenterOrADisplayTheMessageGoesToTheErrorStream) {
    const char* display = std::getenv("DISPLAY");
    // Copied now, since the pointer from getenv may not survive the change to the environment
    // below.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    platform::MessageBoxPresenter* previous = platform::setMessageBoxPresenter(nullptr);
    ::testing::internal::CaptureStderr();
    platform::showMessageBox("Debug", "Something went wrong.", MessageIcon::Information);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Debug: Something went wrong.\n");
    platform::setMessageBoxPresenter(previous);
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(MessageBoxes, ATextWithABarIsCaptionAndMessage) {
    struct Case {
        const char* text;
        const char* caption;
        const char* message;
    };
    // Only the first bar splits, so "A|b|c" keeps a bar in its message. Without a bar the whole
    // text serves as both caption and message.
    const Case cases[] = {
        {"Error|The engine couldn't be linked.", "Error", "The engine couldn't be linked."},
        {"No bar at all", "No bar at all", "No bar at all"},
        {"A|b|c", "A", "b|c"},
        {"|only a message", "", "only a message"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Each case must find exactly one box, so the previous one is removed.
        presenter.shown.clear();
        platform::showMessageBox(std::string(c.text), MessageIcon::Error);
        ASSERT_EQ(presenter.shown.size(), 1u) << c.text;
        EXPECT_EQ(presenter.shown[0].caption, c.caption);
        EXPECT_EQ(presenter.shown[0].text, c.message);
        EXPECT_EQ(presenter.shown[0].icon, MessageIcon::Error);
    }
}

}  // namespace
