// The bridge's editor: the strip form inside the host's window, 274 × 82
// (asked before it first opens too). User-interface thread.
#pragma once

#include <atomic>

#include "base_vst_editor.h"
#include "editor_bridge.h"

namespace lumbra {

class TSynthEditorForm;

class TTestEditor : public TBaseVSTEditor {
public:
    // The editor of `owningPlug`, whose bridge side is `bridge` (the same object).
    TTestEditor(TBaseVSTPlug* owningPlug, EditorBridge* bridge);
    ~TTestEditor() override;

    void CreateForm(void* parentWindow) override;
    // effEditIdle: the form's timers, events and painting.
    void idle() override;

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

    EditorBridge* owner;
    std::atomic<bool> timeOffsetPending{false};
};

}  // namespace lumbra
