// The VST 2 face of an editor: the instrument's AEffEditor, which hands the
// host's editor requests on to an editor that knows no plug-in format. The
// shell owns the editor; this only refers to it. User-interface thread,
// except postUpdate (either thread).
#pragma once

#include "vst/aeff_editor.h"

namespace zorvek {

class WindowedEditor;

class VstEditor : public vst::AEffEditor {
public:
    VstEditor(vst::AudioEffect* instrument, WindowedEditor& editor);

    // The editor's size as the host's ERect; true.
    bool getRect(vst::ERect** area) override;
    bool open(void* window) override;
    void close() override;
    bool isOpen() const override;
    void idle() override;
    void postUpdate() override;
    int32_t onKeyDown(vst::VstKeyCode& key) override;
    int32_t onKeyUp(vst::VstKeyCode& key) override;
    bool setKnobMode(int32_t mode) override;
    bool onWheel(float distance) override;

private:
    WindowedEditor& editor;
    vst::ERect area{};
};

}  // namespace zorvek
