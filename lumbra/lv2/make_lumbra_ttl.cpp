// Writes the bridge instrument's LV2 description into its bundle: the
// manifest and the plug-in with its ports, named as the VST 2 plug-in names
// its outputs.
//   make_lumbra_ttl <bundle folder>
#include <ostream>
#include <string>

#include "lumbra/bridge/bridge_plugin.h"
#include "lv2/bundle_files.h"
#include "lv2/turtle.h"
#include "lv2_ports.h"

namespace {

using namespace lumbra;
using lv2shell::turtleString;

// Both writers put these declarations first, because Turtle has no built-in prefixes: a short name
// such as time:Position can't be parsed unless "time" is in this list. A new vocabulary used below
// needs its entry here too.
const std::string kPrefixes = lv2shell::turtlePrefixes(
    {"atom", "bufsz", "doap", "foaf", "lv2", "midi", "opts", "patch", "rdfs", "state", "time", "ui", "urid", "work"});

std::string uri(const std::string& text) { return lv2shell::turtleUri(text); }

// The last argument is the name under which main() has writePlugin's output written, so the two
// must change together.
void writeManifest(std::ostream& out) {
    out << kPrefixes;
    lv2shell::writeManifestEntries(out, lv2::kPluginUri, lv2::kBinary, lv2::kUiUri, lv2::kUiBinary, "lumbra.ttl");
}

// Ends with a comma, so another port has to follow; the audio loop in writePlugin closes the list.
// The texts go out as they are, without turtleString, so they must hold no quotes or backslashes;
// `supports` may be several prefixed names separated by commas.
void writeAtomPort(std::ostream& out, uint32_t index, bool input, const char* symbol, const char* name,
                   const char* supports) {
    out << "    [\n        a lv2:" << (input ? "InputPort" : "OutputPort")
        << ", atom:AtomPort ;\n        atom:bufferType atom:Sequence ;\n        atom:supports " << supports << " ;\n";
    // Tells the host which input takes its control events, transport position included.
    if (input) out << "        lv2:designation lv2:control ;\n";
    out << "        lv2:index " << index << " ;\n        lv2:symbol \"" << symbol << "\" ;\n        lv2:name \"" << name
        << "\"\n    ] ,\n";
}

void writePlugin(std::ostream& out) {
    out << kPrefixes;
    // The range is the one BridgePlugin::message clamps to, and atom:Int is the only value type it
    // accepts: a patch:Set with a float would be ignored.
    out << uri(lv2::kTimeOffsetUri)
        << "\n    a lv2:Parameter ;\n    rdfs:label \"Time offset\" ;\n    rdfs:range atom:Int ;\n"
           "    lv2:minimum "
        << lv2::kLowestTimeOffset << " ;\n    lv2:maximum " << lv2::kHighestTimeOffset << " .\n\n";
    // Only urid:map is required, since the constructor maps its URIs at once. Without a worker the
    // plug-in still plays, but skips idle time and the show command.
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
    // The symbol is repeated in the ui:portNotification block below, which finds the port by it.
    writeAtomPort(out, lv2::kNotifyPort, false, "notify", "Notifications", "patch:Message");
    // Indexes run from 3 (i = 0) to 34 (i = 31); that last port ends the whole plug-in statement
    // with a full stop.
    for (uint32_t i = 0; i < lv2::kAudioPortCount; ++i) {
        // LV2 symbols allow only letters, digits and underscores and must differ within a plug-in,
        // so the label is converted here and kept unchanged for lv2:name.
        const std::string symbol = lv2shell::turtleSymbol(TTestPlug::outputLabel(static_cast<int>(i)));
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

}  // namespace

int main(int argc, char** argv) {
    return lv2shell::writeBundle(argc, argv, "make_lumbra_ttl",
                                 {{"manifest.ttl", writeManifest}, {"lumbra.ttl", writePlugin}});
}
