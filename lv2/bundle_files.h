// The generators of the plug-ins' LV2 descriptions: the manifest's entries
// and the writing of the bundle's files. Build time only.
#pragma once

#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>

#include "turtle.h"

namespace lv2shell {

// The manifest's entries of a plug-in and its X11 user interface, both
// described further in `described` (the bundle's plug-in file).
inline void writeManifestEntries(std::ostream& out, const char* pluginUri, const char* binary, const char* uiUri,
                                 const char* uiBinary, const char* described) {
    out << turtleUri(pluginUri) << "\n    a lv2:Plugin ;\n    lv2:binary <" << binary << "> ;\n    rdfs:seeAlso <"
        << described << "> .\n\n";
    out << turtleUri(uiUri) << "\n    a ui:X11UI ;\n    ui:binary <" << uiBinary << "> ;\n    rdfs:seeAlso <"
        << described << "> .\n";
}

// One file of the bundle and what writes it.
struct BundleFile {
    const char* name;
    void (*write)(std::ostream&);
};

// The main of a generator: `<tool> <bundle folder>` writes the files into the
// folder, one after the other; 0 when all are written, 1 when one could not
// be (said on the error output), 2 for a wrong call.
inline int writeBundle(int argc, char** argv, const char* tool, std::initializer_list<BundleFile> files) {
    if (argc != 2) {
        std::cerr << "usage: " << tool << " <bundle folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    for (const BundleFile& file : files) {
        const std::string path = folder + "/" + file.name;
        std::ofstream out(path);
        file.write(out);
        out.close();
        if (!out) {
            std::cerr << tool << ": cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace lv2shell
