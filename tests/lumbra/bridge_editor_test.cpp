// The bridge's editor strip, headless: the plug-in linked in, its editor
// opened in a host window in memory through the VST requests, the pointer and
// clicks played by the test, and the fades' timer on a hand-moved clock.
#include <gtest/gtest.h>


#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lumbra/bridge/bridge_editor.h"
#include "lumbra/bridge/bridge_plugin.h"
#include "lumbra/bridge/synth_editor_form.h"
#include "lumbra/bridge/synth_res_module.h"
#include "lumbra/controls/timer_ticks.h"
#include "platform/headless_popup_menu.h"
#include "platform/headless_window.h"
#include "platform/ui_scale.h"
#include "platform/message_box.h"
#include "platform/message_dialog.h"
#include "tests/lumbra/engine_settings.h"

namespace {

namespace fs = std::filesystem;
using namespace lumbra;
using platform::HeadlessWindow;
using platform::MouseButton;

// What the host answers, changed by the tests.
struct HostAnswers {
    std::string product = "TestHost";
    std::optional<vst::VstTimeInfo> time;
    std::vector<std::pair<int, int>> sizesAskedFor;  // audioMasterSizeWindow
};
// Global because the callback is a plain function with no pointer back to the fixture. SetUp
// resets it, so one test's answers don't reach the next.
HostAnswers answers;

intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float) {
    switch (opcode) {
        case vst::audioMasterSizeWindow:
            answers.sizesAskedFor.push_back({index, int(value)});
            return 1;
        case vst::audioMasterVersion: return 2400;
        case vst::audioMasterGetProductString:
            if (answers.product.empty()) return 0;
            std::strncpy(static_cast<char*>(ptr), answers.product.c_str(), 63);
            return 1;
        case vst::audioMasterGetTime: return answers.time ? reinterpret_cast<intptr_t>(&*answers.time) : 0;
        case vst::audioMasterProcessEvents: return 1;
        default: return 0;
    }
}

// Where the strip's parts are (form coordinates).
constexpr controls::Rect kShowBtn{201, 9, 264, 72};
// Left, top, right, bottom: 48 by 20 pixels. The same 48 is the distance between the two logo
// pictures in their strip.
constexpr controls::Rect kLogo{134, 17, 182, 37};
// The outer edge of the wheel with its frame. The digits start one pixel in and two down from this
// corner.
constexpr controls::Rect kWheel{162, 61, 187, 77};
constexpr platform::Point kShowBtnMiddle{232, 40};
constexpr platform::Point kWheelMiddle{174, 69};
// One wait of this length moves a running fade by one step, so the levels expected below count
// steps, not milliseconds.
constexpr int kFadeStep = 50;  // ms

