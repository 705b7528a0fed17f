// What the editor framework's tests share: an instrument that records what
// the editor asks of it, an editor that builds a frame in the host's window, widgets
// that paint a solid colour and log what reaches them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless_window.h"
#include "zorvek/editor/canvas.h"
#include "zorvek/editor/editor_frame.h"
#include "zorvek/editor/picture.h"
#include "zorvek/editor/widget.h"
#include "zorvek/editor/windowed_editor.h"

namespace editor_rig {

using zorvek::Canvas;
using zorvek::EditorFrame;
using zorvek::Point;
using zorvek::Rect;

// Host calls seen by every TestInstrument, in order: "begin 3", "end 3".
inline std::vector<std::string>& hostCalls() {
    static std::vector<std::string> calls;
    return calls;
}
// The instrument as the framework sees it: it records what the editor asks
// of it and, as a plug-in does, owns and deletes its editor.
class TestInstrument : public zorvek::EditorHandler {
public:
    void beginEdit(int tag) override { hostCalls().push_back("begin " + std::to_string(tag)); }
    void endEdit(int tag) override { hostCalls().push_back("end " + std::to_string(tag)); }
    void adopt(zorvek::WindowedEditor* made) { editor.reset(made); }

private:
    std::unique_ptr<zorvek::WindowedEditor> editor;
};

// Paints its bounds in one colour; logs "name:event" into a shared log.
class LoggingWidget : public zorvek::Widget {
public:
    LoggingWidget(const Rect& area, std::string widgetName, platform::Pixel widgetColour,
                  std::vector<std::string>* eventLog, int* destroyed = nullptr)
        : Widget(area), name(std::move(widgetName)), colour(widgetColour), log(eventLog), deaths(destroyed) {}
    ~LoggingWidget() override {
        if (deaths) ++*deaths;
    }

    void paint(Canvas& canvas) override {
        note("paint");
        canvas.setFillColour(platform::Colour::fromPixel(colour));
        canvas.fillRect(bounds);
        markRepaint(false);  // as every control's paint records what it painted
    }
    void onMouseDown(Canvas& canvas, Point where) override {
        note("click " + std::to_string(where.x) + "," + std::to_string(where.y));
        clickButtons = canvas.getMouseButtons();
        if (whileClicked) whileClicked(canvas);
        if (followsMouse && ownerFrame) ownerFrame->followMouse(this);
    }
    void onMouseMoved(Canvas&, Point where, int buttons) override {
        note("move " + std::to_string(where.x) + "," + std::to_string(where.y) + " " + std::to_string(buttons));
    }
    void onMouseUp(Canvas&, Point where, int buttons) override {
        note("up " + std::to_string(where.x) + "," + std::to_string(where.y) + " " + std::to_string(buttons));
    }
    bool onIdle(Canvas&) override {
        note("idle");
        return busyFor-- > 1;
    }
    void busyCancelled() override { note("cancelled"); }
    int onKeyPress(zorvek::KeyCode key) override {
        note("key " + std::to_string(key.character));
        return keyAnswer;
    }
    int onKeyRelease(zorvek::KeyCode key) override {
        note("keyup " + std::to_string(key.character));
        return keyAnswer;
    }
    bool acceptDrop(const char* const* items, int count, int kind, Point where) override {
        std::string text = "drop " + std::to_string(kind) + " " + std::to_string(count);
        const int shown = kind == zorvek::kDropText ? 1 : count;
        for (int i = 0; i < shown; ++i) text += std::string(" ") + items[i];
        note(text);
        return acceptsDrops;
    }
    bool onScroll(Canvas*, Point where, float distance) override {
        note("scroll " + std::to_string(where.x) + "," + std::to_string(where.y) + " " +
             std::to_string(int(distance)));
        return true;
    }
    void dropFocus(int) override { note("dropFocus"); }
    bool attached(EditorFrame*) override {
        note("attached");
        return true;
    }
    bool detached(EditorFrame*) override {
        note("detached");
        return true;
    }

    void setColour(platform::Pixel newColour) {
        colour = newColour;
        markRepaint(true);
    }

    std::string name;
    platform::Pixel colour;
    int keyAnswer = -1;
    bool acceptsDrops = false;
    std::function<void(Canvas&)> whileClicked;
    bool followsMouse = false;  // a click starts a drag
    int clickButtons = 0;       // what the last click's canvas read
    int busyFor = 0;            // idle calls to stay busy for, once kept busy

private:
    void note(const std::string& what) {
        if (log) log->push_back(name + ":" + what);
    }
    std::vector<std::string>* log;
    int* deaths;
};

// An editor that opens a frame of the given size in the host's window, with a
// background picture when one is given.
class TestEditor : public zorvek::WindowedEditor {
public:
    TestEditor(TestInstrument* owner, int width, int height)
        : WindowedEditor(owner), frameWidth(width), frameHeight(height) {
        rect = {0, 0, width, height};
        if (owner) owner->adopt(this);
    }
    ~TestEditor() override { close(); }

    bool open(void* window) override {
        WindowedEditor::open(window);
        frame = new EditorFrame({0, 0, frameWidth, frameHeight}, reinterpret_cast<platform::NativeWindow>(window),
                                this);
        if (background) frame->setBackgroundPicture(background);
        if (onOpen) onOpen(*frame);
        return true;
    }
    void close() override { destroyFrame(); }
    void update() override { ++updates; }

    int frameWidth;
    int frameHeight;
    zorvek::Picture* background = nullptr;
    std::function<void(EditorFrame&)> onOpen;
    int updates = 0;
};

// An editor of the test instrument that opens its frames in a headless host
// window (the parent, of `parentSize`).
class HeadlessEditorTest : public ::testing::Test {
protected:
    HeadlessEditorTest(int width, int height, Point parentSize)
        : frameWidth(width), frameHeight(height), parentWindowSize(parentSize) {}

    void SetUp() override {
        platform::useWindowSystem(&windows);
        hostCalls().clear();
        editor = new TestEditor(&instrument, frameWidth, frameHeight);
        parent = windows.makeParent(parentWindowSize);
    }
    void TearDown() override {
        editor->close();
        platform::useWindowSystem(nullptr);
    }

    // The window of the frame opened last.
    platform::HeadlessWindow& window() { return *windows.lastWindow(); }
    // The host's idle time for its editor.
    void hostIdle() { editor->idle(); }

    int frameWidth;
    int frameHeight;
    Point parentWindowSize;
    platform::HeadlessWindowSystem windows;
    TestInstrument instrument;
    TestEditor* editor = nullptr;
    platform::NativeWindow parent = 0;
};

}  // namespace editor_rig
