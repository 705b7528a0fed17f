// Writes the guitar instrument's LV2 description into its bundle: the
// manifest, the plug-in with its ports, and the 64 factory programs as
// presets, all from the instrument's own parameter table and factory bank.
//   make_zorvek_ttl <bundle folder>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "lv2/turtle.h"
#include "lv2_ports.h"
#include "zorvek/shell/factory_bank.h"

namespace {

using namespace zorvek;
using lv2shell::turtleNumber;
using lv2shell::turtleString;

constexpr const char* kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

std::string uri(const std::string& text) { return "<" + text + ">"; }

void writeManifest(std::ostream& out) {
    out << kPrefixes;
    out << uri(lv2::kPluginUri) << "\n    a lv2:Plugin ;\n    lv2:binary <" << lv2::kBinary
        << "> ;\n    rdfs:seeAlso <zorvek.ttl> .\n\n";
    out << uri(lv2::kUiUri) << "\n    a ui:X11UI ;\n    ui:binary <" << lv2::kUiBinary
        << "> ;\n    rdfs:seeAlso <zorvek.ttl> .\n\n";
    for (int p = 0; p < kProgramCount; ++p)
        out << uri(lv2::presetUri(p)) << "\n    a pset:Preset ;\n    lv2:appliesTo " << uri(lv2::kPluginUri)
            << " ;\n    rdfs:seeAlso <presets.ttl> .\n\n";
}

void writeControlPort(std::ostream& out, int index) {
    const ParameterInfo& info = kParameters[index];
    out << "    [\n        a lv2:InputPort, lv2:ControlPort ;\n        lv2:index " << index
        << " ;\n        lv2:symbol " << turtleString(lv2::portSymbol(index)) << " ;\n        lv2:name "
        << turtleString(lv2::portName(index)) << " ;\n        lv2:default " << turtleNumber(kFactoryBank[0].values[index])
        << " ;\n        lv2:minimum 0.0 ;\n        lv2:maximum 1.0";
    if (info.display == Display::Choice) {
        out << " ;\n        lv2:portProperty lv2:enumeration ;\n        lv2:scalePoint";
        for (int k = 0; k < info.choiceCount; ++k)
            out << (k ? " ,\n            " : " ") << "[ rdfs:label " << turtleString(info.choices[k])
                << " ; rdf:value " << turtleNumber(choiceValue(k, info.choiceCount)) << " ]";
    } else if (info.display == Display::None) {
        out << " ;\n        lv2:portProperty pprops:notOnGUI";
    }
    out << "\n    ] ,\n";
}

void writePlugin(std::ostream& out) {
    out << kPrefixes;
    out << uri(lv2::kPluginUri)
        << "\n    a lv2:Plugin, lv2:InstrumentPlugin ;\n"
           "    doap:name \"Zorvek\" ;\n"
           "    doap:maintainer [ foaf:name \"Vosk\" ] ;\n"
           "    lv2:minorVersion 0 ;\n    lv2:microVersion 0 ;\n"
           "    lv2:requiredFeature urid:map ;\n"
           "    lv2:optionalFeature lv2:hardRTCapable, opts:options ;\n"
           "    opts:supportedOption bufsz:maxBlockLength ;\n"
           "    lv2:extensionData state:interface ;\n"
           "    ui:ui "
        << uri(lv2::kUiUri) << " ;\n    lv2:port\n";
    for (int i = 0; i < kParameterCount; ++i) writeControlPort(out, i);
    out << "    [\n        a lv2:InputPort, atom:AtomPort ;\n        atom:bufferType atom:Sequence ;\n"
           "        atom:supports midi:MidiEvent, time:Position ;\n        lv2:designation lv2:control ;\n"
           "        lv2:index "
        << lv2::kEventsPort << " ;\n        lv2:symbol \"events\" ;\n        lv2:name \"Events\"\n    ] ,\n";
    out << "    [\n        a lv2:OutputPort, lv2:AudioPort ;\n        lv2:index " << lv2::kLeftPort
        << " ;\n        lv2:symbol \"out_left\" ;\n        lv2:name \"Zorvek L\"\n    ] ,\n";
    out << "    [\n        a lv2:OutputPort, lv2:AudioPort ;\n        lv2:index " << lv2::kRightPort
        << " ;\n        lv2:symbol \"out_right\" ;\n        lv2:name \"Zorvek R\"\n    ] .\n\n";
    // the editor, embedded in the host's window and driven by its idle calls
    out << uri(lv2::kUiUri)
        << "\n    a ui:X11UI ;\n"
           "    lv2:requiredFeature ui:parent, ui:idleInterface ;\n"
           "    lv2:optionalFeature ui:resize, ui:touch ;\n"
           "    lv2:extensionData ui:idleInterface .\n";
}

void writePresets(std::ostream& out) {
    out << kPrefixes;
    for (int p = 0; p < kProgramCount; ++p) {
        const ProgramRecord& program = kFactoryBank[p];
        out << uri(lv2::presetUri(p)) << "\n    a pset:Preset ;\n    lv2:appliesTo " << uri(lv2::kPluginUri)
            << " ;\n    rdfs:label " << turtleString(program.name) << " ;\n    lv2:port";
        for (int i = 0; i < kParameterCount; ++i)
            out << (i ? " ,\n        " : "\n        ") << "[ lv2:symbol " << turtleString(lv2::portSymbol(i))
                << " ; pset:value " << turtleNumber(program.values[i]) << " ]";
        out << " .\n\n";
    }
}

bool writeFile(const std::string& path, void (*write)(std::ostream&)) {
    std::ofstream out(path);
    write(out);
    out.close();
    if (!out) std::cerr << "make_zorvek_ttl: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_zorvek_ttl <bundle folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    const bool written = writeFile(folder + "/manifest.ttl", writeManifest) &&
                         writeFile(folder + "/zorvek.ttl", writePlugin) &&
                         writeFile(folder + "/presets.ttl", writePresets);
    return written ? 0 : 1;
}