class BridgeEditor : public ::testing::Test {
protected:
    void SetUp() override {
        platform::useWindowSystem(&windows);
        controls::TimerTicks::useForTests(&ticks);
        previousPresenter = platform::setMessageBoxPresenter(&presenter);
        platform::showPostedMessageBoxes();
        answers = HostAnswers{};
    }
    void TearDown() override {
        for (vst::AEffect* e : effects) e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
        effects.clear();
        platform::setMessageBoxPresenter(previousPresenter);
        controls::TimerTicks::useForTests(nullptr);
        platform::useWindowSystem(nullptr);
    }
    void linkSampleEngine() { settings.pointAt(SAMPLE_ENGINE_PATH); }
    vst::AEffect* make() {
        vst::AEffect* e = createBridge(hostCallback);
        EXPECT_NE(e, nullptr);
        effects.push_back(e);
        return e;
    }
    static TTestPlug& plugOf(vst::AEffect* e) { return *static_cast<TTestPlug*>(e->object); }
    static intptr_t dispatch(vst::AEffect* e, int32_t opcode, intptr_t value = 0, void* ptr = nullptr) {
        return e->dispatcher(e, opcode, 0, value, ptr, 0.0f);
    }
    static TTestEditor& editorOf(vst::AEffect* e) { return *static_cast<TTestEditor*>(plugOf(e).getEditor()); }
    static TSynthEditorForm& formOf(vst::AEffect* e) { return *editorOf(e).SynthForm(); }
    // Opens the editor in a new host window and lets it paint.
    HeadlessWindow& open(vst::AEffect* e) {
        const platform::NativeWindow parent = windows.makeParent({100, 100});
        EXPECT_EQ(dispatch(e, vst::effEditOpen, 0, reinterpret_cast<void*>(parent)), 1);
        HeadlessWindow* window = windows.lastWindow();
        EXPECT_NE(window, nullptr);
        EXPECT_EQ(window->options().parent, parent);
        dispatch(e, vst::effEditIdle);
        return *window;
    }
    // Time passes; the host gives idle time (effIdle, then effEditIdle).
    void wait(vst::AEffect* e, uint32_t milliseconds) {
        ticks.advance(milliseconds);
        dispatch(e, vst::effIdle);
        dispatch(e, vst::effEditIdle);
    }
    void click(vst::AEffect* e, HeadlessWindow& w, platform::Point at) {
        w.setPointer(at);
        w.postPointerMotion(at);
        w.setButtons(platform::kLeftButton);
        w.postButtonPress(MouseButton::Left, at);
        dispatch(e, vst::effEditIdle);
        w.setButtons(0);
        w.postButtonRelease(MouseButton::Left, at);
        dispatch(e, vst::effEditIdle);
    }
    // A drag on the wheel from `from` by dy pixels (negative: upward), in moves of 4 pixels.
    void dragWheel(vst::AEffect* e, HeadlessWindow& w, int dy, platform::Point from = kWheelMiddle) {
        platform::Point at = from;
        w.setPointer(at);
        w.postPointerMotion(at);
        w.setButtons(platform::kLeftButton);
        w.postButtonPress(MouseButton::Left, at);
        dispatch(e, vst::effEditIdle);
        for (int moved = 0; moved < std::abs(dy); moved += 4) {
            at = w.pointer().position;  // the wheel may have put the pointer elsewhere
            at.y += dy < 0 ? -4 : 4;
            w.setPointer(at);
            w.postPointerMotion(at);
            dispatch(e, vst::effEditIdle);
        }
        w.setButtons(0);
        w.postButtonRelease(MouseButton::Left, w.pointer().position);
        dispatch(e, vst::effEditIdle);
    }
    std::vector<std::string> engineCalls(const std::string& prefix) const { return settings.engineCalls(prefix); }
    // Compares a block of the screen with a glyph of a strip.
    static int glyphMismatches(const HeadlessWindow& w, const controls::Rect& at, const TDIBmpList& list, int glyph,
                               int dx = 0, int dy = 0) {
        int wrong = 0;
        const int gw = list.DefaultWidth, gh = list.DefaultHeight;
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x)
                if (w.shownPixel(at.left + dx + x, at.top + dy + y) !=
                    (list.Glyph().Image().Rgb(glyph * gw + x, y) & 0xFFFFFF))
                    ++wrong;
        return wrong;
    }

    platform::HeadlessWindowSystem windows;
    // Moves only when a test calls advance(), which is what lets the fade levels be checked as
    // exact numbers.
    controls::TimerTicks ticks{false};
    platform::HeadlessPresenter presenter;
    platform::MessageBoxPresenter* previousPresenter = nullptr;
    // Keeps the engine's log, which engineCalls() reads back.
    engine_settings::EngineSettings settings{"lumbra-editor", engine_settings::EngineLog::Kept};
    std::vector<vst::AEffect*> effects;
};

