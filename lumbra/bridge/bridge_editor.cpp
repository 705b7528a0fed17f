#include "bridge_editor.h"

#include "lumbra/controls/timer_ticks.h"
#include "synth_editor_form.h"

namespace lumbra {

namespace {
constexpr const char* kFormClassName = "TSynthEditorForm";
}  // namespace

TTestEditor::TTestEditor(TBaseVSTPlug* owningPlug, EditorBridge* bridge) : TBaseVSTEditor(owningPlug), owner(bridge) {
    // A host that asks before the first open sizes its window from this: the strip's own size.
    EditorRect.top = 0;
    EditorRect.left = 0;
    EditorRect.bottom = int16_t(TSynthEditorForm::kClientHeight);
    EditorRect.right = int16_t(TSynthEditorForm::kClientWidth);
}

TTestEditor::~TTestEditor() = default;

void TTestEditor::CreateForm(void* parentWindow) {
    Form.reset();
    auto form = std::make_unique<TSynthEditorForm>(owner);
    if (!form->createWindow(reinterpret_cast<platform::NativeWindow>(parentWindow), kFormClassName)) return;
    owner->userInterfaceIsHere();
    timeOffsetPending = false;
    form->TimeOfsSelect.SetValue(owner->timeOffset());
    Form = std::move(form);
}

TSynthEditorForm* TTestEditor::SynthForm() const { return static_cast<TSynthEditorForm*>(Form.get()); }

void TTestEditor::idle() {
    TBaseVSTEditor::idle();
    if (timeOffsetPending.exchange(false)) ShowLoadedTimeOffset();
    if (TSynthEditorForm* form = SynthForm()) form->idle();
}

void TTestEditor::HostIdle() {
    // Controls belong to the user-interface thread; a host may send effIdle from another.
    if (!owner->onUserInterfaceThread()) return;
    TSynthEditorForm* form = SynthForm();
    if (!form) return;
    controls::TimerTicks::shared().drain();
    form->trackPointer();
}

void TTestEditor::TimeOffsetLoaded() {
    if (owner->onUserInterfaceThread())
        ShowLoadedTimeOffset();
    else
        timeOffsetPending = true;
}

void TTestEditor::ShowLoadedTimeOffset() {
    if (TSynthEditorForm* form = SynthForm()) form->TimeOfsSelect.SetValue(owner->timeOffset());
}

}  // namespace lumbra
