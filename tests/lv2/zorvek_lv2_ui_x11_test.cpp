// The guitar editor as the LV2 user interface of the built bundle, on the X
// server that scripts/run-tests starts: the test finds the interface through
// lilv, loads its library, instantiates it through the LV2 UI interface inside
// a host's top-level window (ui:parent), drives it with the idle interface,
// tells it port values, plays the user with XTest and hands what the
// interface writes to the plug-in's control ports, as a host does.
#include <gtest/gtest.h>

#include <lv2/ui/ui.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor_host/host_window.h"
#include "tests/lv2host/lv2_host.h"
#include "tests/lv2host/plugin_ui.h"
#include "tests/testhost/test_host.h"
#include "tests/zorvek/editor_idle.h"
#include "zorvek/editor/geometry.h"
#include "zorvek/editor/guitar_layout.h"
#include "zorvek/lv2/lv2_ports.h"
#include "zorvek/shell/factory_bank.h"

// Last: Xlib defines macros such as None.
#include "tests/platform/x11_test_display.h"

namespace {

namespace layout = zorvek::layout;
using editorhost::HostWindow;
using zorvek::Point;
using zorvek::Rect;

const layout::WidgetEntry& widget(layout::WidgetKind kind, int tag) {
    for (const auto& w : layout::kWidgets)
        if (w.kind == kind && w.tag == tag) return w;
    ADD_FAILURE() << "no such widget";
    return layout::kWidgets[0];
}
Point centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class GuitarUiOnX : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = x11_test::displayName();
        if (!display) GTEST_SKIP() << x11_test::kNoDisplay;
        editor_idle::openEditorsAt("1");
        ASSERT_TRUE(dsp.found());
        ASSERT_TRUE(dsp.instantiate(44100.0, 512));
        dsp.activate();
        ui = std::make_unique<lv2host::PluginUi>(dsp);
        ASSERT_TRUE(ui->loaded()) << ui->error();
        EXPECT_EQ(ui->uri(), zorvek::lv2::kUiUri);
        EXPECT_TRUE(ui->isX11());
        window = HostWindow::open(396, 530, "LV2 test host");
        ASSERT_NE(window, nullptr) << "no X server with the XTest extension at " << display;
        touch = {this, [](LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
                     static_cast<GuitarUiOnX*>(h)->record("touch " + std::to_string(port) + (grabbed ? " on" : " off"));
                 }};
        touchFeature = {LV2_UI__touch, &touch};
        ASSERT_TRUE(ui->instantiate(zorvek::lv2::kPluginUri, window->editorParent(), write, this, {&touchFeature}));
        // a host tells the interface every control port's value at the start
        for (uint32_t i = 0; i < zorvek::kParameterCount; ++i) portEvent(i, dsp.control(zorvek::lv2::portSymbol(int(i))));
        idleFor(40);
        edits.clear();
    }
    void TearDown() override {
        ui.reset();
        window.reset();
    }

    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
        auto* self = static_cast<GuitarUiOnX*>(controller);
        if (protocol != 0 || size != sizeof(float)) {
            self->record("bad write");
            return;
        }
        const float value = *static_cast<const float*>(buffer);
        char text[64];
        std::snprintf(text, sizeof text, "write %u %.6g", port, double(value));
        self->record(text);
        // the host's part: the value goes to the plug-in's port
        self->dsp.setControl(zorvek::lv2::portSymbol(int(port)), value);
    }
    void record(const std::string& what) { edits.push_back(what); }
    void portEvent(uint32_t port, float value) { ui->portEvent(port, sizeof value, 0, &value); }
    void idleFor(int passes) {
        for (int i = 0; i < passes; ++i) {
            EXPECT_EQ(ui->idle(), 0);
            window->sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void clickAndIdle(Point where) {
        window->click(where);
        idleFor(10);
    }

    lv2host::Lv2Host dsp{zorvek::lv2::kPluginUri};
    std::unique_ptr<HostWindow> window;
    LV2UI_Touch touch{};
    LV2_Feature touchFeature{};
    std::unique_ptr<lv2host::PluginUi> ui;
    std::vector<std::string> edits;
};

TEST_F(GuitarUiOnX, OpensInsideTheHostsWindowAndAsksForItsSize) {
    EXPECT_EQ(ui->asked(), (std::pair<int, int>{396, 530}));
    const std::vector<std::uintptr_t> children = window->children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], ui->widgetWindow());
}

