// The guitar editor as an LV2 X11 user interface: the same editor as the VST
// 2 plug-in's, embedded in the host's window (ui:parent), seeing the
// instrument through its GuitarEditorHandler. The values come from the host's
// port events; the user's changes go to the control ports through the
// host's write function, bracketed by the host's touch feature where it has
// one; the host's idle calls (ui:idleInterface) drive the editor. All on the
// host's user-interface thread.
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "lv2/lv2_uris.h"
#include "lv2/ui_entry.h"
#include "lv2_ports.h"
#include "zorvek/editor/editor_frame.h"
#include "zorvek/editor/guitar_editor.h"
#include "zorvek/resources/editor_pictures.h"
#include "zorvek/shell/control_tags.h"
#include "zorvek/shell/factory_bank.h"
#include "zorvek/shell/parameter_table.h"

namespace zorvek::lv2 {

class GuitarUi final : public GuitarEditorHandler {
public:
    static constexpr const char* kUri = kUiUri;
    static constexpr const char* kForPlugin = kPluginUri;
    static std::unique_ptr<GuitarUi> make(LV2UI_Write_Function write, LV2UI_Controller controller,
                                          const LV2_Feature* const* features) {
        const auto* touch = static_cast<const LV2UI_Touch*>(lv2shell::findFeature(features, LV2_UI__touch));
        return std::unique_ptr<GuitarUi>(new (std::nothrow) GuitarUi(write, controller, touch));
    }

    GuitarUi(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touchFeature)
        : writePort(write), host(controller), touch(touchFeature) {
        // the values until the host's port events come: the instrument's own at its start
        for (int i = 0; i < kParameterCount; ++i) values[i] = kFactoryBank[0].values[i];
    }
    ~GuitarUi() { editor.close(); }

    // Opens the editor in the host's window; the editor's own window, or 0.
    LV2UI_Widget open(void* parent) {
        if (!editor.open(parent) || !editor.getFrame() || !editor.getFrame()->getWindow()) return nullptr;
        return reinterpret_cast<LV2UI_Widget>(editor.getFrame()->getWindow()->handle());
    }
    int width() const { return editor.getRect().right - editor.getRect().left; }
    int height() const { return editor.getRect().bottom - editor.getRect().top; }

    // The host tells a control port's value.
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
        if (port >= static_cast<uint32_t>(kParameterCount) || format != 0 || size != sizeof(float)) return;
        const float value = *static_cast<const float*>(buffer);
        if (!std::isfinite(value)) return;
        values[port] = value;
        editor.setParameter(static_cast<int>(port), value);
    }
    // The host's idle call: 0 while the editor lives.
    int idle() {
        editor.idle();
        return 0;
    }

    // ---- what the editor asks of the instrument ----
    float parameterValue(int index) override { return index >= 0 && index < kParameterCount ? values[index] : 0.0f; }
    void parameterDisplay(int index, char* text, int size) override {
        if (size <= 0) return;
        char display[64] = {};
        formatParameterDisplay(index, parameterValue(index), display);
        std::strncpy(text, display, static_cast<size_t>(size - 1));
        text[size - 1] = 0;
    }
    void valueChanged(int tag, float controlValue) override {
        const auto change = changeForTag(tag, controlValue, values[kFx], values[kAid]);
        if (change) {
            // kept within the port's range, as the instrument keeps its values
            const float value = std::fmin(std::fmax(change->value, 0.0f), 1.0f);
            values[change->index] = value;
            writePort(host, static_cast<uint32_t>(change->index), sizeof value, 0, &value);
            editor.setParameter(change->index, value);
        }
        editor.postUpdate();
    }
    void beginEdit(int tag) override { touchPort(tag, true); }
    void endEdit(int tag) override { touchPort(tag, false); }
    // The host does not hand an LV2 user interface its keys.
    int32_t programKey(int) override { return -1; }

private:
    void touchPort(int tag, bool grabbed) {
        const int index = parameterOfTag(tag);
        if (touch && index >= 0) touch->touch(touch->handle, static_cast<uint32_t>(index), grabbed);
    }

    LV2UI_Write_Function writePort;
    LV2UI_Controller host;
    const LV2UI_Touch* touch;
    float values[kParameterCount];
    // At the size the VST 2 editor would open at. A size chosen in the menu
    // counts from the next open: hosts embed and track the interface's own
    // window, which a rebuild at another size would replace under them.
    GuitarEditor editor{*this, &editorPictures, GuitarEditor::SizeChange::NextOpen};
};

}  // namespace zorvek::lv2

// The library's entry: hosts call it for index 0 upwards.
extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return lv2shell::UiEntry<zorvek::lv2::GuitarUi>::descriptor(index);
}
