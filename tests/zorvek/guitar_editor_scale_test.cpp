// The guitar editor at 100, 150 and 200 %, linked with the instrument on the
// headless window back-end: the size it answers, widgets at the scaled boxes of
// the layout, clicks at the scaled places reaching what they reach at 100 %, a
// knob's and the pickup's drag of the scaled distance giving the same value, and
// the size menu on the logo, whose choice resizes the open editor, asks the host
// for the new size and is kept for every instance after.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/editor_scale.h"
#include "platform/headless_popup_menu.h"
#include "platform/headless_window.h"
#include "platform/settings_store.h"
#include "platform/ui_scale.h"
#include "zorvek/editor/about_overlay.h"
#include "zorvek/editor/editor_frame.h"
#include "zorvek/editor/guitar_layout.h"
#include "zorvek/editor/picture.h"
#include "zorvek/editor/popup_selector.h"
#include "zorvek/editor/rotary_knob.h"
#include "zorvek/editor/size_menu.h"
#include "zorvek/shell/guitar_synth_edit.h"

namespace {

using namespace zorvek;
using platform::UiScale;

// What the host was told: "automate 20 0.6", "begin 33", "end 33", "size 792 1060".
std::vector<std::string> hostCalls;

intptr_t recordingHost(vst::AEffect*, int32_t opcode, int32_t index, intptr_t value, void*, float opt) {
    char text[64];
    switch (opcode) {
        case vst::audioMasterVersion: return 2400;
        case vst::audioMasterAutomate:
            std::snprintf(text, sizeof text, "automate %d %.6g", index, double(opt));
            hostCalls.push_back(text);
            return 1;
        case vst::audioMasterBeginEdit: hostCalls.push_back("begin " + std::to_string(index)); return 1;
        case vst::audioMasterEndEdit: hostCalls.push_back("end " + std::to_string(index)); return 1;
        case vst::audioMasterSizeWindow:
            hostCalls.push_back("size " + std::to_string(index) + " " + std::to_string(value));
            return 1;
        default: return 0;
    }
}

const char* factorText(UiScale s) { return s == platform::kScale200 ? "2" : (s == platform::kScale150 ? "1.5" : "1"); }

// A settings folder of the test's own, and the scale the environment asks for.
class ScaleEnvironment {
public:
    ScaleEnvironment() {
        char folder[] = "/tmp/zorvek-scale-test-XXXXXX";
        if (mkdtemp(folder)) path = folder;
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        setenv(platform::kScaleEnvironment, "1", 1);
    }
    ~ScaleEnvironment() {
        std::remove(platform::settingsFile(platform::kEditorSettingsKey).c_str());
        std::remove((path + "/Vosk").c_str());
        std::remove(path.c_str());
    }
    void askFor(UiScale s) { setenv(platform::kScaleEnvironment, factorText(s), 1); }
    std::string path;
};

// One instrument with its editor open in a headless parent window.
class OpenEditor {
public:
    OpenEditor() {
        platform::useWindowSystem(&windows);
        platform::usePopupMenuSystem(&menus);
        parent = windows.makeParent();
    }
    ~OpenEditor() {
        synth.dispatcher(vst::effEditClose, 0, 0, nullptr, 0.0f);
        platform::useWindowSystem(nullptr);
        platform::usePopupMenuSystem(nullptr);
    }
    Rect askedSize() {
        vst::ERect* r = nullptr;
        synth.dispatcher(vst::effEditGetRect, 0, 0, &r, 0.0f);
        return r ? Rect{r->left, r->top, r->right, r->bottom} : Rect{};
    }
    void open() {
        synth.dispatcher(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(parent), 0.0f);
        const Rect size = askedSize();
        windows.lastWindow()->postExpose(size);
        idle();
    }
    void idle() { synth.dispatcher(vst::effEditIdle, 0, 0, nullptr, 0.0f); }
    GuitarEditor& editor() { return *synth.guitarEditor(); }
    // A click: the press and the release, each handled at an idle call, and one more
    // for what they started (a menu's answer).
    void click(Point where, platform::MouseButton button = platform::MouseButton::Left) {
        platform::HeadlessWindow& window = *windows.lastWindow();
        window.setPointer(where);
        window.setButtons(button == platform::MouseButton::Left ? platform::kLeftButton : platform::kRightButton);
        window.postButtonPress(button, where);
        idle();
        window.setButtons(0);
        window.postButtonRelease(button, where);
        idle();
        idle();
    }
    // Presses at `from`, moves by `by`, releases there; an idle call after each.
    void drag(Point from, Point by) {
        platform::HeadlessWindow& window = *windows.lastWindow();
        const Point to{from.x + by.x, from.y + by.y};
        window.setPointer(from);
        window.setButtons(platform::kLeftButton);
        window.postButtonPress(platform::MouseButton::Left, from);
        idle();
        window.setPointer(to);
        window.postPointerMotion(to);
        idle();
        window.setButtons(0);
        window.postButtonRelease(platform::MouseButton::Left, to);
        idle();
    }

