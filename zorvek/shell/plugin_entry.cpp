// The library's entries. Hosts call one of them once per instance, on their
// user-interface thread.
#include "guitar_synth_edit.h"

extern "C" {

__attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::HostCallback host) {
    return zorvek::createInstrument(host);
}

__attribute__((visibility("default"))) vst::AEffect* zorvekMain(vst::HostCallback host) __asm__("main");
vst::AEffect* zorvekMain(vst::HostCallback host) { return zorvek::createInstrument(host); }

}
