/*
 * Finds a plug-in's user interface through lilv, loads its library with dlopen and creates the
 * interface through its LV2 descriptor. The constructor stops at the first failure and leaves the
 * reason in `why`. instantiate() uses `descriptor` unchecked, so it may only follow a constructor
 * that succeeded.
 */
#include "plugin_ui.h"

#include <dlfcn.h>
#include <lilv/lilv.h>

namespace lv2host {

PluginUi::PluginUi(const Lv2Host& dsp) {
    if (!dsp.found()) {
        why = "no plug-in";
        return;
    }
    LilvUIs* uis = lilv_plugin_get_uis(dsp.lilvPlugin());
    if (lilv_uis_size(uis) != 1) {
        why = "the plug-in has " + std::to_string(lilv_uis_size(uis)) + " user interfaces, not one";
        lilv_uis_free(uis);
        return;
    }
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    interfaceUri = lilv_node_as_uri(lilv_ui_get_uri(ui));
    LilvNode* x11Class = lilv_new_uri(dsp.lilvWorld(), LV2_UI__X11UI);
    x11 = lilv_ui_is_a(ui, x11Class);
    lilv_node_free(x11Class);
    // dlopen takes a file path, while lilv gives a file URI.
    char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    // RTLD_NOW makes a missing symbol fail here, with a message, and not in a later call.
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    lilv_free(path);
    lilv_uis_free(uis);
    if (!library) {
        why = dlerror();
        return;
    }
    auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(library, "lv2ui_descriptor"));
    if (!entry) {
        why = "no lv2ui_descriptor";
        return;
    }
    descriptor = entry(0);
    if (!descriptor) why = "no descriptor 0";
}

PluginUi::~PluginUi() { close(); }

bool PluginUi::instantiate(const char* pluginUri, void* parent, LV2UI_Write_Function write,
                           LV2UI_Controller controller, const std::vector<const LV2_Feature*>& more) {
    // Only records the size asked for; the window stays as it is.
    resize = {this, [](LV2UI_Feature_Handle h, int width, int height) {
                  static_cast<PluginUi*>(h)->askedSize = {width, height};
                  return 0;
              }};
    parentFeature = {LV2_UI__parent, parent};
    resizeFeature = {LV2_UI__resize, &resize};
    mapFeature = {LV2_URID__map, uridMap()};
    // The caller's features follow the host's own, and a null ends the list.
    features = {&parentFeature, &resizeFeature, &mapFeature};
    features.insert(features.end(), more.begin(), more.end());
    features.push_back(nullptr);
    LV2UI_Widget shown = nullptr;
    handle = descriptor->instantiate(descriptor, pluginUri, bundleRoot().c_str(), write, controller, &shown,
                                     features.data());
    if (!handle) return false;
    // For an X11 interface the widget is a window id in a pointer's place.
    widget = reinterpret_cast<std::uintptr_t>(shown);
    idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    // Without the idle interface this is false although the handle exists; close() still cleans it
    // up.
    return idleInterface != nullptr;
}

void PluginUi::close() {
    if (handle) descriptor->cleanup(handle);
    // Cleared so that a second close(), as from the destructor, does nothing.
    handle = nullptr;
}

}  // namespace lv2host
