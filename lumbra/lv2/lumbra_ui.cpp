// The bridge editor as an LV2 X11 user interface: the same strip form as the
// VST 2 plug-in's, embedded in the host's window (ui:parent). It sees the
// bridge through the EditorBridge interface, which here is the UI-to-plug-in
// channel: the wheel's time offset goes as patch:Set and the show button as
// the show command on the plug-in's event input; the plug-in's notify port
// brings the time offset back (a loaded state moves the wheel) and says when
// the engine is missing or failed, which the strip answers with the VST 2
// plug-in's messages. All on the host's user-interface thread, driven by its
// idle calls (ui:idleInterface).
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "lumbra/bridge/bridge_plugin.h"
#include "lumbra/bridge/editor_bridge.h"
#include "lumbra/bridge/synth_editor_form.h"
#include "lumbra/controls/timer_ticks.h"
#include "lv2/lv2_uris.h"
#include "lv2/ui_entry.h"
#include "lv2_ports.h"
#include "platform/editor_scale.h"
#include "platform/message_box.h"

namespace lumbra::lv2 {

namespace {
constexpr const char* kFormClassName = "TSynthEditorForm";
// Room for the largest message the strip sends (a patch:Set with an int).
constexpr size_t kMessageBytes = 128;
}  // namespace

class BridgeUi final : public EditorBridge {
public:
    static constexpr const char* kUri = kUiUri;
    static constexpr const char* kForPlugin = kPluginUri;
    static std::unique_ptr<BridgeUi> make(LV2UI_Write_Function write, LV2UI_Controller controller,
                                          const LV2_Feature* const* features) {
        auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(lv2shell::findFeature(features, LV2_URID__map)));
        if (!map) return nullptr;
        return std::unique_ptr<BridgeUi>(new (std::nothrow) BridgeUi(write, controller, map));
    }

    BridgeUi(LV2UI_Write_Function write, LV2UI_Controller controller, LV2_URID_Map* map)
        : writePort(write),
          host(controller),
          uris(map),
          timeOffsetKey(map->map(map->handle, kTimeOffsetUri)),
          showEngineType(map->map(map->handle, kShowEngineUri)),
          engineMissingType(map->map(map->handle, kEngineMissingUri)),
          engineFailedType(map->map(map->handle, kEngineFailedUri)) {
        lv2_atom_forge_init(&forge, map);
    }
    ~BridgeUi() {
        if (!form) return;
        form->hide();
        form->destroyWindow();
    }

    // Builds the strip in the host's window and asks the plug-in for its time
    // offset; the strip's own window, or 0.
    LV2UI_Widget open(void* parent) {
        // At the size the VST 2 strip would open at. A size chosen on the logo
        // counts from the next open: hosts embed and track the interface's own
        // window, which a rebuild at another size would replace under them.
        scale = platform::chooseEditorScale();
        form = std::make_unique<TSynthEditorForm>(this, scale);
        form->OnSizeChosen = [](platform::UiScale chosen) { platform::rememberEditorScale(chosen); };
        if (!form->createWindow(reinterpret_cast<platform::NativeWindow>(parent), kFormClassName)) return nullptr;
        form->TimeOfsSelect.SetValue(offset);
        form->show();
        send([&](LV2_Atom_Forge_Frame& object) { lv2_atom_forge_object(&forge, &object, 0, uris.patchGet); });
        return reinterpret_cast<LV2UI_Widget>(form->window()->handle());
    }
    int width() const { return scale(TSynthEditorForm::kClientWidth); }
    int height() const { return scale(TSynthEditorForm::kClientHeight); }

    // The plug-in's notifications.
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
        if (port != kNotifyPort || format != uris.atomEventTransfer || size < sizeof(LV2_Atom)) return;
        const auto* atom = static_cast<const LV2_Atom*>(buffer);
        if (sizeof(LV2_Atom) + atom->size > size) return;
        if (atom->type != uris.atomObject && atom->type != uris.atomBlank) return;
        const auto* object = static_cast<const LV2_Atom_Object*>(buffer);
        if (object->body.otype == engineMissingType) {
            platform::showMessageBox(std::string(TSynthEditorForm::kNoEngineMessage), platform::MessageIcon::Error);
        } else if (object->body.otype == engineFailedType) {
            platform::showMessageBox(TTestPlug::kProcessingErrorCaption, TTestPlug::kProcessingErrorMessage,
                                     platform::MessageIcon::Information);
        } else if (object->body.otype == uris.patchSet) {
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get(object, uris.patchProperty, &property, uris.patchValue, &value, 0);
            if (!property || property->type != uris.atomUrid ||
                reinterpret_cast<const LV2_Atom_URID*>(property)->body != timeOffsetKey || !value ||
                value->type != uris.atomInt)
                return;
            offset = reinterpret_cast<const LV2_Atom_Int*>(value)->body;
            if (form) form->TimeOfsSelect.SetValue(offset);
        }
    }

    // The host's idle call: the strip's timers, events, hover and painting,
    // and the message boxes up (they move on here); 0 while it lives.
    int idle() {
        platform::showPostedMessageBoxes();
        platform::idleMessageBoxes();
        controls::TimerTicks::shared().drain();
        if (form) {
            form->idle();
            form->trackPointer();
        }
        return 0;
    }

    // ---- what the strip sees of the bridge ----
    int32_t timeOffset() const override { return offset; }
    void setTimeOffset(int32_t value) override {
        offset = value;
        send([&](LV2_Atom_Forge_Frame& object) {
            lv2_atom_forge_object(&forge, &object, 0, uris.patchSet);
            lv2_atom_forge_key(&forge, uris.patchProperty);
            lv2_atom_forge_urid(&forge, timeOffsetKey);
            lv2_atom_forge_key(&forge, uris.patchValue);
            lv2_atom_forge_int(&forge, value);
        });
    }
    // The command goes to the plug-in, which runs it in its worker; whether
    // there was an engine comes back as a notification.
    bool showEngine() override {
        send([&](LV2_Atom_Forge_Frame& object) { lv2_atom_forge_object(&forge, &object, 0, showEngineType); });
        return true;
    }
    bool onUserInterfaceThread() const override { return std::this_thread::get_id() == interfaceThread; }
    void userInterfaceIsHere() override { interfaceThread = std::this_thread::get_id(); }

private:
    // One object, written by `fill` after its header, to the plug-in's event input.
    template <typename Fill>
    void send(Fill fill) {
        uint8_t buffer[kMessageBytes];
        lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
        LV2_Atom_Forge_Frame object;
        fill(object);
        lv2_atom_forge_pop(&forge, &object);
        const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
        writePort(host, kControlPort, static_cast<uint32_t>(sizeof(LV2_Atom) + atom->size), uris.atomEventTransfer, atom);
    }

    LV2UI_Write_Function writePort;
    LV2UI_Controller host;
    lv2shell::Uris uris;
    LV2_URID timeOffsetKey;
    LV2_URID showEngineType;
    LV2_URID engineMissingType;
    LV2_URID engineFailedType;
    LV2_Atom_Forge forge{};
    int32_t offset = kOrdinaryTimeOffset;
    std::thread::id interfaceThread = std::this_thread::get_id();
    std::unique_ptr<TSynthEditorForm> form;
    platform::UiScale scale;
};

}  // namespace lumbra::lv2

// The library's entry: hosts call it for index 0 upwards.
extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return lv2shell::UiEntry<lumbra::lv2::BridgeUi>::descriptor(index);
}
