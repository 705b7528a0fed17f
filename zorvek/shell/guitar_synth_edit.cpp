/*
 * Joins the instrument to its editor and hands the host the finished plug-in. Parameter and
 * indicator changes reach the editor through the overrides, and the editor fetches display text
 * through its handler. Failed allocations during construction end as a null result from
 * createInstrument().
 */
#include "zorvek/shell/guitar_synth_edit.h"

#include <cstring>
#include <new>

#include "zorvek/resources/editor_pictures.h"
#include "zorvek/shell/vst_editor.h"

namespace zorvek {

namespace {
// Room for any display text the parameter table writes.
constexpr int kDisplayBufferSize = 64;
}  // namespace

void GuitarSynthEdit::EditorHandler::parameterDisplay(int index, char* text, int size) {
    if (size <= 0) return;
    char display[kDisplayBufferSize] = {};
    // This call takes no size, so a local buffer receives the text before it is cut: size 8 keeps
    // seven characters and the terminator.
    synth.getParameterDisplay(index, display);
    std::strncpy(text, display, std::size_t(size - 1));
    text[size - 1] = '\0';
}

GuitarSynthEdit::GuitarSynthEdit(vst::HostCallback host) : GuitarSynth(host) {
    editorPart.reset(new (std::nothrow) GuitarEditor(editorHandler, &editorPictures));
    // The VST face becomes the instrument's editor and sets the has-editor flag.
    vst::AEffEditor* face = editorPart ? new (std::nothrow) VstEditor(this, *editorPart) : nullptr;
    if (face) setEditor(face);
    // A constructor cannot return a failure, so this flag tells createInstrument() to delete the
    // object.
    editorFailed = face == nullptr;
}

GuitarSynthEdit::~GuitarSynthEdit() {
    // The window goes while the whole instrument still exists.
    if (editorPart) editorPart->close();
    editorPart.reset();
}

// Not reached by the base constructor's setParameter() calls, which run before editorPart exists
// and use the base version.
void GuitarSynthEdit::showParameter(int32_t index, float value) {
    GuitarSynth::showParameter(index, value);
    if (editorPart) editorPart->setParameter(index, value);
}

void GuitarSynthEdit::setIndicator(int index, float value) {
    if (editorPart) editorPart->setIndicator(index, value);
}

vst::AEffect* createInstrument(vst::HostCallback host) {
    if (!host) return nullptr;
    if (host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    auto* synth = new (std::nothrow) GuitarSynthEdit(host);
    if (!synth) return nullptr;
    if (synth->editorFailed || !synth->hasBank() || !synth->hasEngineMemory()) {
        delete synth;
        return nullptr;
    }
    return synth->getAeffect();
}

}  // namespace zorvek
