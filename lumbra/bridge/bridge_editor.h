// The bridge's editor: the strip form inside the host's window, 274 × 82 at
// 100 % (asked before it first opens too), or at 150 or 200 %: the size the
// editors open at (platform/editor_scale.h), or the one chosen in the size menu
// on the logo, which builds the open strip again at that size and asks the host
// to resize its window. User-interface thread.
#pragma once

#include <atomic>
#include <optional>

#include "base_vst_editor.h"
#include "editor_bridge.h"
#include "platform/ui_scale.h"

namespace lumbra {

class TSynthEditorForm;

class TTestEditor : public TBaseVSTEditor {
public:
    // The editor of `owningPlug`, whose bridge side is `bridge` (the same object).
    TTestEditor(TBaseVSTPlug* owningPlug, EditorBridge* bridge);
    ~TTestEditor() override;

    void CreateForm(void* parentWindow) override;
    // While closed, the size it would open at now (another instance may have changed it).
    bool getRect(vst::ERect** rect) override;
    // effEditIdle: a size chosen in the menu first, then the form's timers, events and painting.
    void idle() override;
    platform::UiScale Scale() const { return scale; }

    // The strip while it is open, else none.
    TSynthEditorForm* SynthForm() const;
    // effIdle, when it comes on the user-interface thread (the one that opened
    // the form): the timers' ticks run and the control under the pointer
    // becomes the hovered one.
    void HostIdle();
    // A chunk set TimeOffset: the wheel shows it now on the user-interface
    // thread, else at the editor's next idle. Any thread.
    void TimeOffsetLoaded();

private:
    void ShowLoadedTimeOffset();
    platform::UiScale ScaleToOpenAt() const;
    void SizeFor(platform::UiScale next);
    void SizeChosen(platform::UiScale chosen);
    void RebuildAtChosenScale();

    EditorBridge* owner;
    platform::UiScale scale;
    std::optional<platform::UiScale> chosenScale;  // the user's choice in this instance
    bool rebuildPending = false;
    std::atomic<bool> timeOffsetPending{false};
};

}  // namespace lumbra
