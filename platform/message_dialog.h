// The message box of the desktop: a small dialog of our own, modal for its
// owner through the window manager. The caption is its title and its
// heading, the message is wrapped beside an icon we draw ourselves, and one
// OK button (or Return, Escape, Space, or the desktop's close request)
// dismisses it. It belongs to the host's main window, shown on the screen,
// and sits in the middle of it. Nothing here waits: the thread that shows a
// box hands it its events at idle. User-interface thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_box.h"
#include "platform/text_renderer.h"
#include "platform/window.h"

namespace platform {

class MessageDialog final : private WindowListener {
public:
    MessageDialog(const std::string& caption, const std::string& text, MessageIcon icon);
    ~MessageDialog();
    MessageDialog(const MessageDialog&) = delete;
    MessageDialog& operator=(const MessageDialog&) = delete;

    // Lays the box out and makes its window, owned by `owner` (0: none).
    // False when no font or no window can be had (no display).
    bool open(WindowSystem& system, NativeWindow owner);
    // Hands on the events that arrived; false once the box is dismissed.
    bool handleEvents();
    // Takes the window off the screen.
    void close();
    bool dismissed() const { return done; }
    const std::string& getCaption() const { return caption; }
    const std::string& getText() const { return text; }

    // The layout, in window coordinates (for tests and for drawing).
    int width() const { return size.x; }
    int height() const { return size.y; }
    Rect iconArea() const { return iconBox; }
    Rect buttonArea() const { return buttonBox; }
    Rect textArea() const { return textBox; }
    // The message as wrapped onto lines.
    const std::vector<std::string>& lines() const { return wrapped; }
    Window* window() const { return shown.get(); }

    // Message text wider than this is wrapped.
    static constexpr int kTextWidth = 360;

private:
    void windowExposed(const Rect& area) override;
    void windowButtonPressed(MouseButton button, Point position) override;
    void windowButtonReleased(MouseButton button, Point position) override;
    void windowPointerMoved(Point position) override;
    void windowPointerLeft() override;
    void windowKeyPressed(const KeyStroke& key) override;
    void windowCloseRequested() override;
    void windowDestroyed() override;

    void layOut();
    void paint();
    void paintButton();
    void setButtonLook(bool hovering, bool pressing);

    std::string caption;
    std::string text;
    MessageIcon icon;
    std::unique_ptr<Font> headingFont;
    std::unique_ptr<Font> textFont;
    std::unique_ptr<Font> buttonFont;
    std::vector<std::string> headingLines;
    std::vector<std::string> wrapped;
    PixelSurface backdrop;  // the box as painted without its button
    Point size;
    Rect iconBox, textBox, buttonBox;
    std::unique_ptr<Window> shown;
    bool hover = false;
    bool pressed = false;  // the left button went down on OK and is still held
    bool done = false;
};

// Lines of at most `width` pixels in `font`: the text's own line breaks are
// kept, breaks fall between words, and a word too long for a line is cut.
std::vector<std::string> wrapText(const Font& font, const std::string& text, int width);

// Shows messages as MessageDialogs owned by the host's main window as it is
// shown on the screen (messageBoxOwner). Without a window (no display, no
// font) the message goes to the standard error stream. A message that is up
// already is not shown a second time. The boxes of each user-interface thread
// are that thread's: its idle calls move them on (the list is shared under a
// lock).
class DialogPresenter : public MessageBoxPresenter {
public:
    // The X11 back-end unless another is given (tests).
    explicit DialogPresenter(WindowSystem* windows = nullptr);
    ~DialogPresenter() override;
    void present(const std::string& caption, const std::string& text, MessageIcon icon) override;
    bool idle() override;
    // The boxes up now, on all threads.
    std::size_t openCount() const;

private:
    struct Open {
        std::unique_ptr<MessageDialog> dialog;
        std::thread::id thread;
    };
    WindowSystem* system;
    mutable std::mutex lock;
    std::vector<Open> boxes;
};

// The window a box belongs to: the host's main window, a top-level window of
// this process that is shown on the screen now (the application window when
// it is, else the first such one found); 0 when none is shown. X11 unless
// headless windows are in use (then the application window as it is known).
NativeWindow messageBoxOwner(WindowSystem& system);

}  // namespace platform
