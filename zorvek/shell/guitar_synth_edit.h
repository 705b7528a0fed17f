// The class that the library's entry creates: the guitar instrument with its
// editor, and the entry itself.
#pragma once

#include <memory>

#include "zorvek/editor/guitar_editor.h"
#include "zorvek/shell/guitar_synth.h"

namespace zorvek {

class GuitarSynthEdit : public GuitarSynth {
public:
    // Creates the editor; editorFailed tells whether that failed.
    explicit GuitarSynthEdit(vst::HostCallback host);
    ~GuitarSynthEdit() override;

    // Audio thread: handed on to the editor.
    void setIndicator(int index, float value) override;

    GuitarEditor* guitarEditor() const { return editorPart.get(); }

    bool editorFailed = false;

protected:
    // Either thread: the editor shows the value a parameter now holds, after a
    // change of the parameter or of the program.
    void showParameter(int32_t index, float value) override;

private:
    // The instrument as the editor sees it. User-interface thread.
    class EditorHandler : public GuitarEditorHandler {
    public:
        explicit EditorHandler(GuitarSynth& owner) : synth(owner) {}
        float parameterValue(int index) override { return synth.getParameter(index); }
        void parameterDisplay(int index, char* text, int size) override;
        void valueChanged(int tag, float controlValue) override { synth.valueChanged(tag, controlValue); }
        void beginEdit(int tag) override { synth.beginEdit(tag); }
        void endEdit(int tag) override { synth.endEdit(tag); }
        bool resizeWindow(int width, int height) override {
            return synth.callHost(vst::audioMasterSizeWindow, width, height) != 0;
        }
        int32_t programKey(int virtualKey) override { return synth.programKey(virtualKey); }

    private:
        GuitarSynth& synth;
    };

    EditorHandler editorHandler{*this};
    // The editor goes with this object, while the whole instrument still
    // exists; the base class owns and deletes only its VST face.
    std::unique_ptr<GuitarEditor> editorPart;
};

// The library entry: the instrument's descriptor, or none.
vst::AEffect* createInstrument(vst::HostCallback host);

}  // namespace zorvek
