// The base of a bridge editor: hosts a form inside the window that the host
// hands over. Opening is idempotent: an open without a close rebuilds the
// form in the newest window, and one close ends it (OpenCount is 0 or 1).
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "editor_form.h"
#include "vst/aeff_editor.h"

namespace lumbra {

class TBaseVSTPlug;

class TBaseVSTEditor : public vst::AEffEditor {
public:
    explicit TBaseVSTEditor(TBaseVSTPlug* plug);
    ~TBaseVSTEditor() override;

    bool getRect(vst::ERect** rect) override;
    bool open(void* parentWindow) override;
    void close() override;
    bool isOpen() const override { return OpenCount > 0; }
    void update() override;
    void postUpdate() override;

    // Form slots for the concrete editor.
    virtual void CreateForm(void* parentWindow) { Form.reset(); }
    virtual void DestroyForm() { Form.reset(); }
    virtual void MoveForm(int32_t x, int32_t y);

    int32_t OpenCount = 0;
    int32_t ViewX = 0;
    int32_t ViewY = 0;
    vst::ERect EditorRect{};
    std::unique_ptr<EditorForm> Form;

protected:
    TBaseVSTPlug* plug;

private:
    void takeFormAway();
};

}  // namespace lumbra
