#include "zorvek/shell/vst_editor.h"

#include "zorvek/editor/windowed_editor.h"

namespace zorvek {

namespace {
// The editor's virtual keys are the host's own codes, handed on unchanged.
constexpr bool sameKey(VirtualKey ours, vst::VirtualKey host) { return int(ours) == int(host); }
static_assert(sameKey(kKeyLeft, vst::VKEY_LEFT) && sameKey(kKeyUp, vst::VKEY_UP) &&
                  sameKey(kKeyRight, vst::VKEY_RIGHT) && sameKey(kKeyDown, vst::VKEY_DOWN),
              "the editor's virtual keys are numbered as the host's");

KeyCode editorKey(const vst::VstKeyCode& key) { return {key.character, key.virt, key.modifier}; }
}  // namespace

VstEditor::VstEditor(vst::AudioEffect* instrument, WindowedEditor& shown) : AEffEditor(instrument), editor(shown) {}

bool VstEditor::getRect(vst::ERect** answer) {
    const Rect& size = editor.getRect();
    area = {int16_t(size.top), int16_t(size.left), int16_t(size.bottom), int16_t(size.right)};
    *answer = &area;
    return true;
}

bool VstEditor::open(void* window) { return editor.open(window); }

void VstEditor::close() { editor.close(); }

bool VstEditor::isOpen() const { return editor.isOpen(); }

void VstEditor::idle() { editor.idle(); }

void VstEditor::postUpdate() { editor.postUpdate(); }

int32_t VstEditor::onKeyDown(vst::VstKeyCode& key) { return editor.onKeyDown(editorKey(key)); }

int32_t VstEditor::onKeyUp(vst::VstKeyCode& key) { return editor.onKeyUp(editorKey(key)); }

bool VstEditor::setKnobMode(int32_t mode) { return editor.setKnobMode(mode); }

bool VstEditor::onWheel(float distance) { return editor.onWheel(distance); }

}  // namespace zorvek
