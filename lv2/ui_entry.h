// The C side of an LV2 X11 user-interface library, once for every shell: the
// descriptor's functions and the idle interface, each passed on to the
// shell's object, which is embedded in the host's window (ui:parent) and
// asks the host for its size (ui:resize, where the host has it). A shell
// class `Ui` has
//   static constexpr const char* kUri;        // the interface's URI
//   static constexpr const char* kForPlugin;  // the plug-in's URI
//   static std::unique_ptr<Ui> make(LV2UI_Write_Function, LV2UI_Controller,
//                                   const LV2_Feature* const*);  // none when a feature it needs is missing
//   LV2UI_Widget open(void* parent);  // its own window, or 0
//   int width() const; int height() const;
//   void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
//   int idle();  // 0 while it lives
// All on the host's user-interface thread.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstring>
#include <memory>

#include "lv2_uris.h"

namespace lv2shell {

template <typename Ui>
class UiEntry {
public:
    // What the library's lv2ui_descriptor answers: the one interface at index 0. Any thread.
    static const LV2UI_Descriptor* descriptor(uint32_t index) {
        static constexpr LV2UI_Descriptor kDescriptor{Ui::kUri, instantiate, cleanup, portEvent, extensionData};
        return index == 0 ? &kDescriptor : nullptr;
    }

private:
    static Ui* ui(LV2UI_Handle handle) { return static_cast<Ui*>(handle); }

    static LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                                    LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                                    const LV2_Feature* const* features) {
        if (std::strcmp(pluginUri, Ui::kForPlugin) != 0) return nullptr;
        void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
        if (!parent) return nullptr;
        const auto* resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize));
        std::unique_ptr<Ui> made = Ui::make(write, controller, features);
        if (!made) return nullptr;
        *widget = made->open(parent);
        if (!*widget) return nullptr;
        if (resize) resize->ui_resize(resize->handle, made->width(), made->height());
        return made.release();
    }

    static void cleanup(LV2UI_Handle handle) { delete ui(handle); }

    static void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
        ui(handle)->portEvent(port, size, format, buffer);
    }

    static int idle(LV2UI_Handle handle) { return ui(handle)->idle(); }

    static const void* extensionData(const char* uri) {
        static const LV2UI_Idle_Interface idleInterface{idle};
        if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idleInterface;
        return nullptr;
    }
};

}  // namespace lv2shell
