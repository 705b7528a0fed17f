// Writes the guitar instrument's LV2 description into its bundle: the
// manifest, the plug-in with its ports, and the 64 factory programs as
// presets, all from the instrument's own parameter table and factory bank.
//   make_zorvek_ttl <bundle folder>
#include <ostream>
#include <string>

#include "lv2/bundle_files.h"
#include "lv2/turtle.h"
#include "lv2_ports.h"
#include "zorvek/shell/factory_bank.h"

namespace {

using namespace zorvek;
using lv2shell::turtleNumber;
using lv2shell::turtleString;

// Opens all three files, since each Turtle document must declare the prefixes it uses.
const std::string kPrefixes = lv2shell::turtlePrefixes({"atom", "bufsz", "doap", "foaf", "lv2", "midi", "opts", "pprops",
                                                         "pset", "rdf", "rdfs", "state", "time", "ui", "urid"});

std::string uri(const std::string& text) { return lv2shell::turtleUri(text); }

// Hosts read the manifest first to find out what the bundle holds, so it names each preset and
// leaves the label and values to presets.ttl, reached through rdfs:seeAlso.
void writeManifest(std::ostream& out) {
    out << kPrefixes;
    lv2shell::writeManifestEntries(out, lv2::kPluginUri, lv2::kBinary, lv2::kUiUri, lv2::kUiBinary, "zorvek.ttl");
    out << "\n";
    for (int p = 0; p < kProgramCount; ++p)
        out << uri(lv2::presetUri(p)) << "\n    a pset:Preset ;\n    lv2:appliesTo " << uri(lv2::kPluginUri)
            << " ;\n    rdfs:seeAlso <presets.ttl> .\n\n";
}

// Writes one entry of the plug-in's port list and leaves the list open with a comma, so another
// port must follow. The index is the parameter's own, which is how the plug-in's connect() tells
// the control ports apart.
void writeControlPort(std::ostream& out, int index) {
    const ParameterInfo& info = kParameters[index];
    // The default comes from program 0, the same values the user interface shows until the host
    // reports others.
    out << "    [\n        a lv2:InputPort, lv2:ControlPort ;\n        lv2:index " << index
        << " ;\n        lv2:symbol " << turtleString(lv2::portSymbol(index)) << " ;\n        lv2:name "
        << turtleString(lv2::portName(index)) << " ;\n        lv2:default " << turtleNumber(kFactoryBank[0].values[index])
        << " ;\n        lv2:minimum 0.0 ;\n        lv2:maximum 1.0";
    // Scale points give the host a label for each choice's value. The predicate is written once,
    // ahead of the loop, so a choice parameter needs at least one choice; a comma goes before
    // every point but the first.
    if (info.display == Display::Choice) {
        out << " ;\n        lv2:portProperty lv2:enumeration ;\n        lv2:scalePoint";
        for (int k = 0; k < info.choiceCount; ++k)
            out << (k ? " ,\n            " : " ") << "[ rdfs:label " << turtleString(info.choices[k])
                << " ; rdf:value " << turtleNumber(choiceValue(k, info.choiceCount)) << " ]";
    } else if (info.display == Display::None) {
        // A slot without a display still gets its port, which keeps the later indices equal to the
        // parameter numbers; the property asks hosts not to show it.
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
    // These take indices 0 to 27, so the events port follows as 28 and the outputs as 29 and 30.
    for (int i = 0; i < kParameterCount; ++i) writeControlPort(out, i);
    // The control designation marks this as the port for the host's general input, here both MIDI
    // and the transport position.
    out << "    [\n        a lv2:InputPort, atom:AtomPort ;\n        atom:bufferType atom:Sequence ;\n"
           "        atom:supports midi:MidiEvent, time:Position ;\n        lv2:designation lv2:control ;\n"
           "        lv2:index "
        << lv2::kEventsPort << " ;\n        lv2:symbol \"events\" ;\n        lv2:name \"Events\"\n    ] ,\n";
    out << "    [\n        a lv2:OutputPort, lv2:AudioPort ;\n        lv2:index " << lv2::kLeftPort
        << " ;\n        lv2:symbol \"out_left\" ;\n        lv2:name \"Zorvek L\"\n    ] ,\n";
    // The last port ends with a full stop instead of a comma, which closes the list and the
    // plug-in's whole description. A port added after it would have to take over that ending.
    out << "    [\n        a lv2:OutputPort, lv2:AudioPort ;\n        lv2:index " << lv2::kRightPort
        << " ;\n        lv2:symbol \"out_right\" ;\n        lv2:name \"Zorvek R\"\n    ] .\n\n";
    // the editor, embedded in the host's window and driven by its idle calls
    out << uri(lv2::kUiUri)
        << "\n    a ui:X11UI ;\n"
           "    lv2:requiredFeature ui:parent, ui:idleInterface ;\n"
           "    lv2:optionalFeature ui:resize, ui:touch ;\n"
           "    lv2:extensionData ui:idleInterface .\n";
}

// The subjects come from presetUri(), as in the manifest, so that both files speak of the same
// presets.
void writePresets(std::ostream& out) {
    out << kPrefixes;
    for (int p = 0; p < kProgramCount; ++p) {
        const ProgramRecord& program = kFactoryBank[p];
        out << uri(lv2::presetUri(p)) << "\n    a pset:Preset ;\n    lv2:appliesTo " << uri(lv2::kPluginUri)
            << " ;\n    rdfs:label " << turtleString(program.name) << " ;\n    lv2:port";
        // Every parameter is written, so loading a preset leaves no port at the previous one's
        // value. Ports are matched by symbol and not by index, so the symbols must be those
        // writeControlPort() gives.
        for (int i = 0; i < kParameterCount; ++i)
            out << (i ? " ,\n        " : "\n        ") << "[ lv2:symbol " << turtleString(lv2::portSymbol(i))
                << " ; pset:value " << turtleNumber(program.values[i]) << " ]";
        out << " .\n\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The file names must agree with the manifest, which refers to zorvek.ttl and presets.ttl by
    // name. The result of writeBundle() becomes the exit status, where a build can see it.
    return lv2shell::writeBundle(
        argc, argv, "make_zorvek_ttl",
        {{"manifest.ttl", writeManifest}, {"zorvek.ttl", writePlugin}, {"presets.ttl", writePresets}});
}
