// The screenshot tools' way of making a plug-in: its library loaded, its
// entry asked for an instance, and that instance kept only when it has an
// editor. Header only: the tools link the loader, the editor tests need not.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "vst/aeffect.h"

namespace editorhost {

// The instance, or none with the reason written to stderr. The library stays
// loaded for the rest of the process.
inline vst::AEffect* loadPluginWithEditor(const std::string& path, vst::HostCallback host) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        return nullptr;
    }
    using Entry = vst::AEffect* (*)(vst::HostCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    vst::AEffect* effect = entry ? entry(host) : nullptr;
    if (!effect || !(effect->flags & vst::effFlagsHasEditor)) {
        std::fprintf(stderr, "%s: no plug-in with an editor\n", path.c_str());
        return nullptr;
    }
    return effect;
}

}  // namespace editorhost
