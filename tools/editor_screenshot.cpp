// Takes a picture of a plug-in's editor as a host shows it: loads the
// plug-in, opens its editor in a window of the size the editor asks for on
// the X display ($DISPLAY, for example a virtual one), gives it idle time,
// optionally clicks on it, and writes what the screen shows as a PNG file.
// With --menu, the click at X,Y opens a popup menu: the picture is taken
// while it is open (editor and menu together) and the menu is left with Escape.
//   zorvek-editor-screenshot PLUGIN.so OUT.png [--program N] [--click X,Y]... [--menu X,Y]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "editor_host/host_window.h"
#include "editor_host/plugin_with_editor.h"
#include "editor_host/png_file.h"
#include "vst/aeffect.h"

namespace {

constexpr int kSettleMs = 400;     // idle time given to the editor after opening and after each click
constexpr int kIdleStepMs = 10;    // a host's idle pace
constexpr float kSampleRate = 44100.0f;
constexpr int kBlockSize = 512;

// Idle calls the menu has been on the screen before its picture is taken (it is drawn by then).
constexpr int kMenuShownCalls = 3;

// The picture of an open menu, taken between the host's idle calls, which move the menu on.
struct MenuShot {
    editorhost::HostWindow* window = nullptr;
    int shownCalls = 0;
    bool taken = false;
    std::vector<editorhost::Pixel> pixels;
    platform::Rect area;
};

void takeMenuShot(MenuShot& shot) {
    const std::vector<platform::Rect> popups = shot.window->popupAreas();
    if (popups.empty() || ++shot.shownCalls < kMenuShownCalls) return;  // not shown (and drawn) yet
    const editorhost::Point at = shot.window->origin();
    shot.area = {at.x, at.y, at.x + shot.window->width(), at.y + shot.window->height()};
    for (const platform::Rect& popup : popups) shot.area = platform::unite(shot.area, popup);
    shot.pixels = shot.window->grabScreen(shot.area.left, shot.area.top, shot.area.width(), shot.area.height());
    shot.taken = true;
    shot.window->key("Escape", true);
    shot.window->key("Escape", false);
}

intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    switch (opcode) {
        case vst::audioMasterVersion: return 2400;
        case vst::audioMasterIdle:
            return 1;
        case vst::audioMasterAutomate:
        case vst::audioMasterBeginEdit:
        case vst::audioMasterEndEdit:
        case vst::audioMasterUpdateDisplay:
        case vst::audioMasterWantMidi: return 1;
        default: return 0;
    }
}

intptr_t dispatch(vst::AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                  float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void giveIdleTime(vst::AEffect* effect, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += kIdleStepMs) {
        dispatch(effect, vst::effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleStepMs));
    }
}

int usage() {
    std::fprintf(stderr,
                 "usage: zorvek-editor-screenshot PLUGIN.so OUT.png [--program N] [--click X,Y]... [--menu X,Y]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string pluginPath = argv[1], outPath = argv[2];
    int program = -1;
    std::vector<editorhost::Point> clicks;
    bool menu = false;
    editorhost::Point menuAt;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            program = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--click") == 0 && i + 1 < argc) {
            editorhost::Point p;
            if (std::sscanf(argv[++i], "%d,%d", &p.x, &p.y) != 2) return usage();
            clicks.push_back(p);
        } else if (std::strcmp(argv[i], "--menu") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d,%d", &menuAt.x, &menuAt.y) != 2) return usage();
            menu = true;
        } else {
            return usage();
        }
    }

    vst::AEffect* effect = editorhost::loadPluginWithEditor(pluginPath, hostCallback);
    if (!effect) return 1;
    dispatch(effect, vst::effOpen);
    dispatch(effect, vst::effSetSampleRate, 0, 0, nullptr, kSampleRate);
    dispatch(effect, vst::effSetBlockSize, 0, kBlockSize);
    dispatch(effect, vst::effMainsChanged, 0, 1);
    if (program >= 0) dispatch(effect, vst::effSetProgram, 0, program);

    vst::ERect* rect = nullptr;
    if (!dispatch(effect, vst::effEditGetRect, 0, 0, &rect) || !rect) {
        std::fprintf(stderr, "the editor gives no size\n");
        return 1;
    }
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    auto window = editorhost::HostWindow::open(width, height, "Zorvek");
    if (!window) {
        std::fprintf(stderr, "no X display with the XTest extension (is DISPLAY set?)\n");
        return 1;
    }
    dispatch(effect, vst::effEditOpen, 0, 0, window->editorParent());
    giveIdleTime(effect, kSettleMs);
    for (const editorhost::Point& p : clicks) {
        window->click(p);
        giveIdleTime(effect, kSettleMs);
    }
    std::vector<editorhost::Pixel> pixels = window->grab(0, 0, width, height);
    int shotWidth = width, shotHeight = height;
    if (menu) {
        MenuShot menuShot;
        menuShot.window = window.get();
        window->click(menuAt);
        for (int waited = 0; waited < kSettleMs; waited += kIdleStepMs) {
            dispatch(effect, vst::effEditIdle);
            if (!menuShot.taken) takeMenuShot(menuShot);
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdleStepMs));
        }
        if (!menuShot.taken) {
            std::fprintf(stderr, "no menu opened at %d,%d\n", menuAt.x, menuAt.y);
            return 1;
        }
        pixels = menuShot.pixels;
        shotWidth = menuShot.area.width();
        shotHeight = menuShot.area.height();
    }
    dispatch(effect, vst::effEditClose);
    dispatch(effect, vst::effClose);
    if (pixels.size() != std::size_t(shotWidth) * std::size_t(shotHeight) ||
        !editorhost::writePng(pixels, shotWidth, shotHeight, outPath)) {
        std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
