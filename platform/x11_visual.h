// The visual that our X11 windows and menu panels draw with, and how our
// 0x00RRGGBB pixels become that visual's pixels. Used by the X11 back-ends
// only. User-interface thread.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

#include "platform/geometry.h"

namespace platform {

struct X11Visual {
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    bool ownColormap = false;  // made for this visual: its user frees it (XFreeColormap)
};

// The screen's own visual when it is true colour of 24 or 32 bits, else a
// 24-bit true-colour one with a colormap of its own; false when the display
// has neither.
inline bool chooseX11Visual(Display* display, X11Visual& chosen) {
    const int screen = DefaultScreen(display);
    Visual* standard = DefaultVisual(display, screen);
    const int standardDepth = DefaultDepth(display, screen);
    if (standard->c_class == TrueColor && (standardDepth == 24 || standardDepth == 32)) {
        chosen = X11Visual{standard, standardDepth, DefaultColormap(display, screen), false};
        return true;
    }
    XVisualInfo info;
    if (!XMatchVisualInfo(display, screen, 24, TrueColor, &info)) return false;
    chosen = X11Visual{info.visual, 24, XCreateColormap(display, RootWindow(display, screen), info.visual, AllocNone),
                       true};
    return true;
}

// How our pixels become the visual's: a shift per channel, or none when the
// visual already is 8-8-8 in that order (nearly every server).
struct PixelLayout {
    bool direct = true;
    int redShift = 16, greenShift = 8, blueShift = 0;

    static int shiftOf(unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return shift;
    }
    explicit PixelLayout(const Visual* visual) {
        if (!visual) return;
        direct = visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
        redShift = shiftOf(visual->red_mask);
        greenShift = shiftOf(visual->green_mask);
        blueShift = shiftOf(visual->blue_mask);
    }
    std::uint32_t convert(Pixel p) const {
        if (direct) return p;
        return (((p >> 16) & 0xFF) << redShift) | (((p >> 8) & 0xFF) << greenShift) | ((p & 0xFF) << blueShift);
    }
};

}  // namespace platform
