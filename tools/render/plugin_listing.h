// What a user needs to address a plug-in from the command line: its identity,
// every parameter with its index, name and current display, every program,
// and the MIDI programs it names. Shared by `plugin_info` and `vosk-render --list`.
#pragma once

#include <cstdio>

#include "plugin_host.h"

namespace render {

void printPluginListing(PluginHost& host, std::FILE* out);

}  // namespace render
