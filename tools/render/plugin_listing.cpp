/*
 * Prints a plug-in's identity and everything in it that can be chosen by number or name. It reads
 * the counts and flags straight from the plug-in's descriptor and asks the host for each text. The
 * plug-in needs to be loaded but is not started here.
 */
#include "plugin_listing.h"

#include <string>

namespace render {

void printPluginListing(PluginHost& host, std::FILE* out) {
    const vst::AEffect& e = host.descriptor();
    // The four characters are packed with the first in the highest byte: 0x41424344 prints as
    // "ABCD". The unsigned type keeps the shifts free of sign extension.
    const uint32_t id = static_cast<uint32_t>(e.uniqueID);
    std::fprintf(out, "%s by %s (%s), id \"%c%c%c%c\", VST %s\n", host.text(vst::effGetEffectName).c_str(),
                 host.text(vst::effGetVendorString).c_str(), host.text(vst::effGetProductString).c_str(),
                 char(id >> 24), char(id >> 16), char(id >> 8), char(id), std::to_string(e.dispatcher(
                     const_cast<vst::AEffect*>(&e), vst::effGetVstVersion, 0, 0, nullptr, 0.0f)).c_str());
    std::fprintf(out, "%s, %d inputs, %d outputs, %d parameters, %d programs, flags 0x%x\n",
                 (e.flags & vst::effFlagsIsSynth) ? "instrument" : "effect", e.numInputs, e.numOutputs, e.numParams,
                 e.numPrograms, static_cast<unsigned>(e.flags));
    if (e.numParams > 0) std::fprintf(out, "parameters (--param NAME=VALUE or INDEX=VALUE, value 0 to 1):\n");
    for (int32_t p = 0; p < e.numParams; ++p) {
        // A parameter without a name is still listed, since its index is enough to address it.
        const std::string name = host.parameterName(p);
        std::fprintf(out, "  %3d  %-24s %s\n", p, name.empty() ? "(no name)" : name.c_str(),
                     host.parameterDisplay(p).c_str());
    }
    std::fprintf(out, "programs (--program NUMBER or NAME):\n");
    for (int32_t p = 0; p < e.numPrograms; ++p) std::fprintf(out, "  %3d  %s\n", p, host.programName(p).c_str());
    // Channels count from 0 in the request, so this is the channel that users know as 1. The
    // numbers printed below also start at 0, like the data byte of a program change.
    const std::vector<std::string> midiPrograms = host.midiProgramNames(0);
    if (!midiPrograms.empty()) {
        std::fprintf(out, "sounds chosen by a MIDI program change in the song (channel 1):\n");
        for (size_t p = 0; p < midiPrograms.size(); ++p) std::fprintf(out, "  %3zu  %s\n", p, midiPrograms[p].c_str());
    }
}

}  // namespace render
