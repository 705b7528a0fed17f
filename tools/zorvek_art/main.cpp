// Draws the seventeen pictures of the guitar editor (numbers 128 to 144) at 100, 150 and
// 200 % and writes them as C++ resource tables for the plug-in: at 100 % as plain pixels,
// at the larger scales packed. With --png-dir, also each picture and previews of the
// assembled editor as PNG files (DIR for 100 %, DIR/150 and DIR/200 for the others).
// Deterministic: the same program writes the same bytes.
//
//   make_zorvek_pictures [--source FILE] [--source-150 FILE] [--source-200 FILE]
//                        [--png-dir DIR] [--version 1.0.0]
#include "fonts.h"
#include "output.h"
#include "pictures.h"
#include "preview.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: make_zorvek_pictures [--source FILE] [--source-150 FILE] [--source-200 FILE] "
                 "[--png-dir DIR] [--version TEXT]\n");
    return 2;
}

bool writePngs(const std::vector<art::Picture>& pictures, art::UiScale scale, const std::string& dir) {
    bool ok = true;
    for (const art::Picture& p : pictures)
        ok = art::writePng(p, dir + "/picture-" + std::to_string(p.number) + ".png") && ok;
    art::EditorState first = art::firstProgram();
    ok = art::writePng(art::composeEditor(pictures, first, scale), dir + "/preview-editor.png") && ok;
    art::EditorState about = first;
    about.aboutOpen = true;
    ok = art::writePng(art::composeEditor(pictures, about, scale), dir + "/preview-about.png") && ok;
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
    ok = art::writePng(art::composeEditor(pictures, active, scale), dir + "/preview-active.png") && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string sources[3];  // at 100, 150 and 200 %
    std::string pngDir;
    std::string version = "1.0.0";
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc) return usage();
        if (std::strcmp(argv[i], "--source") == 0)
            sources[0] = argv[++i];
        else if (std::strcmp(argv[i], "--source-150") == 0)
            sources[1] = argv[++i];
        else if (std::strcmp(argv[i], "--source-200") == 0)
            sources[2] = argv[++i];
        else if (std::strcmp(argv[i], "--png-dir") == 0)
            pngDir = argv[++i];
        else if (std::strcmp(argv[i], "--version") == 0)
            version = argv[++i];
        else
            return usage();
    }
    if (sources[0].empty() && sources[1].empty() && sources[2].empty() && pngDir.empty()) return usage();
    int status = 0;
    try {
        for (std::size_t k = 0; k < platform::kUiScales.size() && status == 0; ++k) {
            const art::UiScale scale = platform::kUiScales[k];
            if (sources[k].empty() && pngDir.empty()) continue;
            const std::vector<art::Picture> pictures = art::makeEditorPictures(version, scale);
            const bool written = sources[k].empty() ||
                                 (scale.isOne() ? art::writeResourceSource(pictures, sources[k])
                                                : art::writePackedResourceSource(pictures, scale, sources[k]));
            if (!written) {
                std::fprintf(stderr, "make_zorvek_pictures: cannot write %s\n", sources[k].c_str());
                status = 1;
                continue;
            }
            if (pngDir.empty()) continue;
            const std::string dir = scale.isOne() ? pngDir : pngDir + "/" + std::to_string(scale.percent());
            if (!scale.isOne()) mkdir(dir.c_str(), 0777);
            if (!writePngs(pictures, scale, dir)) {
                std::fprintf(stderr, "make_zorvek_pictures: cannot write the PNG files to %s\n", dir.c_str());
                status = 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_zorvek_pictures: %s\n", e.what());
        status = 1;
    }
    art::releaseFontLibraries();
    return status;
}
