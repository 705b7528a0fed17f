/*
 * Keeps the strip form, its scale and the host's window in step. CreateForm settles the scale
 * through SizeFor before it builds the form, so EditorRect and the form agree. A size picked in
 * the form's menu is only noted, and idle carries it out by opening the editor again in the same
 * window. A loaded time offset likewise waits in an atomic flag when it arrives on another thread.
 */
#include "bridge_editor.h"

#include "base_vst_plug.h"
#include "lumbra/controls/timer_ticks.h"
#include "platform/editor_scale.h"
#include "synth_editor_form.h"

namespace lumbra {

namespace {
constexpr const char* kFormClassName = "TSynthEditorForm";
}  // namespace

TTestEditor::TTestEditor(TBaseVSTPlug* owningPlug, EditorBridge* bridge) : TBaseVSTEditor(owningPlug), owner(bridge) {
    // A host that asks before the first open sizes its window from this: the strip's own size.
    SizeFor(ScaleToOpenAt());
}

TTestEditor::~TTestEditor() = default;

platform::UiScale TTestEditor::ScaleToOpenAt() const {
    return chosenScale ? *chosenScale : platform::chooseEditorScale();
}

void TTestEditor::SizeFor(platform::UiScale next) {
    scale = next;
    EditorRect.top = 0;
    EditorRect.left = 0;
    EditorRect.bottom = int16_t(scale(TSynthEditorForm::kClientHeight));
    EditorRect.right = int16_t(scale(TSynthEditorForm::kClientWidth));
}

bool TTestEditor::getRect(vst::ERect** rect) {
    if (OpenCount == 0) SizeFor(ScaleToOpenAt());
    return TBaseVSTEditor::getRect(rect);
}

void TTestEditor::SizeChosen(platform::UiScale chosen) {
    chosenScale = chosen;
    platform::rememberEditorScale(chosen);
    if (chosen != scale) rebuildPending = true;  // not from inside the form's own menu: at the next idle
}

void TTestEditor::RebuildAtChosenScale() {
    rebuildPending = false;
    void* parent = systemWindow;
    // Nothing to do while closed, as the next open takes the chosen scale anyway, nor when the
    // user has gone back to the current size before this idle.
    if (OpenCount == 0 || !parent || ScaleToOpenAt() == scale) return;
    open(parent);  // an open while open builds the form again in the window
    plug->callHost(vst::audioMasterSizeWindow, EditorRect.right - EditorRect.left, EditorRect.bottom - EditorRect.top);
}

void TTestEditor::CreateForm(void* parentWindow) {
    Form.reset();
    SizeFor(ScaleToOpenAt());
    auto form = std::make_unique<TSynthEditorForm>(owner, scale);
    form->OnSizeChosen = [this](platform::UiScale chosen) { SizeChosen(chosen); };
    // On failure Form stays empty and the local form is destroyed; the base open allows for that
    // and keeps the EditorRect set by SizeFor.
    if (!form->createWindow(reinterpret_cast<platform::NativeWindow>(parentWindow), kFormClassName)) return;
    owner->userInterfaceIsHere();
    // Cleared before the value is read: an offset loaded after this raises the flag again and is
    // shown at the next idle, whereas clearing afterwards could lose it.
    timeOffsetPending = false;
    form->TimeOfsSelect.SetValue(owner->timeOffset());
    Form = std::move(form);
}

TSynthEditorForm* TTestEditor::SynthForm() const { return static_cast<TSynthEditorForm*>(Form.get()); }

void TTestEditor::idle() {
    if (rebuildPending) RebuildAtChosenScale();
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
