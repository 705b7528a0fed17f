// The class that the library's entry creates: the guitar instrument with its
// editor, and the entry itself.
#pragma once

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

    GuitarEditor* guitarEditor() const { return editorPart; }

    bool editorFailed = false;

protected:
    // Either thread: the editor shows the value a parameter now holds, after a
    // change of the parameter or of the program.
    void showParameter(int32_t index, float value) override;

private:
    // The user's changes and keys, from the editor.
    class EditorHandler : public GuitarEditorHandler {
    public:
        explicit EditorHandler(GuitarSynth& owner) : synth(owner) {}
        void valueChanged(int tag, float controlValue) override { synth.valueChanged(tag, controlValue); }
        int32_t programKey(int virtualKey) override { return synth.programKey(virtualKey); }

    private:
        GuitarSynth& synth;
    };

    EditorHandler editorHandler{*this};
    GuitarEditor* editorPart = nullptr;  // owned, as `editor`, by the base class
};

// The library entry: the instrument's descriptor, or none.
vst::AEffect* createInstrument(vst::HostCallback host);

}  // namespace zorvek