TEST_F(BridgeEditor, ItHasAnEditorOf274By82FromTheStart) {
    vst::AEffect* e = make();
    EXPECT_NE(e->flags & vst::effFlagsHasEditor, 0);
    vst::ERect* rect = nullptr;
    ASSERT_EQ(dispatch(e, vst::effEditGetRect, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    // A host that sizes its window from this first answer shows the whole strip.
    EXPECT_EQ(rect->bottom, 82);
    EXPECT_EQ(rect->right, 274);
    HeadlessWindow& w = open(e);
    EXPECT_EQ(w.width(), 274);
    EXPECT_EQ(w.height(), 82);
    ASSERT_EQ(dispatch(e, vst::effEditGetRect, 0, &rect), 1);
    EXPECT_EQ(rect->bottom, 82);
    EXPECT_EQ(rect->right, 274);
    dispatch(e, vst::effEditClose);
    EXPECT_TRUE(windows.windows().empty());
    ASSERT_EQ(dispatch(e, vst::effEditGetRect, 0, &rect), 1);
    EXPECT_EQ(rect->right, 274);  // the size it had stays known
}

TEST_F(BridgeEditor, TheStripShowsItsPictures) {
    vst::AEffect* e = make();
    HeadlessWindow& w = open(e);
    // The logo opens lit, so without this wait it would not match glyph 0 below.
    wait(e, 32 * kFadeStep);  // the logo has faded to its picture at rest
    const TSynthResModule& pictures = *formOf(e).ResModule();
    // The background wherever no control lies on it.
    int wrong = 0, compared = 0;
    for (int y = 0; y < 82; ++y)
        for (int x = 0; x < 274; ++x) {
            // The controls paint over the background here and are compared with their own pictures
            // afterwards.
            if (kShowBtn.contains({x, y}) || kLogo.contains({x, y}) || kWheel.contains({x, y})) continue;
            ++compared;
            if (w.shownPixel(x, y) != (pictures.BackIL.Glyph().Image().Rgb(x, y) & 0xFFFFFF)) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "of " << compared;
    EXPECT_EQ(glyphMismatches(w, kShowBtn, pictures.BtnIL, 0), 0);  // up: nothing is over it
    EXPECT_EQ(glyphMismatches(w, kLogo, pictures.LogoIL, 0), 0);
    // "- 8" inside the wheel's frame: the minus, a blank, the eight.
    EXPECT_EQ(glyphMismatches(w, kWheel, pictures.Digits11IL, 11, 1, 2), 0);
    EXPECT_EQ(glyphMismatches(w, kWheel, pictures.Digits11IL, 0, 8, 2), 0);
    // Glyph 0 is the blank, digit d is glyph d + 1 and the minus is glyph 11, so an 8 is glyph 9.
    // The three places are 7 pixels apart, at 1, 8 and 15.
    EXPECT_EQ(glyphMismatches(w, kWheel, pictures.Digits11IL, 9, 15, 2), 0);
}

TEST_F(BridgeEditor, TheLogoFadesFromItsLitPictureAfterOpening) {
    vst::AEffect* e = make();
    HeadlessWindow& w = open(e);
    TQuickBtn& logo = formOf(e).LogoBtn;
    const TDIBmpList& pictures = formOf(e).ResModule()->LogoIL;
    EXPECT_FALSE(logo.Down());
    EXPECT_EQ(logo.FadeLevel(), 256);
    // No time has passed since the opening, so the level is still the full 256 and the picture is
    // the unmixed glyph 1.
    EXPECT_EQ(glyphMismatches(w, kLogo, pictures, 1), 0);  // lit
    for (int step = 1; step <= 32; ++step) {
        wait(e, kFadeStep);
        // Eight down per step: 248 after the first, 128 after the sixteenth, 0 after the
        // thirty-second. ASSERT stops at the first wrong step instead of reporting each one after
        // it.
        ASSERT_EQ(logo.FadeLevel(), 256 - 8 * step) << "step " << step;
        if (step == 16) {
            // Half way: every pixel lies between its two pictures.
            const int x = 24, y = 10;
            const uint32_t up = pictures.Glyph().Image().Rgb(x, y), lit = pictures.Glyph().Image().Rgb(48 + x, y);
            const uint32_t shown = w.shownPixel(kLogo.left + x, kLogo.top + y);
            // Each colour channel is checked by itself, since one may rise while another falls.
            // The one unit of slack below allows for rounding in the mix.
            for (int shift : {0, 8, 16}) {
                const int a = int(up >> shift & 0xFF), b = int(lit >> shift & 0xFF), s = int(shown >> shift & 0xFF);
                EXPECT_GE(s, std::min(a, b) - 1);
                EXPECT_LE(s, std::max(a, b) + 1);
            }
        }
    }
    EXPECT_FALSE(logo.Fading());
    EXPECT_EQ(glyphMismatches(w, kLogo, pictures, 0), 0);  // at rest
    // Ten steps more must neither take the level below 0 nor start the fade again.
    wait(e, 10 * kFadeStep);
    EXPECT_EQ(logo.FadeLevel(), 0);
}

TEST_F(BridgeEditor, TheShowButtonPulsesWhileThePointerIsOverIt) {
    vst::AEffect* e = make();
    HeadlessWindow& w = open(e);
    wait(e, 32 * kFadeStep);
    TQuickBtn& show = formOf(e).ShowBtn;
    const TDIBmpList& pictures = formOf(e).ResModule()->BtnIL;
    // The host's idle time finds the control under the pointer; no pointer event is needed.
    w.setPointer(kShowBtnMiddle);
    dispatch(e, vst::effIdle);
    EXPECT_TRUE(show.Hovered());
    EXPECT_EQ(formOf(e).hoverControl(), &show);
    EXPECT_EQ(show.FadeLevel(), 208);
    // Arrival sets 208 at once, and the first step lifts it to 256. From there it falls by 32 a
    // step to 0, jumps to 208 and climbs to 256 again, so the pulse repeats every ten steps.
    const std::vector<int> pulse = {256, 224, 192, 160, 128, 96, 64, 32, 0, 208, 256, 224, 192};
    for (size_t i = 0; i < pulse.size(); ++i) {
        wait(e, kFadeStep);
        ASSERT_EQ(show.FadeLevel(), pulse[i]) << "step " << i;
        // Only at the two ends is the screen a single glyph; in between it is a mix that matches
        // neither.
        if (pulse[i] == 256 || pulse[i] == 0) {
            EXPECT_EQ(glyphMismatches(w, kShowBtn, pictures, pulse[i] == 256 ? 1 : 0), 0) << "step " << i;
        }
    }
    // Away from it: down by 32 a step to the picture at rest, and it stays there.
    w.setPointer({20, 20});
    dispatch(e, vst::effIdle);
    EXPECT_FALSE(show.Hovered());
    int level = show.FadeLevel();
    // The clock has not moved, yet the level is one step below the 192 the pulse ended on: leaving
    // the button takes the first step down itself.
    EXPECT_EQ(level, 160);
    while (level > 0) {
        wait(e, kFadeStep);
        ASSERT_EQ(show.FadeLevel(), std::max(level - 32, 0));
        level = show.FadeLevel();
    }
    EXPECT_FALSE(show.Fading());
    wait(e, 5 * kFadeStep);
    EXPECT_EQ(show.FadeLevel(), 0);
    EXPECT_EQ(glyphMismatches(w, kShowBtn, pictures, 0), 0);
}

TEST_F(BridgeEditor, HoverTrackingCountsDisabledControlsAndWaitsForACapture) {
    vst::AEffect* e = make();
    HeadlessWindow& w = open(e);
    TSynthEditorForm& form = formOf(e);
    // A point inside the logo, which lies at 134 to 182 across and 17 to 37 down.
    w.setPointer({150, 25});
    dispatch(e, vst::effIdle);
    EXPECT_EQ(form.hoverControl(), &form.LogoBtn);  // disabled, and still the one under the mouse
    // While the wheel has the mouse, the idle time changes nothing.
    w.setPointer(kWheelMiddle);
    w.postPointerMotion(kWheelMiddle);
    w.setButtons(platform::kLeftButton);
    w.postButtonPress(MouseButton::Left, kWheelMiddle);
    dispatch(e, vst::effEditIdle);
    // ASSERT, because the checks that follow mean nothing unless the wheel really holds the mouse.
    ASSERT_EQ(form.captureControl(), &form.TimeOfsSelect);
    w.setPointer(kShowBtnMiddle);
    dispatch(e, vst::effIdle);
    // The pointer is over the button, but the capture keeps it from being hovered.
    EXPECT_FALSE(form.ShowBtn.Hovered());
    w.setButtons(0);
    w.postButtonRelease(MouseButton::Left, kShowBtnMiddle);
    dispatch(e, vst::effEditIdle);
    // The wheel put the pointer back where its drag began, and the idle time sees it there.
    EXPECT_EQ(w.pointer().position, kWheelMiddle);
    dispatch(e, vst::effIdle);
    EXPECT_EQ(form.hoverControl(), &form.TimeOfsSelect);
    EXPECT_FALSE(form.ShowBtn.Hovered());
    w.setPointer(kShowBtnMiddle);
    dispatch(e, vst::effIdle);
    EXPECT_TRUE(form.ShowBtn.Hovered());
}

TEST_F(BridgeEditor, IdleTimeFromAnotherThreadLeavesTheControlsAlone) {
    vst::AEffect* e = make();
    HeadlessWindow& w = open(e);
    TQuickBtn& show = formOf(e).ShowBtn;
    w.setPointer(kShowBtnMiddle);
    std::thread other([&] { e->dispatcher(e, vst::effIdle, 0, 0, nullptr, 0.0f); });
    // Joined before the controls are read, so the two threads never touch them at the same time.
    other.join();
    EXPECT_FALSE(show.Hovered());
    EXPECT_EQ(show.FadeLevel(), 0);
    // The same request from the test's own thread does work, which shows that the thread made the
    // difference and not the pointer's place.
    dispatch(e, vst::effIdle);
    EXPECT_TRUE(show.Hovered());
}

TEST_F(BridgeEditor, TheWheelShowsTheHostsOffset) {
    struct Case {
        const char* product;
        int32_t shown;
    };
    for (const Case c : {Case{"Orion", 0}, Case{"Plumo Wrapper", 0}, Case{"TestHost", -8}, Case{"", -8}}) {
        // Set before make(), so that the new plug-in meets this host from its first request. Each
        // case gets a plug-in of its own.
        answers.product = c.product;
        vst::AEffect* e = make();
        HeadlessWindow& w = open(e);
        EXPECT_EQ(formOf(e).TimeOfsSelect.Value(), c.shown) << c.product;
        const TDIBmpList& digits = formOf(e).ResModule()->Digits11IL;
        if (c.shown == 0) {
            EXPECT_EQ(glyphMismatches(w, kWheel, digits, 1, 15, 2), 0) << c.product;  // "  0"
            // The leading place is blank, not a zero.
            EXPECT_EQ(glyphMismatches(w, kWheel, digits, 0, 1, 2), 0) << c.product;
        }
        dispatch(e, vst::effEditClose);
    }
}

TEST_F(BridgeEditor, TurningTheWheelOffsetsThePositionSentToTheEngine) {
    linkSampleEngine();
    vst::AEffect* e = make();
    TTestPlug& plug = plugOf(e);
    ASSERT_NE(plug.engineInstance(), nullptr);
    HeadlessWindow& w = open(e);
    // 104 pixels upward are 13 steps, and -8 + 13 = 5.
    dragWheel(e, w, -13 * 8);  // 8 pixels a step: from -8 to 5
    EXPECT_EQ(formOf(e).TimeOfsSelect.Value(), 5);
    EXPECT_EQ(plug.timeOffset(), 5);

    plug.setBlockSizeAndSampleRate(64, 44100.0f);
    std::vector<std::vector<float>> buffers(32, std::vector<float>(64));
    std::vector<float*> outputs;
    // The pointers stay good because `buffers` is not resized after this.
    for (auto& b : buffers) outputs.push_back(b.data());
    vst::VstTimeInfo time{};
    time.ppqPos = 12.5;
    time.tempo = 120;
    time.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportPlaying | vst::kVstTransportChanged;
    // This copies `time`, so later changes must go to `answers.time`; editing the local would not
    // reach the plug-in.
    answers.time = time;
    plug.processReplacing(nullptr, outputs.data(), 64);
    // The host's 12.5 plus the wheel's 5 makes 17.5.
    EXPECT_EQ(engineCalls("SyncPosition"), std::vector<std::string>{"SyncPosition 17.5 1 0"});

    dragWheel(e, w, 2 * 8);  // down by two
    EXPECT_EQ(plug.timeOffset(), 3);
    answers.time->flags &= ~vst::kVstTransportChanged;
    plug.processReplacing(nullptr, outputs.data(), 64);
    // The host's position is still 12.5 and the wheel now stands at 3, hence 15.5. back() skips
    // the call logged for the first block.
    EXPECT_EQ(engineCalls("SyncPosition").back(), "SyncPosition 15.5 -1 1");
}

TEST_F(BridgeEditor, TheShowButtonCommandsTheEngine) {
    linkSampleEngine();
    vst::AEffect* e = make();
    HeadlessWindow& w = open(e);
    click(e, w, kShowBtnMiddle);
    EXPECT_EQ(engineCalls("Command"), std::vector<std::string>{"Command 2"});
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_FALSE(formOf(e).ShowBtn.Down());  // it springs back
    // A press that leaves the button before the release is no click.
    w.setPointer(kShowBtnMiddle);
    w.setButtons(platform::kLeftButton);
    w.postButtonPress(MouseButton::Left, kShowBtnMiddle);
    dispatch(e, vst::effEditIdle);
    EXPECT_TRUE(formOf(e).ShowBtn.Down());
    // Only the event is posted and the pointer's position stays on the button, so it is the motion
    // event that lifts the button here.
    w.postPointerMotion({20, 20});
    dispatch(e, vst::effEditIdle);
    EXPECT_FALSE(formOf(e).ShowBtn.Down());
    w.setButtons(0);
    w.postButtonRelease(MouseButton::Left, {20, 20});
    dispatch(e, vst::effEditIdle);
    // Still the one command from the full click above.
    EXPECT_EQ(engineCalls("Command").size(), 1u);
}

TEST_F(BridgeEditor, WithoutAnEngineTheShowButtonExplainsWhy) {
    vst::AEffect* e = make();
    ASSERT_EQ(plugOf(e).engineInstance(), nullptr);
    HeadlessWindow& w = open(e);
    click(e, w, kShowBtnMiddle);
    // ASSERT guards the indexing in the lines below.
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].caption, "Error");
    EXPECT_EQ(presenter.shown[0].text.rfind("The engine couldn't be linked", 0), 0u) << presenter.shown[0].text;
    EXPECT_EQ(presenter.shown[0].text,
              "The engine couldn't be linked, probably because another instance of it is already running, or because "
              "it hasn't been installed properly.");
    EXPECT_EQ(presenter.shown[0].icon, platform::MessageIcon::Error);
}

// While the error box is up the strip goes on: the click returns at once,
// the host's idle calls move the box on, and the button it was clicked on
// pulses under the pointer, each step reaching the screen.
TEST_F(BridgeEditor, TheStripGoesOnBehindTheErrorBox) {
    vst::AEffect* e = make();
    HeadlessWindow& w = open(e);
    wait(e, 32 * kFadeStep);
    platform::DialogPresenter dialogs(&windows);
    platform::setMessageBoxPresenter(&dialogs);
    TQuickBtn& show = formOf(e).ShowBtn;
    click(e, w, kShowBtnMiddle);
    ASSERT_EQ(dialogs.openCount(), 1u);  // the box is up, and the host has its thread back
    std::vector<int> levels;
    std::vector<uint32_t> shown;
    for (int round = 0; round < 6; ++round) {
        levels.push_back(show.FadeLevel());
        shown.push_back(w.shownPixel(kShowBtnMiddle.x, kShowBtnMiddle.y));
        wait(e, 50);
    }
    click(e, w, kShowBtnMiddle);  // the same message while it is up: no second box
    EXPECT_EQ(dialogs.openCount(), 1u);
    for (HeadlessWindow* window : windows.windows())
        if (window->options().dialog) window->postKey({platform::Key::Escape, 0, 0});
    dispatch(e, vst::effEditIdle);
    EXPECT_EQ(dialogs.openCount(), 0u);
    platform::setMessageBoxPresenter(&presenter);
    // The first round shows the level the pointer's arrival started; each later one a step further.
    EXPECT_EQ(levels, (std::vector<int>{208, 256, 224, 192, 160, 128}));
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << "round " << i;
    ASSERT_EQ(windows.windows().size(), 1u);  // the box is gone, the strip stays
    EXPECT_EQ(windows.windows()[0], &w);
}

TEST_F(BridgeEditor, ALoadedChunkMovesTheWheelOfAnOpenEditor) {
    linkSampleEngine();
    vst::AEffect* e = make();
    TTestPlug& plug = plugOf(e);
    plug.setTimeOffset(12);
    void* data = nullptr;
    const intptr_t size = dispatch(e, vst::effGetChunk, 0, &data);
    ASSERT_GT(size, 32);
    // Copied out at once: `data` points at memory the plug-in provides, and the chunk is needed
    // again after further calls to it.
    const std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    // Back to a value other than the saved one, so that loading the chunk makes a visible
    // difference.
    plug.setTimeOffset(-8);
    HeadlessWindow& w = open(e);
    TDigiWheel& wheel = formOf(e).TimeOfsSelect;
    ASSERT_EQ(wheel.Value(), -8);

    std::vector<uint8_t> copy = chunk;
    dispatch(e, vst::effSetChunk, intptr_t(copy.size()), copy.data());
    EXPECT_EQ(plug.timeOffset(), 12);
    EXPECT_EQ(wheel.Value(), 12);  // on the editor's own thread: at once
    // The value changed at once, but the new digits reach the screen only with this idle.
    dispatch(e, vst::effEditIdle);
    EXPECT_EQ(glyphMismatches(w, kWheel, formOf(e).ResModule()->Digits11IL, 2, 8, 2), 0);   // "1"
    EXPECT_EQ(glyphMismatches(w, kWheel, formOf(e).ResModule()->Digits11IL, 3, 15, 2), 0);  // "2"

    // From another thread the wheel follows at the editor's next idle.
    plug.setTimeOffset(-8);
    // Plug-in and wheel are both set back to -8, so whichever of them reads 12 afterwards got it
    // from the second load.
    wheel.SetValue(-8);
    std::thread loader([&] {
        std::vector<uint8_t> again = chunk;
        e->dispatcher(e, vst::effSetChunk, 0, intptr_t(again.size()), again.data(), 0.0f);
    });
    loader.join();
    EXPECT_EQ(plug.timeOffset(), 12);
    // The plug-in already has the new offset while the wheel, which belongs to the editor's
    // thread, still shows the old one.
    EXPECT_EQ(wheel.Value(), -8);
    dispatch(e, vst::effEditIdle);
    EXPECT_EQ(wheel.Value(), 12);
    // Setting the wheel from a chunk is no change by the user.
    EXPECT_EQ(plug.timeOffset(), 12);
}

TEST_F(BridgeEditor, TwoInstancesShareOneResourceModule) {
    vst::AEffect* first = make();
    vst::AEffect* second = make();
    open(first);
    open(second);
    TSynthResModule* module = formOf(first).ResModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(formOf(second).ResModule(), module);
    EXPECT_EQ(TSynthResModule::Existing(), module);
    EXPECT_EQ(TSynthResModule::Made(), 1);
    // Closing both keeps it for the next editor.
    dispatch(first, vst::effEditClose);
    dispatch(second, vst::effEditClose);
    EXPECT_EQ(TSynthResModule::Existing(), module);
    open(first);
    EXPECT_EQ(formOf(first).ResModule(), module);
    // Still 1 after the reopening: the module was reused, not made again.
    EXPECT_EQ(TSynthResModule::Made(), 1);
}

TEST_F(BridgeEditor, AnOpenWithoutACloseRebuildsTheStripInTheNewestWindow) {
    vst::AEffect* e = make();
    open(e);
    for (const platform::Point at : {platform::Point{300, 300}, platform::Point{300, 300}}) {
        const platform::NativeWindow parent = windows.makeParent(at);
        EXPECT_EQ(dispatch(e, vst::effEditOpen, 0, reinterpret_cast<void*>(parent)), 1);
        ASSERT_EQ(windows.windows().size(), 1u);
        EXPECT_EQ(windows.lastWindow()->options().parent, parent);
        // Not blank: the strip is drawn in its new window.
        windows.lastWindow()->postExpose({0, 0, 274, 82});
        wait(e, kFadeStep);
        EXPECT_EQ(glyphMismatches(*windows.lastWindow(), kShowBtn, formOf(e).ResModule()->BtnIL, 0), 0);
    }
    // The same window again.
    const platform::NativeWindow same = windows.lastWindow()->options().parent;
    EXPECT_EQ(dispatch(e, vst::effEditOpen, 0, reinterpret_cast<void*>(same)), 1);
    EXPECT_EQ(windows.windows().size(), 1u);
    dispatch(e, vst::effEditClose);  // one close ends it
    EXPECT_EQ(editorOf(e).SynthForm(), nullptr);
    EXPECT_TRUE(windows.windows().empty());
    dispatch(e, vst::effEditClose);  // one too many: nothing happens
    dispatch(e, vst::effEditIdle);
}

TEST_F(BridgeEditor, TwoHundredOpenAndCloseCyclesLeaveNothingBehind) {
    vst::AEffect* e = make();
    for (int cycle = 0; cycle < 200; ++cycle) {
        HeadlessWindow& w = open(e);
        w.setPointer(kShowBtnMiddle);
        wait(e, kFadeStep);  // fades running when it closes
        // Shows that fades really are running at this point, which gives the zero after the close
        // its meaning.
        ASSERT_GT(TCustomQuickBtn::FadeTimer()->Subscriptions(), 0);
        dispatch(e, vst::effEditClose);
        ASSERT_TRUE(windows.windows().empty()) << "cycle " << cycle;
        // A subscription left over would have the timer call a button that went away with its
        // form.
        ASSERT_EQ(TCustomQuickBtn::FadeTimer()->Subscriptions(), 0) << "cycle " << cycle;
        ASSERT_EQ(ticks.pending(), 0u);
    }
    // One per cycle: the host's parent windows, of which open() also makes one each time, are not
    // counted.
    EXPECT_EQ(windows.windowsMade(), 200);
    EXPECT_EQ(TSynthResModule::Made(), 1);
    dispatch(e, vst::effIdle);  // idle time after the last close finds no form
    dispatch(e, vst::effEditIdle);
}

TEST_F(BridgeEditor, WithoutAWindowTheEditorStaysClosedButAnswers) {
    vst::AEffect* e = make();
    // A handle the window system does not know: no window can be made in it.
    EXPECT_EQ(dispatch(e, vst::effEditOpen, 0, reinterpret_cast<void*>(0x99)), 1);
    EXPECT_EQ(editorOf(e).SynthForm(), nullptr);
    vst::ERect* rect = nullptr;
    dispatch(e, vst::effEditGetRect, 0, &rect);
    EXPECT_EQ(rect->right, 274);
    dispatch(e, vst::effEditIdle);
    dispatch(e, vst::effIdle);
    dispatch(e, vst::effEditClose);
}

// The strip at 150 and 200 %: the scaled size from the start, every part at its
// scaled place with the pictures of that size, and the wheel turned as far by a
// drag of the scaled distance.
class BridgeEditorAtScale : public BridgeEditor, public ::testing::WithParamInterface<int> {
protected:
    platform::UiScale scale() const { return platform::UiScale::fromPercent(GetParam()); }
    void askForTheScale() { setenv("VOSK_UI_SCALE", GetParam() == 150 ? "1.5" : "2", 1); }
};

TEST_P(BridgeEditorAtScale, ItHasTheScaledSizeFromTheStartAndItsPartsAtTheirScaledPlaces) {
    const platform::UiScale s = scale();
    askForTheScale();
    vst::AEffect* e = make();
    vst::ERect* rect = nullptr;
    ASSERT_EQ(dispatch(e, vst::effEditGetRect, 0, &rect), 1);
    EXPECT_EQ(rect->right, s(274));
    EXPECT_EQ(rect->bottom, s(82));
    HeadlessWindow& w = open(e);
    EXPECT_EQ(w.width(), s(274));
    EXPECT_EQ(w.height(), s(82));
    TSynthEditorForm& form = formOf(e);
    EXPECT_EQ(form.Scale(), s);
    EXPECT_EQ(form.ShowBtn.boundsInForm(), s(kShowBtn));
    EXPECT_EQ(form.LogoBtn.boundsInForm(), s(kLogo));
    EXPECT_EQ(form.TimeOfsSelect.boundsInForm(), s(kWheel));
    TSynthResModule* module = form.ResModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Scale(), s);
    EXPECT_EQ(module->BtnIL.DefaultWidth, s(kShowBtn).width());
    EXPECT_EQ(module->BackIL.DefaultWidth, s(274));
    // The show button at rest shows its first glyph of this size, exactly.
    EXPECT_EQ(glyphMismatches(w, s(kShowBtn), module->BtnIL, 0), 0);
}

