// Draws the bridge editor's pictures at 100, 150 and 200 % and writes the source
// that embeds them.
//   make_lumbra_pictures --source FILE.cpp [--png-dir DIR]
// With --png-dir each glyph strip is also written as a PNG, together with
// previews of the assembled strip (at 100 % in DIR, the others in DIR/150 and DIR/200).

#include "lumbra/resources/pictures.h"
#include "tools/lumbra_art/bitmap_file.h"
#include "tools/lumbra_art/fonts.h"
#include "tools/lumbra_art/preview.h"
#include "tools/lumbra_art/resource_source.h"
#include "tools/lumbra_art/strip_art.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

using lumbra_art::Surface;

int usage() {
    std::fprintf(stderr, "usage: make_lumbra_pictures --source FILE.cpp [--png-dir DIR]\n");
    return 2;
}

std::string lowerName(const char* name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The previews: the editor at rest, the button half way through its pulse,
// the button lit with the wheel held, and the logo as the editor opens; one
// by one at their size, and stacked at twice the size for a closer look.
void writePreviews(const std::string& dir, const lumbra_art::EditorPictures& pictures) {
    struct Named {
        const char* file;
        lumbra_art::EditorState state;
    };
    const Named states[] = {
        {"preview.png", {0, 0, -8, false}},
        {"preview-pulse.png", {128, 0, -8, false}},
        {"preview-lit.png", {256, 0, 12, true}},
        {"preview-opening.png", {0, 256, -8, false}},
    };
    const int width = pictures.background.width(), height = pictures.background.height();
    constexpr int kZoom = 2, kGap = 4;
    const int count = static_cast<int>(sizeof states / sizeof states[0]);
    Surface sheet(width * kZoom, count * (height * kZoom + kGap) - kGap);
    cairo_t* cr = sheet.draw();
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    for (int i = 0; i < count; ++i) {
        const Surface editor = lumbra_art::composeEditor(pictures, states[i].state);
        editor.writePng(dir + "/" + states[i].file);
        if (i == 0) editor.zoomed(4).writePng(dir + "/preview-zoom.png");
        sheet.paste(editor.zoomed(kZoom), 0, i * (height * kZoom + kGap));
    }
    sheet.writePng(dir + "/preview-sheet.png");
    pictures.digits.zoomed(8).writePng(dir + "/digits11il-zoom.png");
    pictures.button.zoomed(4).writePng(dir + "/btnil-zoom.png");
    pictures.logo.zoomed(6).writePng(dir + "/logoil-zoom.png");
}

}  // namespace

int main(int argc, char** argv) {
    std::string sourcePath, pngDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--source") == 0 && i + 1 < argc) {
            sourcePath = argv[++i];
        } else if (std::strcmp(argv[i], "--png-dir") == 0 && i + 1 < argc) {
            pngDir = argv[++i];
        } else {
            return usage();
        }
    }
    if (sourcePath.empty() && pngDir.empty()) return usage();

    try {
        {
            const lumbra_art::Fonts fonts;
            std::vector<lumbra_art::ScaledBitmaps> tables;
            for (const platform::UiScale scale : platform::kUiScales) {
                const Surface digits = lumbra_art::drawDigitGlyphs(fonts, scale);
                const Surface background = lumbra_art::drawBackground(fonts, scale);
                const Surface button = lumbra_art::drawButtonGlyphs(background);
                const Surface logo = lumbra_art::drawLogoGlyphs(background);
                // PNG files at 100 % in the folder itself, the others in its folders 150 and 200.
                const std::string dir =
                    pngDir.empty() || scale.isOne() ? pngDir : pngDir + "/" + std::to_string(scale.percent());
                if (!dir.empty()) mkdir(dir.c_str(), 0777);

                const Surface* strips[] = {&digits, &button, &background, &logo};
                lumbra_art::ScaledBitmaps table{scale, {}};
                for (int i = 0; i < 4; ++i) {
                    const lumbra::ImageListPicture list = lumbra::atScale(lumbra::kImageListPictures[i], scale);
                    table.bitmaps.push_back({list, lumbra_art::bitmapFile24(*strips[i])});
                    if (!dir.empty()) strips[i]->writePng(dir + "/" + lowerName(list.name) + ".png");
                }
                tables.push_back(std::move(table));
                if (!dir.empty()) writePreviews(dir, {background, button, logo, digits});
            }
            if (!sourcePath.empty()) lumbra_art::writeResourceSource(sourcePath, tables);
        }
        // Hand back the libraries' caches, so leak checkers see only our own memory.
        cairo_debug_reset_static_data();
        FcFini();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_lumbra_pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
