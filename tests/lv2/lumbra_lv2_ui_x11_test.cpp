// The bridge editor strip as the LV2 user interface of the built bundle, on
// the X server that scripts/run-tests starts: found through lilv, loaded and
// instantiated through the LV2 UI interface inside a host's top-level window,
// driven by the idle interface, with the user played through XTest. The test
// is the host between the interface and the plug-in: what the interface
// writes goes to the plug-in's event input, what the plug-in notifies goes to
// the interface.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor_host/host_window.h"
#include "lumbra/bridge/strip_layout.h"
#include "lumbra/lv2/lv2_ports.h"
#include "platform/ui_scale.h"
#include "tests/lumbra/engine_settings.h"
#include "tests/lv2host/lv2_host.h"
#include "tests/lv2host/plugin_ui.h"
#include "tests/testhost/test_host.h"

// Last: Xlib defines macros such as None.
#include "tests/platform/x11_test_display.h"

namespace {

using editorhost::HostWindow;
using platform::Point;

class StripUiOnX : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = x11_test::displayName();
        if (!display) GTEST_SKIP() << x11_test::kNoDisplay;
        settings.pointAt(testhost::sampleEnginePath());
        dsp = std::make_unique<lv2host::Lv2Host>(lumbra::lv2::kPluginUri);
        ASSERT_TRUE(dsp->found());
        ASSERT_TRUE(dsp->instantiate(44100.0, 256));
        dsp->activate();
        ui = std::make_unique<lv2host::PluginUi>(*dsp);
        ASSERT_TRUE(ui->loaded()) << ui->error();
        window = HostWindow::open(274, 82, "LV2 test host");
        ASSERT_NE(window, nullptr) << "no X server with the XTest extension at " << display;
        ASSERT_TRUE(ui->instantiate(lumbra::lv2::kPluginUri, window->editorParent(), write, this));
        cycle();
    }
    void TearDown() override {
        ui.reset();
        window.reset();
        dsp.reset();
    }

    // The host's write function: an atom for the plug-in's event input.
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
        auto* self = static_cast<StripUiOnX*>(controller);
        ASSERT_EQ(port, lumbra::lv2::kControlPort);
        ASSERT_EQ(protocol, lv2host::urid(LV2_ATOM__eventTransfer));
        const auto* atom = static_cast<const LV2_Atom*>(buffer);
        ASSERT_EQ(size, sizeof(LV2_Atom) + atom->size);
        ++self->writes;
        std::vector<uint8_t> copy(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
        self->dsp->sendAtom(0, [copy](LV2_Atom_Forge& f) { lv2_atom_forge_write(&f, copy.data(), uint32_t(copy.size())); });
    }
    // One cycle of the plug-in, its notifications handed to the interface.
    void cycle() {
        dsp->run(256);
        for (const lv2host::OutputEvent& e : dsp->outputEvents()) {
            if (e.type != lv2host::urid(LV2_ATOM__Object)) continue;
            const std::vector<uint8_t> atom = e.atom();
            ui->portEvent(lumbra::lv2::kNotifyPort, uint32_t(atom.size()), lv2host::urid(LV2_ATOM__eventTransfer),
                          atom.data());
        }
    }
    void idleFor(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            EXPECT_EQ(ui->idle(), 0);
            window->sync();
            cycle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // A click on the show button, then idle time for what it brings.
    void clickShowButton(std::chrono::milliseconds after, platform::UiScale scale = platform::kScale100) {
        const platform::Rect& button = lumbra::kShowBtnBounds;
        window->movePointer(scale(platform::Point{button.left + 31, button.top + 31}));
        idleFor(std::chrono::milliseconds(100));
        window->press();
        window->release();
        idleFor(after);
    }
    // Drags the wheel up by `steps` of 8 pixels, from its middle.
    void dragWheelUp(int steps) {
        const platform::Rect& wheel = lumbra::kTimeOfsSelectBounds;
        window->movePointer({wheel.left + 12, wheel.top + 8});
        idleFor(std::chrono::milliseconds(50));
        window->press();
        idleFor(std::chrono::milliseconds(50));
        // the wheel keeps the pointer where it can move: each step goes on from where the pointer is
        for (int step = 0; step < steps; ++step) {
            const Point at = pointerInWindow();
            window->movePointer({at.x, at.y - 8});
            idleFor(std::chrono::milliseconds(30));
        }
        window->release();
        idleFor(std::chrono::milliseconds(50));
    }
    Point pointerInWindow() {
        Display* own = XOpenDisplay(nullptr);
        ::Window root = 0, in = 0;
        int px = 0, py = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(own, DefaultRootWindow(own), &root, &in, &px, &py, &wx, &wy, &mask);
        XCloseDisplay(own);
        const Point origin = window->origin();
        return {px - origin.x, py - origin.y};
    }
    // The titles of the shown top-level windows other than the host's, in stacking order.
    std::vector<std::string> dialogs() {
        std::vector<std::string> titles;
        Display* own = XOpenDisplay(nullptr);
        for (std::uintptr_t w : window->topLevelWindows()) {
            XWindowAttributes a{};
            char* name = nullptr;
            if (w == window->handle() || !XGetWindowAttributes(own, w, &a) || a.map_state != IsViewable) continue;
            if (XFetchName(own, w, &name) && name) {
                titles.push_back(name);
                XFree(name);
            }
        }
        XCloseDisplay(own);
        return titles;
    }
    std::vector<std::string> syncs() const { return settings.engineCalls("SyncPosition"); }

    engine_settings::EngineSettings settings{"lumbra-lv2-ui", engine_settings::EngineLog::Kept};
    std::unique_ptr<lv2host::Lv2Host> dsp;
    std::unique_ptr<HostWindow> window;
    std::unique_ptr<lv2host::PluginUi> ui;
    int writes = 0;
};

