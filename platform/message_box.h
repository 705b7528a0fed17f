// Message boxes. They are shown on a user-interface thread only: the audio
// thread posts a message, and the user-interface thread shows it at its next
// idle call. A box on the screen never holds that thread: showing it returns
// at once, and the thread's idle calls (idleMessageBoxes) move it on until the
// user dismisses it. Who shows it is a small back-end (a presenter), so that a
// desktop dialog can replace the default without changing callers.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class MessageIcon { None, Information, Warning, Error };

struct MessageBoxText {
    std::string caption;
    std::string text;
    MessageIcon icon;
};

// What puts a message in front of the user. User-interface threads: each
// box belongs to the thread that showed it.
class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Shows the message and returns at once.
    virtual void present(const std::string& caption, const std::string& text, MessageIcon icon) = 0;
    // Moves the calling thread's boxes on (their events, their dismissal);
    // true while one of them is still up.
    virtual bool idle() { return false; }
};

// Writes "caption: text" to the standard error stream and returns at once:
// what the desktop dialog (message_dialog.h, the default presenter) falls
// back on without a display.
class StderrPresenter : public MessageBoxPresenter {
public:
    void present(const std::string& caption, const std::string& text, MessageIcon icon) override;
};

// Records every message and returns at once (tests, runs without a display).
class HeadlessPresenter : public MessageBoxPresenter {
public:
    void present(const std::string& caption, const std::string& text, MessageIcon icon) override {
        shown.push_back({caption, text, icon});
    }
    std::vector<MessageBoxText> shown;
};

// User-interface thread. Installs the presenter of all later messages
// (nullptr: the default one, a dialog on the desktop) and answers the one it replaces; the caller
// keeps ownership and keeps it alive while it is installed.
MessageBoxPresenter* setMessageBoxPresenter(MessageBoxPresenter* presenter);

// User-interface thread: shows the message now and returns at once.
void showMessageBox(const std::string& caption, const std::string& text, MessageIcon icon);

// User-interface thread: the same for a text "caption|message"; the part
// before the first vertical bar is the caption, the rest the message, and a
// text without a bar is both.
void showMessageBox(const std::string& captionAndMessage, MessageIcon icon);

// Any thread, the audio thread included: keeps a copy of the message for
// showPostedMessageBoxes without allocating, locking or writing anything.
// Texts longer than a slot are cut. When every slot holds an unshown message
// the new one is dropped and the answer is false.
bool postMessageBox(const char* caption, const char* text, MessageIcon icon);

// User-interface thread, at idle: shows the posted messages, oldest first.
void showPostedMessageBoxes();

// User-interface thread, at idle: the boxes this thread shows are moved on;
// true while one of them is still up.
bool idleMessageBoxes();

}  // namespace platform
