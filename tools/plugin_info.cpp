// Prints what a host's scan sees of a VST 2 plug-in: its identity and pins,
// every parameter with its index, name and current display, and every program.
//   plugin_info <plugin.so>
#include <cstdio>
#include <string>

#include "render/plugin_host.h"
#include "render/plugin_listing.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plugin_info <plugin.so>\n");
        return 2;
    }
    render::PluginHost host;
    std::string error;
    if (!host.load(argv[1], error)) {
        std::fprintf(stderr, "plugin_info: %s\n", error.c_str());
        return 1;
    }
    render::printPluginListing(host, stdout);
    return 0;
}
