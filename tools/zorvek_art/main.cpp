// Draws the seventeen pictures of the guitar editor (numbers 128 to 144) and writes them as
// a C++ resource table for the plug-in; with --png-dir, also each picture and previews of
// the assembled editor as PNG files. Deterministic: the same program writes the same bytes.
//
//   make_zorvek_pictures --source editor_pictures_data.cpp [--png-dir DIR] [--version 1.0.0]
#include "fonts.h"
#include "output.h"
#include "pictures.h"
#include "preview.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: make_zorvek_pictures [--source FILE] [--png-dir DIR] [--version TEXT]\n");
    return 2;
}

bool writePngs(const std::vector<art::Picture>& pictures, const std::string& dir) {
    bool ok = true;
    for (const art::Picture& p : pictures)
        ok = art::writePng(p, dir + "/picture-" + std::to_string(p.number) + ".png") && ok;
    art::EditorState first = art::firstProgram();
    ok = art::writePng(art::composeEditor(pictures, first), dir + "/preview-editor.png") && ok;
    art::EditorState about = first;
    about.aboutOpen = true;
    ok = art::writePng(art::composeEditor(pictures, about), dir + "/preview-about.png") && ok;
    // Another program, with every control in its lit or pressed frame.
    art::EditorState active = first;
    active.pressed = true;
    active.parameters[0] = 0.5f;
    active.parameters[1] = 1.0f;
    active.parameters[2] = 0.8f;
    active.parameters[12] = 1.0f;
    active.parameters[19] = 0.0f;
    active.parameters[20] = 7.0f / 15.0f;
    active.parameters[24] = 1.0f;
    active.parameters[26] = 0.0f;
    for (int i : {3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18, 21, 22, 25}) active.parameters[i] = (i % 5) * 0.25f;
    ok = art::writePng(art::composeEditor(pictures, active), dir + "/preview-active.png") && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string source;
    std::string pngDir;
    std::string version = "1.0.0";
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc) return usage();
        if (std::strcmp(argv[i], "--source") == 0)
            source = argv[++i];
        else if (std::strcmp(argv[i], "--png-dir") == 0)
            pngDir = argv[++i];
        else if (std::strcmp(argv[i], "--version") == 0)
            version = argv[++i];
        else
            return usage();
    }
    if (source.empty() && pngDir.empty()) return usage();
    int status = 0;
    try {
        const std::vector<art::Picture> pictures = art::makeEditorPictures(version);
        if (!source.empty() && !art::writeResourceSource(pictures, source)) {
            std::fprintf(stderr, "make_zorvek_pictures: cannot write %s\n", source.c_str());
            status = 1;
        } else if (!pngDir.empty() && !writePngs(pictures, pngDir)) {
            std::fprintf(stderr, "make_zorvek_pictures: cannot write the PNG files to %s\n", pngDir.c_str());
            status = 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_zorvek_pictures: %s\n", e.what());
        status = 1;
    }
    art::releaseFontLibraries();
    return status;
}
