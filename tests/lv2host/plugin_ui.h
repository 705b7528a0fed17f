// The host side of an LV2 X11 user interface for tests: the plug-in's one
// interface found through lilv, its library loaded, and the interface
// instantiated inside a window of the host's (ui:parent) with the URID map,
// a resize feature that records the size asked for, and the test's own
// features; then idle calls and port events as a host gives them. The test's
// user-interface thread.
#pragma once

#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lv2_host.h"

namespace lv2host {

class PluginUi {
public:
    // Finds and loads the interface of the plug-in that `dsp` describes;
    // error() says why when it could not be.
    explicit PluginUi(const Lv2Host& dsp);
    ~PluginUi();
    PluginUi(const PluginUi&) = delete;
    PluginUi& operator=(const PluginUi&) = delete;

    bool loaded() const { return descriptor != nullptr; }
    const std::string& error() const { return why; }
    // What lilv says of it.
    const std::string& uri() const { return interfaceUri; }
    bool isX11() const { return x11; }

    // Instantiates it in `parent` for `pluginUri`, its writes going to
    // `write` with `controller`; false when it refused or has no idle
    // interface. The features in `more` must live as long as the instance.
    bool instantiate(const char* pluginUri, void* parent, LV2UI_Write_Function write, LV2UI_Controller controller,
                     const std::vector<const LV2_Feature*>& more = {});
    // Cleans the instance up (before the host's window goes).
    void close();

    int idle() { return idleInterface->idle(handle); }
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
        descriptor->port_event(handle, port, size, format, buffer);
    }
    // The interface's own window, and the size it asked the host for.
    std::uintptr_t widgetWindow() const { return widget; }
    std::pair<int, int> asked() const { return askedSize; }

private:
    std::string why;
    std::string interfaceUri;
    bool x11 = false;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Handle handle = nullptr;
    std::uintptr_t widget = 0;
    std::pair<int, int> askedSize{0, 0};
    // The features stay while the instance lives, as a host keeps them.
    LV2UI_Resize resize{};
    LV2_Feature parentFeature{}, resizeFeature{}, mapFeature{};
    std::vector<const LV2_Feature*> features;
};

}  // namespace lv2host
