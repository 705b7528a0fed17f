// Pieces of the artwork that appear both in the editor face and in the control pictures
// cut to fit over it, so a control's frames and the face around it come from the same drawing.
#pragma once

#include "layout.h"
#include "raster.h"

#include <cairo.h>

namespace art {

constexpr double kPi = 3.14159265358979323846;

// A round indicator in a square black bezel, filling a 10 x 10 cell at (x, y).
struct LedColour {
    Rgb lit;    // the lit lens
    Rgb glow;   // the light around it inside the bezel
    Rgb dark;   // the unlit lens
};
extern const LedColour kGreenLed, kOrangeLed, kRedLed, kVioletLed;
void drawLed(cairo_t* cr, double x, double y, const LedColour& colour, bool lit);

// A grey rocker made of two step buttons, `box` being its upper half; `pressed` is
// 0 for none, 1 for the upper (previous) and 2 for the lower (next) half.
void drawRocker(cairo_t* cr, const Box& upper, int pressed, int canvasWidth, int canvasHeight);

// The round "Latch" button with its bezel, lit or not.
void drawLatch(cairo_t* cr, const Box& box, bool on, int canvasWidth, int canvasHeight);

// The face of a knob without its dot (the dot is a separate picture that the control moves).
void drawKnobFace(cairo_t* cr, const Knob& knob, int canvasWidth, int canvasHeight);

// Colours of the liquid-crystal displays, shared by the font cells and the display windows.
extern const Rgb kLcdGlass, kLcdUnlit, kLcdLit, kLcdGlow;
// A display window with its bezel around the text cells of `display`.
void drawLcdWindow(cairo_t* cr, const Display& display, int canvasWidth, int canvasHeight);

// The six strings from x0 to x1; with `shadows`, their shadows on the wood below them too.
// Drawn with whole-pixel rows and no antialiasing so the keyed strings picture matches exactly.
void drawStrings(cairo_t* cr, int x0, int x1, bool shadows);

// A chrome cross-head screw.
void drawScrew(cairo_t* cr, double cx, double cy, double r, double angle);

}  // namespace art