// At 200 % (as the desktop or the user's choice may say) the editor opens at
// twice the size, and a click where an entry is drawn chooses it.
TEST_F(GuitarUiOnX, AtTwoHundredPercentItAsksForTwiceTheSizeAndAClickWhereAnEntryIsDrawnChoosesIt) {
    ui.reset();
    window.reset();
    setenv("VOSK_UI_SCALE", "2", 1);
    ui = std::make_unique<lv2host::PluginUi>(dsp);
    ASSERT_TRUE(ui->loaded()) << ui->error();
    window = HostWindow::open(792, 1060, "LV2 test host");
    ASSERT_NE(window, nullptr);
    const bool made = ui->instantiate(zorvek::lv2::kPluginUri, window->editorParent(), write, this, {&touchFeature});
    setenv("VOSK_UI_SCALE", "1", 1);
    ASSERT_TRUE(made);
    EXPECT_EQ(ui->asked(), (std::pair<int, int>{792, 1060}));
    for (uint32_t i = 0; i < zorvek::kParameterCount; ++i) portEvent(i, dsp.control(zorvek::lv2::portSymbol(int(i))));
    idleFor(40);
    edits.clear();
    const Rect hotspot = widget(layout::WidgetKind::Hotspot, layout::kPlugTypeList.firstTag + 2).bounds;
    clickAndIdle({2 * (hotspot.right - 5), 2 * centre(hotspot).y});  // "6String2"
    EXPECT_EQ(edits, std::vector<std::string>{"write 0 0.333333"});
}

TEST_F(GuitarUiOnX, AClickReachesThePluginsControlPortAndItsSound) {
    const Rect hotspot = widget(layout::WidgetKind::Hotspot, layout::kPlugTypeList.firstTag + 2).bounds;
    clickAndIdle({hotspot.right - 5, centre(hotspot).y});  // "6String2"
    ASSERT_EQ(edits, std::vector<std::string>{"write 0 0.333333"});
    EXPECT_FLOAT_EQ(dsp.control("plug_type"), 1.0f / 3.0f);
    // the plug-in plays with the value now, as the VST 2 plug-in does with the same change
    testhost::TestHost vst(testhost::zorvekPath());
    ASSERT_NE(vst.instantiate(), nullptr);
    vst.start(44100.0f, 512);
    vst.plugin()->setParameter(vst.plugin(), 0, 1.0f / 3.0f);
    vst.sendMidi({{5, 0x90, 50, 100}});
    dsp.sendMidi(5, {0x90, 50, 100});
    for (int block = 0; block < 20; ++block) {
        vst.processReplacing(512);
        dsp.run(512);
        ASSERT_EQ(dsp.audioOutput(0), vst.channel(0)) << "block " << block;
    }
}

TEST_F(GuitarUiOnX, StepButtonsTouchTheirParametersPortAroundTheChange) {
    clickAndIdle(centre(widget(layout::WidgetKind::StepButton, layout::kNextEffectTag).bounds));
    EXPECT_EQ(edits, (std::vector<std::string>{"touch 20 on", "write 20 0.0666667", "touch 20 off"}));
}

TEST_F(GuitarUiOnX, PortValuesFromTheHostReachTheEditor) {
    portEvent(zorvek::kFx, 1.0f);  // "MST:Multitap", the last effect: the next button has nowhere to go
    idleFor(5);
    clickAndIdle(centre(widget(layout::WidgetKind::StepButton, layout::kNextEffectTag).bounds));
    EXPECT_EQ(edits, (std::vector<std::string>{"touch 20 on", "touch 20 off"}));
    clickAndIdle(centre(widget(layout::WidgetKind::StepButton, layout::kPreviousEffectTag).bounds));
    EXPECT_EQ(edits.at(3), "write 20 0.933333");
}

}  // namespace
