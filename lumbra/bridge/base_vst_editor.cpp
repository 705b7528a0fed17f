/*
 * Ties the life of one form to the host's open and close calls. open has CreateForm build the
 * form, takes EditorRect from its client size, places it and only then shows it; takeFormAway
 * undoes this for close and for a repeated open. Form may be empty even while open, so its uses
 * are guarded.
 */
#include "base_vst_editor.h"

#include "base_vst_plug.h"

namespace lumbra {

TBaseVSTEditor::TBaseVSTEditor(TBaseVSTPlug* owner) : AEffEditor(owner), plug(owner) { MoveForm(0, 0); }

TBaseVSTEditor::~TBaseVSTEditor() = default;

bool TBaseVSTEditor::getRect(vst::ERect** rect) {
    *rect = &EditorRect;
    return true;
}

bool TBaseVSTEditor::open(void* parentWindow) {
    if (!plug->Created()) return false;
    // A host that opens again without closing (into the same window or
    // another) gets the form rebuilt in the newest one, as after a close.
    if (OpenCount > 0) takeFormAway();
    OpenCount = 1;
    systemWindow = parentWindow;
    CreateForm(parentWindow);
    if (Form) {
        EditorRect.right = static_cast<int16_t>(EditorRect.left + Form->clientWidth());
        EditorRect.bottom = static_cast<int16_t>(EditorRect.top + Form->clientHeight());
    }
    // MoveForm kept any position set while there was no form; applying it before show means the
    // form does not appear elsewhere first.
    MoveForm(ViewX, ViewY);
    if (Form) Form->show();
    return true;
}

void TBaseVSTEditor::close() {
    if (OpenCount <= 0) return;
    OpenCount = 0;
    if (plug->Created()) takeFormAway();
}

void TBaseVSTEditor::takeFormAway() {
    if (Form) {
        Form->hide();
        Form->detachFromParent();
    }
    DestroyForm();
    systemWindow = nullptr;
}

void TBaseVSTEditor::MoveForm(int32_t x, int32_t y) {
    if (Form && Form->hasParent()) Form->moveTo(x, y);
    ViewX = x;
    ViewY = y;
}

void TBaseVSTEditor::update() {
    if (Form) Form->invalidate();
}

void TBaseVSTEditor::postUpdate() {
    if (Form) Form->invalidate();
    AEffEditor::postUpdate();
}

}  // namespace lumbra
