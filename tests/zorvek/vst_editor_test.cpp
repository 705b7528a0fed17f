// The editor's VST face: the host's editor requests, through the
// instrument's dispatcher, reach an editor that knows no plug-in format.
#include <gtest/gtest.h>

#include "editor_rig.h"
#include "vst/aeff_editor.h"
#include "vst/audio_effect.h"
#include "zorvek/shell/vst_editor.h"

namespace {

using namespace editor_rig;
using platform::MouseButton;

// Answers the version query with 2400 and every other opcode with 0, so no test depends on
// anything else from the host.
intptr_t quietHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

class Plugin : public vst::AudioEffectX {
public:
    Plugin() : AudioEffectX(quietHost, 1, 1) {}
};

class VstFace : public HeadlessEditorTest {
protected:
    VstFace() : HeadlessEditorTest(40, 30, {200, 100}) {}
    void SetUp() override {
        HeadlessEditorTest::SetUp();
        // The face gets both the plug-in and the headless editor, so a request dispatched to the
        // plug-in can be checked on the editor itself.
        plugin.setEditor(new zorvek::VstEditor(&plugin, *editor));
    }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
        return plugin.dispatcher(opcode, index, value, ptr, 0.0f);
    }

    Plugin plugin;
};

TEST_F(VstFace, SetsTheEditorFlagAndAnswersTheEditorsSize) {
    EXPECT_TRUE(plugin.getAeffect()->flags & vst::effFlagsHasEditor);
    vst::ERect* rect = nullptr;
    EXPECT_EQ(dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->right, 40);
    EXPECT_EQ(rect->bottom, 30);
    // The mode travels in the value argument and lands in a static member, so it outlasts this
    // test's fixture.
    EXPECT_EQ(dispatch(vst::effSetEditKnobMode, 0, 2), 1);
    EXPECT_EQ(zorvek::WindowedEditor::knobMode, 2);
}

TEST_F(VstFace, OpenIdleKeysAndCloseReachTheEditor) {
    EXPECT_EQ(dispatch(vst::effEditKeyDown, 'a', 0), -1);  // no frame yet
    std::vector<std::string> log;
    editor->onOpen = [&](EditorFrame& frame) {
        auto* widget = new LoggingWidget({0, 0, 10, 10}, "w", 0xFF0000, &log);
        // This answer is what the dispatcher must hand back for both key requests below, in place
        // of the -1 given without a frame.
        widget->keyAnswer = 1;
        frame.addWidget(widget);
    };
    EXPECT_EQ(dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    EXPECT_TRUE(plugin.getEditor()->isOpen());
    EXPECT_EQ(dispatch(vst::effEditKeyDown, 'x', zorvek::kKeyLeft), 1);
    EXPECT_EQ(dispatch(vst::effEditKeyUp, 'x', 0), 1);
    // 'x' is 120 in ASCII. The earlier 'a' leaves no entry, as the widget did not exist then.
    EXPECT_EQ(log, (std::vector<std::string>{"w:attached", "w:key 120", "w:keyup 120"}));
    // Posting only asks for an update; the count is checked after one idle call has had the chance
    // to carry it out.
    plugin.getEditor()->postUpdate();
    dispatch(vst::effEditIdle);
    EXPECT_EQ(editor->updates, 1);
    dispatch(vst::effEditClose);
    EXPECT_EQ(editor->getFrame(), nullptr);
}

}  // namespace
