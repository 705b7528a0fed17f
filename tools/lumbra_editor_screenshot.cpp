// Pictures of the bridge editor as a host shows it: loads the plug-in, opens
// its editor in a host window on the X display ($DISPLAY, for example a
// virtual one), gives it idle time until the logo has faded out, and writes
// what the screen shows as a PNG file. With --lit the pointer rests on the
// show button, and the brightest frame of its pulse is taken.
//   lumbra-editor-screenshot PLUGIN.so OUT.png [--lit]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "editor_host/host_window.h"
#include "editor_host/plugin_with_editor.h"
#include "editor_host/png_file.h"
#include "vst/aeffect.h"

namespace {

constexpr int kIdleStepMs = 10;  // a host's idle pace
// The logo fades out in 1.6 s; a little more lets its last frame reach the screen.
constexpr int kSettleMs = 2200;
// Longer than one pulse of the show button.
constexpr int kPulseMs = 1200;
constexpr editorhost::Point kShowButton{232, 40};

intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

intptr_t dispatch(vst::AEffect* effect, int32_t opcode, intptr_t value = 0, void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
}

// The host's idle time: effIdle as it asked for, effEditIdle for the open editor.
void giveIdleTime(vst::AEffect* effect, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += kIdleStepMs) {
        dispatch(effect, vst::effEditIdle);
        dispatch(effect, vst::effIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleStepMs));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool lit = argc == 4 && std::strcmp(argv[3], "--lit") == 0;
    if (argc < 3 || (argc == 4 && !lit) || argc > 4) {
        std::fprintf(stderr, "usage: lumbra-editor-screenshot PLUGIN.so OUT.png [--lit]\n");
        return 2;
    }
    const std::string pluginPath = argv[1], outPath = argv[2];
    vst::AEffect* effect = editorhost::loadPluginWithEditor(pluginPath, hostCallback);
    if (!effect) return 1;
    dispatch(effect, vst::effOpen);
    // The size the editor asks for (274 x 82 at 100 %, more at a larger size: VOSK_UI_SCALE),
    // before and after it opens.
    vst::ERect* rect = nullptr;
    if (!dispatch(effect, vst::effEditGetRect, 0, &rect) || !rect) {
        std::fprintf(stderr, "the editor answers no size\n");
        return 1;
    }
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    auto window = editorhost::HostWindow::open(width, height, "Lumbra");
    if (!window) {
        std::fprintf(stderr, "no X display with the XTest extension (is DISPLAY set?)\n");
        return 1;
    }
    const editorhost::Point onButton{kShowButton.x * width / 274, kShowButton.y * height / 82};
    window->movePointer(lit ? onButton : editorhost::Point{-30, -30});
    dispatch(effect, vst::effEditOpen, 0, window->editorParent());
    if (!dispatch(effect, vst::effEditGetRect, 0, &rect) || !rect || rect->right - rect->left != window->width() ||
        rect->bottom - rect->top != window->height()) {
        std::fprintf(stderr, "the editor is not the size of the strip\n");
        return 1;
    }
    giveIdleTime(effect, kSettleMs);
    std::vector<editorhost::Pixel> pixels = window->grab(0, 0, window->width(), window->height());
    if (lit) {
        const auto brightness = [&](const std::vector<editorhost::Pixel>& p) {
            return p.empty() ? 0u : p[std::size_t(kShowButton.y) * std::size_t(window->width()) + kShowButton.x] & 0xFF;
        };
        for (int waited = 0; waited < kPulseMs; waited += kIdleStepMs) {
            giveIdleTime(effect, kIdleStepMs);
            std::vector<editorhost::Pixel> next = window->grab(0, 0, window->width(), window->height());
            if (brightness(next) > brightness(pixels)) pixels = std::move(next);
        }
    }
    dispatch(effect, vst::effEditClose);
    dispatch(effect, vst::effClose);
    if (pixels.size() != std::size_t(window->width()) * std::size_t(window->height()) ||
        !editorhost::writePng(pixels, window->width(), window->height(), outPath)) {
        std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
