// The C side of an LV2 plug-in library, once for every shell: the
// descriptor's functions and the state (and, where the shell has one, the
// worker) interface, each passed on to the shell's object. A shell class
// `Plugin` has
//   static constexpr const char* kUri;  // the plug-in's URI
//   static bool takesRate(double rate);
//   Plugin(double rate, LV2_URID_Map* map, const LV2_Feature* const* features);
//   bool ready() const;  // false: the instance could not be made whole
//   connect, activate, deactivate, run, save, restore;
//   static constexpr bool kHasWorker; with it, work and workResponse.
// Each function runs on the thread that LV2 gives its entry (said at the
// shell's members).
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstring>
#include <new>

#include "lv2_uris.h"

namespace lv2shell {

template <typename Plugin>
class PluginEntry {
public:
    // What the library's lv2_descriptor answers: the one plug-in at index 0. Any thread.
    static const LV2_Descriptor* descriptor(uint32_t index) {
        static constexpr LV2_Descriptor kDescriptor{Plugin::kUri, instantiate, connectPort, activate,
                                                    run,          deactivate,  cleanup,     extensionData};
        return index == 0 ? &kDescriptor : nullptr;
    }

private:
    static Plugin* plugin(LV2_Handle handle) { return static_cast<Plugin*>(handle); }

    static LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
        auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(findFeature(features, LV2_URID__map)));
        if (!map || !Plugin::takesRate(rate)) return nullptr;
        auto* made = new (std::nothrow) Plugin(rate, map, features);
        if (made && !made->ready()) {
            delete made;
            return nullptr;
        }
        return made;
    }

    static void connectPort(LV2_Handle handle, uint32_t port, void* data) { plugin(handle)->connect(port, data); }
    static void activate(LV2_Handle handle) { plugin(handle)->activate(); }
    static void run(LV2_Handle handle, uint32_t frames) { plugin(handle)->run(frames); }
    static void deactivate(LV2_Handle handle) { plugin(handle)->deactivate(); }
    static void cleanup(LV2_Handle handle) { delete plugin(handle); }

    static LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                                 const LV2_Feature* const*) {
        return plugin(handle)->save(store, state);
    }
    static LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                                    uint32_t, const LV2_Feature* const*) {
        return plugin(handle)->restore(retrieve, state);
    }
    static LV2_Worker_Status work(LV2_Handle handle, LV2_Worker_Respond_Function respond,
                                  LV2_Worker_Respond_Handle answer, uint32_t size, const void* data) {
        return plugin(handle)->work(respond, answer, size, data);
    }
    static LV2_Worker_Status workResponse(LV2_Handle handle, uint32_t size, const void* data) {
        return plugin(handle)->workResponse(size, data);
    }

    static const void* extensionData(const char* uri) {
        static const LV2_State_Interface state{save, restore};
        if (std::strcmp(uri, LV2_STATE__interface) == 0) return &state;
        if constexpr (Plugin::kHasWorker) {
            static const LV2_Worker_Interface worker{work, workResponse, nullptr};
            if (std::strcmp(uri, LV2_WORKER__interface) == 0) return &worker;
        }
        return nullptr;
    }
};

}  // namespace lv2shell