    platform::HeadlessWindowSystem windows;
    platform::HeadlessPopupMenus menus;
    platform::NativeWindow parent = 0;
    GuitarSynthEdit synth{recordingHost};
};

Point centreOf(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class GuitarEditorAtScale : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { hostCalls.clear(); }
    UiScale scale() const { return UiScale::fromPercent(GetParam()); }
    ScaleEnvironment environment;
};

TEST_P(GuitarEditorAtScale, AnswersTheScaledSizeAndPlacesEveryWidgetAtItsScaledBox) {
    const UiScale s = scale();
    environment.askFor(s);
    OpenEditor host;
    EXPECT_EQ(host.askedSize(), (Rect{0, 0, s(396), s(530)})) << "before the editor first opens, too";
    host.open();
    EXPECT_EQ(host.editor().getScale(), s);
    EXPECT_EQ(host.askedSize(), (Rect{0, 0, s(396), s(530)}));
    EXPECT_EQ(host.editor().getFaceWidth(), s(396));
    EXPECT_EQ(host.editor().getFaceHeight(), s(530));
    for (int i = 0; i < layout::kWidgetCount; ++i) {
        Widget* w = host.editor().getWidget(i);
        ASSERT_NE(w, nullptr) << i;
        EXPECT_EQ(w->getBounds(), s(layout::kWidgets[std::size_t(i)].bounds)) << i;
    }
    ASSERT_NE(host.editor().getSizeMenu(), nullptr);
    EXPECT_EQ(host.editor().getSizeMenu()->getBounds(), s(layout::kWidgets[0].bounds));
    // A menu opens below its display's scaled box.
    host.menus.script({platform::HeadlessPopupMenus::key(platform::MenuKey::Escape)});
    host.click(centreOf(s(Rect{113, 499, 256, 507})), platform::MouseButton::Right);
    ASSERT_NE(host.menus.last(), nullptr);
    const Point origin = host.windows.lastWindow()->screenOrigin();
    EXPECT_EQ(host.menus.last()->request.position.x - origin.x, s(113));
    EXPECT_EQ(host.menus.last()->request.position.y - origin.y, s(507));
}

// Every list entry, step button, display (through its menu), "Latch" and the
// logo, clicked at the centre of its scaled box: the host hears what it hears
// from the same click at 100 %.
std::vector<std::string> clickEverything(ScaleEnvironment& environment, UiScale s) {
    environment.askFor(s);
    OpenEditor host;
    host.open();
    std::vector<std::string> heard;
    auto record = [&](const std::string& what) {
        std::string line = what + ":";
        for (const std::string& call : hostCalls) line += " " + call;
        heard.push_back(line);
        hostCalls.clear();
    };
    hostCalls.clear();
    for (const layout::WidgetEntry& entry : layout::kWidgets) {
        const Point at = centreOf(s(entry.bounds));
        const std::string name = std::to_string(&entry - layout::kWidgets.data());
        switch (entry.kind) {
            case layout::WidgetKind::Hotspot:
            case layout::WidgetKind::StepButton:
            case layout::WidgetKind::LatchSwitch:
                host.click(at);
                record(name);
                break;
            case layout::WidgetKind::Menu:
                host.menus.script({platform::HeadlessPopupMenus::choose(3)});
                host.click(at);
                record(name);
                break;
            default:
                break;
        }
    }
    return heard;
}

TEST_P(GuitarEditorAtScale, AClickAtTheScaledPlaceReachesWhatItReachesAtOneHundredPercent) {
    const std::vector<std::string> atOne = clickEverything(environment, platform::kScale100);
    // Every one of them reaches a parameter at 100 % (but the lit list entries, which take no click).
    int reached = 0;
    for (const std::string& line : atOne) reached += line.find("automate") != std::string::npos;
    EXPECT_GE(reached, int(atOne.size()) - 4);
    EXPECT_EQ(clickEverything(environment, scale()), atOne);
}

// A drag of the scaled distance: the same value at every scale.
TEST_P(GuitarEditorAtScale, AKnobAndThePickupDraggedTheScaledDistanceGiveTheSameValue) {
    struct Drag {
        int parameter;
        Point by;  // at 100 %
    };
    // Distances that are whole pixels at every scale.
    const Drag drags[] = {{kTiming, {0, -38}}, {kDrive, {0, 52}}, {kFxPar2, {12, -20}}, {kPickupPos, {64, 0}}};
    auto valuesAfterDrags = [&](UiScale s) {
        environment.askFor(s);
        OpenEditor host;
        host.open();
        std::vector<float> values;
        for (const Drag& d : drags) {
            for (const layout::WidgetEntry& entry : layout::kWidgets)
                if (entry.parameter == d.parameter &&
                    (entry.kind == layout::WidgetKind::Knob || entry.kind == layout::WidgetKind::PickupSlider)) {
                    Point from = centreOf(s(entry.bounds));
                    if (entry.kind == layout::WidgetKind::PickupSlider) {
                        // Half way along, where the slider puts the pickup's middle for the pointer
                        // (a pixel left of its centre): a whole pixel at every scale.
                        host.synth.setParameter(kPickupPos, 0.5f);
                        const int handle = host.editor().getPicture(layout::kPickupPicture)->getWidth();
                        from.x = s(entry.bounds.left) + (s(entry.bounds).width() - handle) / 2 + handle / 2 - 1;
                    }
                    host.drag(from, {s(d.by.x), s(d.by.y)});
                }
            values.push_back(host.synth.getParameter(d.parameter));
        }
        return values;
    };
    const std::vector<float> atOne = valuesAfterDrags(platform::kScale100);
    const std::vector<float> atScale = valuesAfterDrags(scale());
    ASSERT_EQ(atScale.size(), atOne.size());
    for (std::size_t i = 0; i < atOne.size(); ++i) EXPECT_NEAR(atScale[i], atOne[i], 1e-5f) << i;
    OpenEditor fresh;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(atOne[i], fresh.synth.getParameter(drags[i].parameter)) << "drag " << i << " moved the knob";
}

INSTANTIATE_TEST_SUITE_P(Scales, GuitarEditorAtScale, ::testing::Values(150, 200),
                         [](const ::testing::TestParamInfo<int>& scale) { return std::to_string(scale.param); });

std::string settingsText(const std::string& folder) {
    std::ifstream file(folder + "/Vosk/editor.conf");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(GuitarEditorSizeMenu, ARightClickOnTheLogoOffersTheSizesAndTheChoiceResizesTheOpenEditor) {
    hostCalls.clear();
    ScaleEnvironment environment;
    OpenEditor host;
    host.open();
    ASSERT_EQ(host.editor().getScale(), platform::kScale100);
    host.menus.script({platform::HeadlessPopupMenus::choose(2)});
    host.click({70, 20}, platform::MouseButton::Right);
    ASSERT_EQ(host.menus.shown().size(), 1u);
    const auto& items = host.menus.last()->menu.items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "Size 100 %");
    EXPECT_EQ(items[1].text, "150 %");
    EXPECT_EQ(items[2].text, "200 %");
    EXPECT_TRUE(items[0].checked);
    // At the idle after the choice: built again at 200 %, and the host asked for the
    // size (no parameter changed).
    host.idle();
    EXPECT_EQ(host.editor().getScale(), platform::kScale200);
    EXPECT_EQ(host.askedSize(), (Rect{0, 0, 792, 1060}));
    EXPECT_EQ(hostCalls, std::vector<std::string>{"size 792 1060"});
    EXPECT_EQ(host.editor().getWidget(5)->getBounds(), (Rect{622, 10, 684, 72}));  // "Timing"
    EXPECT_EQ(settingsText(environment.path), "size=200\n");
    // A left click on the logo still shows the about panel, at its scaled place.
    host.windows.lastWindow()->postExpose({0, 0, 792, 1060});
    host.click({140, 40});
    auto* about = static_cast<AboutOverlay*>(host.editor().getWidget(0));
    EXPECT_TRUE(about->isShown());
    EXPECT_EQ(about->getBounds(), (Rect{32, 104, 760, 556}));
    host.click({400, 300});
    EXPECT_FALSE(about->isShown());
    // The same size again changes nothing.
    hostCalls.clear();
    host.menus.script({platform::HeadlessPopupMenus::choose(2)});
    host.click({140, 40}, platform::MouseButton::Right);
    host.idle();
    EXPECT_TRUE(host.menus.last()->menu.items[2].checked);
    EXPECT_TRUE(hostCalls.empty());
}

TEST(GuitarEditorSizeMenu, TheChoiceIsKeptForEveryInstanceAfterOverTheEnvironment) {
    ScaleEnvironment environment;
    {
        OpenEditor first;
        first.open();
        first.menus.script({platform::HeadlessPopupMenus::choose(1)});
        first.click({70, 20}, platform::MouseButton::Right);
        first.idle();
        EXPECT_EQ(first.editor().getScale(), platform::kScale150);
    }
    environment.askFor(platform::kScale200);  // the user's choice comes first
    OpenEditor second;
    EXPECT_EQ(second.askedSize(), (Rect{0, 0, 594, 795}));
    second.open();
    EXPECT_EQ(second.editor().getScale(), platform::kScale150);
    // Changed by another instance while this one is closed: its next answer follows.
    EXPECT_TRUE(platform::rememberEditorScale(platform::kScale200));
    second.synth.dispatcher(vst::effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(second.askedSize(), (Rect{0, 0, 792, 1060}));
}

}  // namespace
