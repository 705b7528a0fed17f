#include "zorvek/shell/guitar_synth_edit.h"

#include <new>

#include "zorvek/resources/editor_pictures.h"

namespace zorvek {

GuitarSynthEdit::GuitarSynthEdit(vst::HostCallback host) : GuitarSynth(host) {
    // The editor makes itself the instrument's editor and sets the has-editor flag.
    editorPart = new (std::nothrow) GuitarEditor(this, editorHandler, editorPictures());
    editorFailed = editorPart == nullptr;
}

GuitarSynthEdit::~GuitarSynthEdit() {
    // The window goes while the whole instrument still exists; the base class deletes the editor.
    if (editorPart) editorPart->close();
}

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
