// Prints what a host's scan sees of a VST 2 plug-in: its identity, pins,
// parameters and programs.
//   plugin_info <plugin.so>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "vst/aeffect.h"

namespace {

// The plug-in may call this from inside its entry function, before main holds an effect, so the
// answers depend on nothing but the opcode. 2400 stands for VST 2.4, and 0 tells the plug-in that
// a request is not supported.
intptr_t answerHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    switch (opcode) {
        case vst::audioMasterVersion: return 2400;
        case vst::audioMasterGetProductString: std::strcpy(static_cast<char*>(ptr), "plugin_info"); return 1;
        case vst::audioMasterGetVendorString: std::strcpy(static_cast<char*>(ptr), "Vosk"); return 1;
        default: return 0;
    }
}

// The buffer starts zeroed, so an opcode the plug-in leaves unanswered comes back as an empty
// string.
std::string text(vst::AEffect* e, int32_t opcode, int32_t index = 0) {
    char buffer[512] = {};
    e->dispatcher(e, opcode, index, 0, buffer, 0.0f);
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plugin_info <plugin.so>\n");
        return 2;
    }
    // RTLD_NOW resolves every function symbol here, so a missing dependency shows up as a dlerror
    // message and not later in the middle of the scan.
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "plugin_info: cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<vst::AEffect* (*)(vst::HostCallback)>(dlsym(library, "VSTPluginMain"));
    // Older VST 2 plug-ins export their entry point under the name main.
    if (!entry) entry = reinterpret_cast<vst::AEffect* (*)(vst::HostCallback)>(dlsym(library, "main"));
    vst::AEffect* e = entry ? entry(answerHost) : nullptr;
    // The magic number is checked before any other field is read or the dispatcher is called.
    if (!e || e->magic != vst::kEffectMagic) {
        std::fprintf(stderr, "plugin_info: %s is not a VST 2 plug-in\n", argv[1]);
        return 1;
    }
    // Unsigned, so that the shifts below take the id apart from its high byte down: 0x41424344
    // prints as ABCD.
    const uint32_t id = static_cast<uint32_t>(e->uniqueID);
    std::printf("%s by %s (%s), id \"%c%c%c%c\", VST %ld\n", text(e, vst::effGetEffectName).c_str(),
                text(e, vst::effGetVendorString).c_str(), text(e, vst::effGetProductString).c_str(),
                char(id >> 24), char(id >> 16), char(id >> 8), char(id),
                static_cast<long>(e->dispatcher(e, vst::effGetVstVersion, 0, 0, nullptr, 0.0f)));
    std::printf("%s, %d inputs, %d outputs, %d parameters, %d programs, flags 0x%x\n",
                (e->flags & vst::effFlagsIsSynth) ? "instrument" : "effect", e->numInputs, e->numOutputs,
                e->numParams, e->numPrograms, e->flags);
    for (int p = 0; p < e->numPrograms && p < 64; ++p) {
        // Cleared on each pass, so a program without an answer prints blank and not the previous
        // name.
        char name[64] = {};
        e->dispatcher(e, vst::effGetProgramNameIndexed, p, 0, name, 0.0f);
        std::printf("  program %2d  %s\n", p, name);
    }
    // The dispatcher's code lives in the library, so the effect has to be closed before dlclose
    // unmaps it.
    e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
    dlclose(library);
    return 0;
}
