// Writes the bridge instrument's LV2 description into its bundle: the
// manifest and the plug-in with its ports, named as the VST 2 plug-in names
// its outputs.
//   make_lumbra_ttl <bundle folder>
#include <fstream>
#include <iostream>
#include <string>

#include "lumbra/bridge/bridge_plugin.h"
#include "lv2/turtle.h"
#include "lv2_ports.h"

namespace {

using namespace lumbra;
using lv2shell::turtleString;

constexpr const char* kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "@prefix work: <http://lv2plug.in/ns/ext/worker#> .\n\n";

std::string uri(const std::string& text) { return "<" + text + ">"; }

void writeManifest(std::ostream& out) {
    out << kPrefixes << uri(lv2::kPluginUri) << "\n    a lv2:Plugin ;\n    lv2:binary <" << lv2::kBinary
        << "> ;\n    rdfs:seeAlso <lumbra.ttl> .\n\n";
    out << uri(lv2::kUiUri) << "\n    a ui:X11UI ;\n    ui:binary <" << lv2::kUiBinary
        << "> ;\n    rdfs:seeAlso <lumbra.ttl> .\n";
}

void writeAtomPort(std::ostream& out, uint32_t index, bool input, const char* symbol, const char* name,
                   const char* supports) {
    out << "    [\n        a lv2:" << (input ? "InputPort" : "OutputPort")
        << ", atom:AtomPort ;\n        atom:bufferType atom:Sequence ;\n        atom:supports " << supports << " ;\n";
    if (input) out << "        lv2:designation lv2:control ;\n";
    out << "        lv2:index " << index << " ;\n        lv2:symbol \"" << symbol << "\" ;\n        lv2:name \"" << name
        << "\"\n    ] ,\n";
}

void writePlugin(std::ostream& out) {
    out << kPrefixes;
    out << uri(lv2::kTimeOffsetUri)
        << "\n    a lv2:Parameter ;\n    rdfs:label \"Time offset\" ;\n    rdfs:range atom:Int ;\n"
           "    lv2:minimum "
        << lv2::kLowestTimeOffset << " ;\n    lv2:maximum " << lv2::kHighestTimeOffset << " .\n\n";
    out << uri(lv2::kPluginUri)
        << "\n    a lv2:Plugin, lv2:InstrumentPlugin ;\n"
           "    doap:name \"Plumotrack VSTi (multi)\" ;\n"
           "    doap:maintainer [ foaf:name \"Orbalux\" ] ;\n"
           "    lv2:minorVersion 0 ;\n    lv2:microVersion 0 ;\n"
           "    lv2:requiredFeature urid:map ;\n"
           "    lv2:optionalFeature work:schedule, opts:options ;\n"
           "    opts:supportedOption bufsz:maxBlockLength ;\n"
           "    lv2:extensionData state:interface, work:interface ;\n"
           "    patch:writable "
        << uri(lv2::kTimeOffsetUri) << " ;\n    ui:ui " << uri(lv2::kUiUri) << " ;\n    lv2:port\n";
    writeAtomPort(out, lv2::kControlPort, true, "control", "Events", "midi:MidiEvent, time:Position, patch:Message");
    writeAtomPort(out, lv2::kMidiOutPort, false, "midi_out", "MIDI output", "midi:MidiEvent");
    writeAtomPort(out, lv2::kNotifyPort, false, "notify", "Notifications", "patch:Message");
    for (uint32_t i = 0; i < lv2::kAudioPortCount; ++i) {
        std::string symbol = TTestPlug::outputLabel(static_cast<int>(i));
        for (char& c : symbol) c = c == ' ' ? '_' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        out << "    [\n        a lv2:OutputPort, lv2:AudioPort ;\n        lv2:index " << lv2::kFirstAudioPort + i
            << " ;\n        lv2:symbol " << turtleString(symbol) << " ;\n        lv2:name "
            << turtleString(TTestPlug::outputLabel(static_cast<int>(i))) << "\n    ]"
            << (i + 1 < lv2::kAudioPortCount ? " ,\n" : " .\n");
    }
    // the editor strip, embedded in the host's window, hearing the plug-in's notifications
    out << "\n" << uri(lv2::kUiUri)
        << "\n    a ui:X11UI ;\n"
           "    lv2:requiredFeature ui:parent, ui:idleInterface, urid:map ;\n"
           "    lv2:optionalFeature ui:resize ;\n"
           "    lv2:extensionData ui:idleInterface ;\n"
           "    ui:portNotification [\n        ui:plugin "
        << uri(lv2::kPluginUri) << " ;\n        lv2:symbol \"notify\" ;\n        ui:protocol atom:eventTransfer\n    ] .\n";
}

bool writeFile(const std::string& path, void (*write)(std::ostream&)) {
    std::ofstream out(path);
    write(out);
    out.close();
    if (!out) std::cerr << "make_lumbra_ttl: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_lumbra_ttl <bundle folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    return writeFile(folder + "/manifest.ttl", writeManifest) && writeFile(folder + "/lumbra.ttl", writePlugin) ? 0 : 1;
}
