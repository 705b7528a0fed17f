// The library's entries. Hosts call one of them once per instance, on their
// user-interface thread.
#include "bridge_plugin.h"

extern "C" {

__attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::HostCallback host) {
    return lumbra::createBridge(host);
}

__attribute__((visibility("default"))) vst::AEffect* lumbraMain(vst::HostCallback host) __asm__("main");
vst::AEffect* lumbraMain(vst::HostCallback host) { return lumbra::createBridge(host); }

}