TEST_P(BridgeEditorAtScale, TheWheelTurnsAsFarForADragOfTheScaledDistance) {
    const platform::UiScale s = scale();
    askForTheScale();
    vst::AEffect* e = make();
    HeadlessWindow& w = open(e);
    TSynthEditorForm& form = formOf(e);
    ASSERT_EQ(form.TimeOfsSelect.Value(), -8);
    // 8 pixels a step at 100 %: upward by 13 steps' worth, in moves of 4 pixels.
    const platform::Point middle{(s(kWheel.left) + s(kWheel.right)) / 2, (s(kWheel.top) + s(kWheel.bottom)) / 2};
    dragWheel(e, w, -s(13 * 8), middle);
    EXPECT_EQ(form.TimeOfsSelect.Value(), 5);
}

INSTANTIATE_TEST_SUITE_P(Scales, BridgeEditorAtScale, ::testing::Values(150, 200),
                         [](const ::testing::TestParamInfo<int>& scale) { return std::to_string(scale.param); });

// A right click on the logo offers the sizes; the choice builds the open strip
// again at that size, asks the host for it and is kept for the next instance.
TEST_F(BridgeEditor, ARightClickOnTheLogoChangesTheSizeAndKeepsIt) {
    platform::HeadlessPopupMenus menus;
    platform::usePopupMenuSystem(&menus);
    vst::AEffect* e = make();
    HeadlessWindow& w = open(e);
    ASSERT_EQ(formOf(e).Scale(), platform::kScale100);
    menus.script({platform::HeadlessPopupMenus::choose(2)});
    const platform::Point onLogo{158, 27};
    w.setPointer(onLogo);
    w.postPointerMotion(onLogo);
    w.setButtons(platform::kRightButton);
    w.postButtonPress(MouseButton::Right, onLogo);
    dispatch(e, vst::effEditIdle);
    w.setButtons(0);
    w.postButtonRelease(MouseButton::Right, onLogo);
    for (int i = 0; i < 3; ++i) dispatch(e, vst::effEditIdle);
    ASSERT_EQ(menus.shown().size(), 1u);
    const auto& items = menus.shown()[0].menu.items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "Size 100 %");
    EXPECT_EQ(items[1].text, "150 %");
    EXPECT_EQ(items[2].text, "200 %");
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(editorOf(e).Scale(), platform::kScale200);
    ASSERT_NE(editorOf(e).SynthForm(), nullptr);
    EXPECT_EQ(formOf(e).Scale(), platform::kScale200);
    EXPECT_EQ(formOf(e).ShowBtn.boundsInForm(), (controls::Rect{402, 18, 528, 144}));
    EXPECT_EQ(answers.sizesAskedFor, (std::vector<std::pair<int, int>>{{548, 164}}));
    vst::ERect* rect = nullptr;
    ASSERT_EQ(dispatch(e, vst::effEditGetRect, 0, &rect), 1);
    EXPECT_EQ(rect->right, 548);
    EXPECT_EQ(rect->bottom, 164);
    // The next instance opens at it, over the environment's 100 %.
    vst::AEffect* next = make();
    ASSERT_EQ(dispatch(next, vst::effEditGetRect, 0, &rect), 1);
    EXPECT_EQ(rect->right, 548);
    EXPECT_EQ(rect->bottom, 164);
    platform::usePopupMenuSystem(nullptr);
}

}  // namespace