TEST_F(StripUiOnX, OpensInsideTheHostsWindowAndAsksForItsSize) {
    EXPECT_EQ(ui->asked(), (std::pair<int, int>{274, 82}));
    const std::vector<std::uintptr_t> children = window->children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], ui->widgetWindow());
}

// At 200 % (as the desktop or the user's choice may say) the strip opens at
// twice the size and its button is where it is drawn.
TEST_F(StripUiOnX, AtTwoHundredPercentItAsksForTwiceTheSizeAndItsButtonIsWhereItIsDrawn) {
    ui.reset();
    window.reset();
    setenv("VOSK_UI_SCALE", "2", 1);
    ui = std::make_unique<lv2host::PluginUi>(*dsp);
    window = HostWindow::open(548, 164, "LV2 test host");
    ASSERT_NE(window, nullptr);
    const bool made = ui->instantiate(lumbra::lv2::kPluginUri, window->editorParent(), write, this);
    setenv("VOSK_UI_SCALE", "1", 1);
    ASSERT_TRUE(made);
    cycle();
    EXPECT_EQ(ui->asked(), (std::pair<int, int>{548, 164}));
    clickShowButton(std::chrono::milliseconds(100), platform::kScale200);
    EXPECT_EQ(settings.engineCalls("Command"), std::vector<std::string>{"Command 2"});
}

TEST_F(StripUiOnX, TheShowButtonCommandsTheEngineThroughThePlugin) {
    clickShowButton(std::chrono::milliseconds(100));
    EXPECT_EQ(settings.engineCalls("Command"), std::vector<std::string>{"Command 2"});
}

TEST_F(StripUiOnX, WithoutAnEngineTheShowButtonBringsTheBoxThatSaysWhy) {
    settings.forgetEngine();
    ::testing::internal::CaptureStderr();  // the plug-in says on the error output what it looked for
    dsp = std::make_unique<lv2host::Lv2Host>(lumbra::lv2::kPluginUri);
    ASSERT_TRUE(dsp->instantiate(44100.0, 256));
    dsp->activate();
    ::testing::internal::GetCapturedStderr();
    const size_t before = dialogs().size();
    clickShowButton(std::chrono::milliseconds(200));
    const std::vector<std::string> titles = dialogs();
    ASSERT_EQ(titles.size(), before + 1);
    EXPECT_EQ(titles.back(), "Error");
}

TEST_F(StripUiOnX, AnEngineThatFailsWhilePlayingBringsTheBoxThatSaysSo) {
    setenv("PTENGINE_THROW_ON_RENDER", "1", 1);
    dsp = std::make_unique<lv2host::Lv2Host>(lumbra::lv2::kPluginUri);
    ASSERT_TRUE(dsp->instantiate(44100.0, 256));
    unsetenv("PTENGINE_THROW_ON_RENDER");
    dsp->activate();
    const size_t before = dialogs().size();
    dsp->sendMidi(0, {0x90, 60, 100});
    idleFor(std::chrono::milliseconds(200));
    const std::vector<std::string> titles = dialogs();
    ASSERT_EQ(titles.size(), before + 1);
    EXPECT_EQ(titles.back(), "Debug");
}

TEST_F(StripUiOnX, DraggingTheWheelOffsetsTheSongPositionInThePlugin) {
    dragWheelUp(13);  // from -8 to 5
    EXPECT_GE(writes, 2);  // the start's question and the wheel's changes
    dsp->sendPosition(0, 120.0, 1.0, 12.5);
    dsp->run(256);
    ASSERT_FALSE(syncs().empty());
    EXPECT_EQ(syncs().front(), "SyncPosition 17.5 1 0");
}

TEST_F(StripUiOnX, AnOffsetThePluginReportsMovesTheWheel) {
    // the plug-in's offset, as a loaded state sets it, reaches the wheel: from 60, 13 steps up end at the limit
    dsp->sendAtom(0, [](LV2_Atom_Forge& f) {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&f, &object, 0, lv2host::urid(LV2_PATCH__Set));
        lv2_atom_forge_key(&f, lv2host::urid(LV2_PATCH__property));
        lv2_atom_forge_urid(&f, lv2host::urid(lumbra::lv2::kTimeOffsetUri));
        lv2_atom_forge_key(&f, lv2host::urid(LV2_PATCH__value));
        lv2_atom_forge_int(&f, 60);
        lv2_atom_forge_pop(&f, &object);
    });
    idleFor(std::chrono::milliseconds(50));
    dragWheelUp(13);
    dsp->sendPosition(0, 120.0, 1.0, 12.5);
    dsp->run(256);
    ASSERT_FALSE(syncs().empty());
    EXPECT_EQ(syncs().front(), "SyncPosition 76.5 1 0");
}

}  // namespace
