// How the guitar instrument shows itself to an LV2 host: its URIs and ports.
// The plug-in, its user interface and the generator of its description read
// this one table. Plain constants: any thread.
#pragma once

#include <cstdint>
#include <string>

#include "lv2/turtle.h"
#include "zorvek/engine/parameters.h"

namespace zorvek::lv2 {

constexpr const char* kPluginUri = "urn:vosk:zorvek";
constexpr const char* kUiUri = "urn:vosk:zorvek#ui";
// State: the current program (an int) and the bank of 64 programs, each a
// 24-byte name and 28 little-endian floats, as the VST 2 bank holds them.
constexpr const char* kProgramStateUri = "urn:vosk:zorvek#program";
constexpr const char* kBankStateUri = "urn:vosk:zorvek#bank";
// And the 28 control-port values that the instrument had last taken, as
// little-endian floats (NaN for a port it never took): after a restore only
// ports the host holds at other values are taken again, so that neither a
// program chosen by MIDI (which the input ports cannot show) is written over
// by the ports' older values, nor are ports set before the instrument ever
// ran lost.
constexpr const char* kTakenPortsStateUri = "urn:vosk:zorvek#takenPorts";
// Preset k of the factory bank.
inline std::string presetUri(int program) { return "urn:vosk:zorvek:preset:" + std::to_string(program); }

constexpr const char* kBinary = "zorvek_dsp.so";
constexpr const char* kUiBinary = "zorvek_ui.so";

// Ports 0 to 27 are the parameters in their order; then the events and the two outputs.
constexpr uint32_t kEventsPort = kParameterCount;
constexpr uint32_t kLeftPort = kEventsPort + 1;
constexpr uint32_t kRightPort = kEventsPort + 2;
constexpr uint32_t kPortCount = kRightPort + 1;

// A parameter's port name: its display name, or "Unused <index>" for the four
// slots without one (a port must be named).
inline std::string portName(int index) {
    const std::string name = kParameters[index].name;
    return name.empty() ? "Unused " + std::to_string(index) : name;
}

// A port symbol: the name in lower case with every other character as "_".
inline std::string portSymbol(int index) { return lv2shell::turtleSymbol(portName(index)); }

}  // namespace zorvek::lv2
