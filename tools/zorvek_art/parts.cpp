/*
 * Draws the editor's LEDs, switches, knobs, display windows, strings and screws with cairo, as if
 * lit from above or the upper left. The functions paint back to front, typically shadow, body,
 * shading and then reflection, so the order of the steps decides what stays visible. drawKnobFace
 * picks one of two knob styles, and drawStrings hands over to drawScaledStrings when the scale is
 * not 100 %. Apart from constant colours the only shared state is the caller's context: clips,
 * transformations and the antialias mode are put back by save and restore, but the source colour
 * and line width may be left changed.
 */
#include "parts.h"

#include <algorithm>
#include <cmath>

namespace art {

// Each LED has a pale colour, a saturated one and a nearly black one. drawLed builds the lit lens
// and its halo from the first two and the unlit lens from the dark one alone.
const LedColour kGreenLed{{0.55, 1.00, 0.45}, {0.20, 0.85, 0.15}, {0.06, 0.17, 0.06}};
const LedColour kOrangeLed{{1.00, 0.78, 0.35}, {1.00, 0.50, 0.05}, {0.20, 0.10, 0.03}};
const LedColour kRedLed{{1.00, 0.45, 0.38}, {0.95, 0.08, 0.05}, {0.20, 0.04, 0.03}};
const LedColour kVioletLed{{0.88, 0.62, 1.00}, {0.62, 0.22, 1.00}, {0.13, 0.06, 0.20}};

const Rgb kLcdGlass = rgb8(22, 13, 6);
const Rgb kLcdUnlit = rgb8(33, 20, 9);
const Rgb kLcdLit = rgb8(255, 190, 72);
const Rgb kLcdGlow = rgb8(92, 55, 20);

namespace {

const Rgb kWhite{1, 1, 1};

// The new sub-path keeps cairo from joining the arc's start to a point left over from earlier
// drawing with a straight line.
void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

// A point at a knob angle (radians, counter-clockwise from three o'clock, y up).
double px(double cx, double a, double r) { return cx + std::cos(a) * r; }
// Cairo's y axis points down, so the sine is subtracted: at a = pi / 2 the point lies at cy - r,
// above the centre.
double py(double cy, double a, double r) { return cy - std::sin(a) * r; }

}  // namespace

// Everything is clipped to the LED's square, since cairo_paint fills the whole clip and would
// otherwise cover the panel. The lens centre is fixed at 5 units from the top left and does not
// follow kLedSize.
void drawLed(cairo_t* cr, double x, double y, const LedColour& colour, bool lit) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, kLedSize, kLedSize);
    cairo_clip(cr);
    // The bezel is a square hole in the panel: dark, lit from above.
    setSource(cr, rgb8(6, 6, 7));
    cairo_paint(cr);
    cairo_pattern_t* rim = cairo_pattern_create_linear(x, y, x, y + kLedSize);
    addStop(rim, 0.0, rgb8(0, 0, 0));
    addStop(rim, 0.8, rgb8(14, 14, 16));
    addStop(rim, 1.0, rgb8(70, 70, 74));
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1.0);
    // The inset of half a unit puts the one-unit stroke wholly inside the square, so the clip does
    // not cut it in half.
    roundedRect(cr, x + 0.5, y + 0.5, kLedSize - 1, kLedSize - 1, 1.5);
    cairo_stroke(cr);
    // The context holds its own reference to a pattern that is its source, so destroying it here
    // gives up only ours. The other patterns in these functions are released in the same way;
    // leaving one out would leak it.
    cairo_pattern_destroy(rim);

    const double cx = x + 5.0;
    const double cy = y + 5.0;
    if (lit) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 1.0, cx, cy, 6.5);
        addStop(glow, 0.0, colour.glow, 0.95);
        addStop(glow, 1.0, colour.glow, 0.0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    }
    // The gradient's inner circle is shifted up and left to make the lens look domed. Its outer
    // radius of 3.5 is a little more than the 3.4 that is filled, so the last stop falls just
    // outside the edge.
    cairo_pattern_t* lens = cairo_pattern_create_radial(cx - 0.6, cy - 0.8, 0.2, cx, cy, 3.5);
    if (lit) {
        addStop(lens, 0.0, mix(colour.lit, kWhite, 0.75));
        addStop(lens, 0.45, colour.lit);
        addStop(lens, 1.0, mix(colour.glow, colour.lit, 0.3));
    } else {
        addStop(lens, 0.0, scale(colour.dark, 2.2));
        addStop(lens, 0.7, colour.dark);
        addStop(lens, 1.0, scale(colour.dark, 0.45));
    }
    cairo_set_source(cr, lens);
    circle(cr, cx, cy, 3.4);
    cairo_fill(cr);
    cairo_pattern_destroy(lens);
    // A small reflection on the dome.
    setSource(cr, kWhite, lit ? 0.55 : 0.35);
    circle(cr, cx - 1.1, cy - 1.3, 0.85);
    cairo_fill(cr);
    cairo_restore(cr);
}

// `upper` is the box of the upper half only; the whole switch is twice as high. `pressed` is 1 for
// the upper half and 2 for the lower, and any other value, such as 0, leaves both up.
void drawRocker(cairo_t* cr, const Box& upper, int pressed, int canvasWidth, int canvasHeight) {
    const double x = upper.left;
    const double y = upper.top;
    const double w = upper.width();
    const double h = upper.height() * 2.0;
    softShadow(cr, canvasWidth, canvasHeight,
               [&](cairo_t* m) { roundedRect(m, x, y, w, h, 3.0); }, 0.8, 1.6, 1.6, 0.7);
    setSource(cr, rgb8(18, 18, 20));
    roundedRect(cr, x, y, w, h, 3.0);
    cairo_fill(cr);
    for (int half = 0; half < 2; ++half) {
        const double top = y + half * upper.height();
        const bool down = pressed == half + 1;
        // Each half is a face tilted towards the light (upper) or away from it (lower).
        const double light = (half == 0 ? 1.0 : 0.86) * (down ? 0.78 : 1.0);
        // The upper face has light 1.0 and the lower 0.86; pressing multiplies this by 0.78,
        // giving 0.78 and about 0.67.
        cairo_pattern_t* face = cairo_pattern_create_linear(0, top, 0, top + upper.height());
        addStop(face, 0.0, scale(rgb8(214, 214, 210), light));
        addStop(face, 0.5, scale(rgb8(176, 176, 172), light));
        addStop(face, 1.0, scale(rgb8(138, 138, 136), light));
        cairo_set_source(cr, face);
        // The upper face ends half a unit above the middle and the lower starts half a unit below
        // it. That leaves the one-unit gap which the groove fills at the end, and a one-unit dark
        // border at the outer edges.
        if (half == 0)
            roundedRect(cr, x + 1, top + 1, w - 2, upper.height() - 1.5, 2.2);
        else
            roundedRect(cr, x + 1, top + 0.5, w - 2, upper.height() - 1.5, 2.2);
        cairo_fill(cr);
        cairo_pattern_destroy(face);
        // A lit top edge, or a shadow inside the pressed half.
        cairo_set_line_width(cr, 1.0);
        setSource(cr, down ? rgb8(40, 40, 40) : kWhite, down ? 0.45 : 0.55);
        cairo_move_to(cr, x + 2.5, top + (half == 0 ? 1.5 : 1.0));
        cairo_line_to(cr, x + w - 2.5, top + (half == 0 ? 1.5 : 1.0));
        cairo_stroke(cr);
        // The arrow: up on the upper half, down on the lower.
        const double ax = x + w / 2.0;
        const double ay = top + upper.height() / 2.0 + (half == 0 ? 0.5 : -0.5) + (down ? 0.5 : 0.0);
        const double dir = half == 0 ? -1.0 : 1.0;
        // The arrow is a function of the context so that softShadow can trace the same shape for
        // the glow. With dir = -1 the base lies at ay + 2 and the tip at ay - 2, which points up
        // on the screen.
        auto arrow = [&](cairo_t* c) {
            cairo_move_to(c, ax - 3.5, ay - dir * 2.0);
            cairo_line_to(c, ax + 3.5, ay - dir * 2.0);
            cairo_line_to(c, ax, ay + dir * 2.0);
            cairo_close_path(c);
        };
        if (down) {
            cairo_save(cr);
            // The clip keeps the glow of the pressed arrow from spilling onto the other half.
            roundedRect(cr, x + 1, top + 0.5, w - 2, upper.height() - 1.0, 2.0);
            cairo_clip(cr);
            softShadow(cr, canvasWidth, canvasHeight, arrow, 0, 0, 1.4, 0.9, rgb8(255, 120, 20));
            cairo_restore(cr);
            // The colour must be set after the restore, which brings back the source that was
            // current at the save.
            setSource(cr, rgb8(255, 214, 120));
        } else {
            // A pale copy one unit lower, mostly covered by the dark arrow drawn next, makes the
            // arrow look engraved.
            setSource(cr, kWhite, 0.6);
            cairo_save(cr);
            cairo_translate(cr, 0, 1.0);
            arrow(cr);
            cairo_fill(cr);
            cairo_restore(cr);
            setSource(cr, rgb8(40, 40, 42));
        }
        arrow(cr);
        cairo_fill(cr);
    }
    // The groove between the halves.
    setSource(cr, rgb8(30, 30, 32));
    cairo_rectangle(cr, x + 1, y + upper.height() - 0.5, w - 2, 1.0);
    cairo_fill(cr);
}

// The rings are nested by radius: nut 11, bezel 8.3, lip 7.9 and lens 6.4. When on, the glow is
// painted before the lens, so it shows at full strength only in the ring between 6.4 and 8.
void drawLatch(cairo_t* cr, const Box& box, bool on, int canvasWidth, int canvasHeight) {
    const double cx = box.left + box.width() / 2.0;
    const double cy = box.top + box.height() / 2.0;
    softShadow(cr, canvasWidth, canvasHeight, [&](cairo_t* m) { circle(m, cx, cy, 11.0); }, 1.0, 2.0, 2.0, 0.7);
    // A chrome nut around a black bezel.
    cairo_pattern_t* nut = cairo_pattern_create_linear(cx - 11, cy - 11, cx + 11, cy + 11);
    addStop(nut, 0.0, rgb8(250, 250, 250));
    addStop(nut, 0.35, rgb8(150, 152, 158));
    addStop(nut, 0.55, rgb8(230, 232, 236));
    addStop(nut, 0.8, rgb8(90, 92, 98));
    addStop(nut, 1.0, rgb8(190, 192, 196));
    cairo_set_source(cr, nut);
    circle(cr, cx, cy, 11.0);
    cairo_fill(cr);
    cairo_pattern_destroy(nut);
    setSource(cr, rgb8(10, 10, 12));
    circle(cr, cx, cy, 8.3);
    cairo_fill(cr);
    cairo_pattern_t* lip = cairo_pattern_create_linear(cx, cy - 8, cx, cy + 8);
    addStop(lip, 0.0, rgb8(0, 0, 0));
    addStop(lip, 1.0, rgb8(110, 110, 116));
    cairo_set_source(cr, lip);
    cairo_set_line_width(cr, 0.8);
    circle(cr, cx, cy, 7.9);
    cairo_stroke(cr);
    cairo_pattern_destroy(lip);
    if (on) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 2.0, cx, cy, 8.3);
        addStop(glow, 0.0, rgb8(255, 90, 30), 0.9);
        addStop(glow, 1.0, rgb8(200, 30, 10), 0.35);
        cairo_set_source(cr, glow);
        circle(cr, cx, cy, 8.0);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    cairo_pattern_t* lens = cairo_pattern_create_radial(cx - 1.5, cy - 2.0, 0.5, cx, cy, 6.4);
    if (on) {
        addStop(lens, 0.0, rgb8(255, 246, 200));
        addStop(lens, 0.35, rgb8(255, 150, 60));
        addStop(lens, 1.0, rgb8(215, 45, 15));
    } else {
        addStop(lens, 0.0, rgb8(130, 40, 30));
        addStop(lens, 0.5, rgb8(78, 16, 10));
        addStop(lens, 1.0, rgb8(34, 6, 4));
    }
    cairo_set_source(cr, lens);
    circle(cr, cx, cy, 6.4);
    cairo_fill(cr);
    cairo_pattern_destroy(lens);
    setSource(cr, kWhite, on ? 0.7 : 0.45);
    cairo_save(cr);
    cairo_translate(cr, cx - 2.2, cy - 2.8);
    cairo_scale(cr, 2.2, 1.3);
    circle(cr, 0, 0, 1.0);
    // The path was fixed in device coordinates when it was built, so it stays an ellipse, 2.2 by
    // 1.3 in half-axes, after the scaling is undone.
    cairo_restore(cr);
    cairo_fill(cr);
}

namespace {

// Two shadows are laid over each other: a wide one for the knob's height and a tight one where it
// meets the panel.
void knobShadow(cairo_t* cr, double cx, double cy, double r, int w, int h) {
    softShadow(cr, w, h, [&](cairo_t* m) { circle(m, cx, cy, r); }, 1.5, 2.6, 2.4, 0.75);
    softShadow(cr, w, h, [&](cairo_t* m) { circle(m, cx, cy, r + 0.5); }, 0.3, 0.6, 0.8, 0.5);
}

// Knurls: short radial ridges around the rim.
void knurl(cairo_t* cr, double cx, double cy, double r0, double r1, int count, Rgb light, Rgb dark) {
    cairo_set_line_width(cr, 0.9);
    for (int i = 0; i < count; ++i) {
        const double a = 2 * kPi * i / count;
        // Ridges on the lit (upper left) side catch more light.
        const double lit = 0.5 + 0.5 * std::cos(a - 2.3);
        setSource(cr, mix(dark, light, lit), 0.9);
        cairo_move_to(cr, px(cx, a, r0), py(cy, a, r0));
        cairo_line_to(cr, px(cx, a, r1), py(cy, a, r1));
        cairo_stroke(cr);
    }
}

// All radii follow from `orbit`: with an orbit of 12 the top is 15.5, the skirt 17 and the crown
// 8.4. No position mark is drawn here, so the face suits any value.
void guitarKnob(cairo_t* cr, double cx, double cy, double orbit, int w, int h) {
    const double top = orbit + 3.5;
    const double skirt = orbit + 5.0;
    knobShadow(cr, cx, cy, skirt, w, h);
    // The skirt: black, knurled, with a lit rim.
    setSource(cr, rgb8(12, 11, 10));
    circle(cr, cx, cy, skirt);
    cairo_fill(cr);
    // The number of ridges grows with the radius, which keeps their spacing at nearly 3 units: a
    // skirt of 17 gets 37.
    knurl(cr, cx, cy, top, skirt - 0.2, static_cast<int>(skirt * 2.2), rgb8(120, 116, 110), rgb8(20, 19, 18));
    // The top: glossy black, lit from the upper left.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - top * 0.35, cy - top * 0.45, top * 0.1, cx, cy, top * 1.05);
    addStop(g, 0.0, rgb8(96, 92, 88));
    addStop(g, 0.35, rgb8(44, 42, 40));
    addStop(g, 0.8, rgb8(16, 15, 14));
    addStop(g, 1.0, rgb8(8, 8, 8));
    cairo_set_source(cr, g);
    circle(cr, cx, cy, top);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The rim of the top: a thin bevel, bright above, dark below.
    cairo_pattern_t* bevel = cairo_pattern_create_linear(cx, cy - top, cx, cy + top);
    addStop(bevel, 0.0, rgb8(170, 166, 160), 0.9);
    addStop(bevel, 0.5, rgb8(60, 58, 56), 0.5);
    addStop(bevel, 1.0, rgb8(0, 0, 0), 0.9);
    cairo_set_source(cr, bevel);
    cairo_set_line_width(cr, 1.0);
    circle(cr, cx, cy, top - 0.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
    // The crown of the top hat: a raised disc with a bevelled edge inside the dot's circle.
    const double crown = orbit - 3.6;
    // Small knobs, with an orbit of about 6.1 or less, have no room for a crown and keep a plain
    // top.
    if (crown > 2.5) {
        cairo_pattern_t* edge = cairo_pattern_create_linear(cx - crown, cy - crown, cx + crown, cy + crown);
        addStop(edge, 0.0, rgb8(150, 146, 140));
        addStop(edge, 0.5, rgb8(40, 38, 36));
        addStop(edge, 1.0, rgb8(0, 0, 0));
        cairo_set_source(cr, edge);
        circle(cr, cx, cy, crown + 0.8);
        cairo_fill(cr);
        cairo_pattern_destroy(edge);
        cairo_pattern_t* disc = cairo_pattern_create_radial(cx - crown * 0.3, cy - crown * 0.4, crown * 0.1, cx, cy, crown);
        addStop(disc, 0.0, rgb8(74, 71, 68));
        addStop(disc, 1.0, rgb8(22, 21, 20));
        cairo_set_source(cr, disc);
        circle(cr, cx, cy, crown);
        cairo_fill(cr);
        cairo_pattern_destroy(disc);
    }
    // A window reflection on the gloss.
    cairo_save(cr);
    circle(cr, cx, cy, top - 1.0);
    cairo_clip(cr);
    cairo_pattern_t* shine = cairo_pattern_create_linear(cx - top, cy - top, cx, cy);
    addStop(shine, 0.0, kWhite, 0.32);
    addStop(shine, 0.55, kWhite, 0.05);
    addStop(shine, 1.0, kWhite, 0.0);
    // Cairo ties a pattern to the coordinates in force when it becomes the source, so it must be
    // set before the translate and scale below; set later, the gradient would be stretched with
    // the ellipse.
    cairo_set_source(cr, shine);
    cairo_translate(cr, cx - top * 0.18, cy - top * 0.3);
    cairo_scale(cr, top * 0.78, top * 0.52);
    circle(cr, 0, 0, 1.0);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(shine);
}

void ampKnob(cairo_t* cr, double cx, double cy, double orbit, int w, int h, bool onDarkPanel) {
    const double top = orbit + 3.0;
    const double skirt = orbit + 5.0;
    // Scale marks around the knob, 0 to 10, on the panel.
    const Rgb mark = onDarkPanel ? rgb8(225, 220, 205) : rgb8(40, 40, 42);
    cairo_set_line_width(cr, 1.0);
    for (int i = 0; i <= 10; ++i) {
        // The scale runs clockwise over 270 degrees: mark 0 at 225 degrees (lower left), mark 5 at
        // 90 (top) and mark 10 at -45 (lower right). The first, middle and last marks are longer
        // and stronger.
        const double a = 3.926991 - 4.712389 * i / 10.0;
        const bool major = i == 0 || i == 5 || i == 10;
        setSource(cr, mark, major ? 0.95 : 0.65);
        const double r0 = skirt + 1.2;
        const double r1 = skirt + (major ? 3.6 : 2.6);
        cairo_move_to(cr, px(cx, a, r0), py(cy, a, r0));
        cairo_line_to(cr, px(cx, a, r1), py(cy, a, r1));
        cairo_stroke(cr);
    }
    knobShadow(cr, cx, cy, skirt, w, h);
    setSource(cr, rgb8(14, 14, 15));
    circle(cr, cx, cy, skirt);
    cairo_fill(cr);
    knurl(cr, cx, cy, top + 0.3, skirt - 0.2, static_cast<int>(skirt * 2.4), rgb8(150, 150, 155), rgb8(20, 20, 22));
    // The top: spun aluminium, its reflections turning with the angle around the centre.
    const int size = static_cast<int>(std::ceil(top * 2 + 4));
    Surface spun = Surface::atScaleOf(cr, size, size);
    const double ox = cx - size / 2.0;
    const double oy = cy - size / 2.0;
    spun.fill([&](double x, double y) {
        const double dx = x + ox - cx;
        const double dy = y + oy - cy;
        const double a = std::atan2(-dy, dx);
        const double r = std::sqrt(dx * dx + dy * dy);
        // The first cosine gives two broad bright lobes opposite each other, at about 49 and 229
        // degrees, and the second a weaker fourfold variation. The noise depends on the radius
        // alone and so forms fine concentric rings; the last factor darkens the metal by 12 %
        // towards the rim.
        double v = 0.66 + 0.16 * std::cos(2.0 * (a - 0.85)) + 0.05 * std::cos(4.0 * a + 0.6);
        v += 0.035 * (valueNoise(r * 2.6, 0.5, 77) - 0.5);
        v *= 1.0 - 0.12 * (r / top);
        return Rgb{v * 0.98, v * 0.99, v * 1.02};
    });
    cairo_save(cr);
    cairo_set_source_surface(cr, spun.get(), ox, oy);
    circle(cr, cx, cy, top);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_t* bevel = cairo_pattern_create_linear(cx - top, cy - top, cx + top, cy + top);
    addStop(bevel, 0.0, kWhite, 0.85);
    addStop(bevel, 0.5, rgb8(128, 128, 128), 0.3);
    addStop(bevel, 1.0, rgb8(0, 0, 0), 0.8);
    cairo_set_source(cr, bevel);
    cairo_set_line_width(cr, 1.0);
    circle(cr, cx, cy, top - 0.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
    // The centre of the spinning.
    setSource(cr, rgb8(0, 0, 0), 0.18);
    circle(cr, cx, cy, 1.2);
    cairo_fill(cr);
}

}  // namespace

// Amp knobs whose box starts above row 480 get the light scale marks for a dark panel; from 480 on
// they get dark marks.
void drawKnobFace(cairo_t* cr, const Knob& knob, int canvasWidth, int canvasHeight) {
    const KnobGeometry g = knobGeometry(knob, scaleOf(cr));
    if (knob.kind == KnobKind::guitar)
        guitarKnob(cr, g.centreX, g.centreY, g.orbit, canvasWidth, canvasHeight);
    else
        ampKnob(cr, g.centreX, g.centreY, g.orbit, canvasWidth, canvasHeight, knob.box.top < 480);
}

// The glass reaches 5 units beyond the display's box on every side and the bezel 3 more, so a box
// 100 wide gets glass of 110 and a bezel of 116.
void drawLcdWindow(cairo_t* cr, const Display& display, int canvasWidth, int canvasHeight) {
    const Box& b = display.box;
    const double x = b.left - 5;
    const double y = b.top - 5;
    const double w = b.width() + 10;
    const double h = b.height() + 10;
    // The bezel: a black moulding standing off the panel.
    softShadow(cr, canvasWidth, canvasHeight, [&](cairo_t* m) { roundedRect(m, x - 3, y - 3, w + 6, h + 6, 4); },
               1.0, 2.0, 2.2, 0.75);
    cairo_pattern_t* bezel = cairo_pattern_create_linear(0, y - 3, 0, y + h + 3);
    addStop(bezel, 0.0, rgb8(70, 70, 74));
    addStop(bezel, 0.12, rgb8(30, 30, 33));
    addStop(bezel, 1.0, rgb8(8, 8, 9));
    cairo_set_source(cr, bezel);
    roundedRect(cr, x - 3, y - 3, w + 6, h + 6, 4);
    cairo_fill(cr);
    cairo_pattern_destroy(bezel);
    // The glass: flat where the characters go, with an inner shadow at its edges.
    setSource(cr, kLcdGlass);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.0);
    setSource(cr, rgb8(0, 0, 0), 0.75);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
    setSource(cr, rgb8(0, 0, 0), 0.35);
    cairo_rectangle(cr, x + 1.5, y + 1.5, w - 3, h - 3);
    cairo_stroke(cr);
    // A faint reflection across the top of the glass, kept clear of the character rows.
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, y + 2, 0, b.top);
    addStop(sheen, 0.0, rgb8(255, 220, 170), 0.10);
    addStop(sheen, 1.0, rgb8(255, 220, 170), 0.0);
    cairo_set_source(cr, sheen);
    cairo_rectangle(cr, x + 2, y + 2, w - 4, b.top - (y + 2));
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    cairo_restore(cr);
    // A bright lip where the bezel meets the glass, below.
    setSource(cr, rgb8(110, 110, 116), 0.8);
    cairo_move_to(cr, x, y + h + 0.5);
    cairo_line_to(cr, x + w, y + h + 0.5);
    cairo_stroke(cr);
}

namespace {

// Above 100 % the strings get their own pixels: each row of a wire shaded by where it
// crosses the round wire, the windings of the wound strings a smooth ripple, slightly
// slanted, instead of enlarged 100 % pixels.
void drawScaledStrings(cairo_t* cr, UiScale s, int x0, int x1, bool shadows) {
    // Loops count target pixels; dividing by the factor turns them back into the context's units,
    // so each rectangle covers one target pixel.
    const double k = s.factor();
    auto pixel = [&](int x, int y, Rgb c, double alpha) {
        setSource(cr, c, alpha);
        cairo_rectangle(cr, x / k, y / k, 1 / k, 1 / k);
        cairo_fill(cr);
    };
    for (std::size_t i = 0; i < kStringRow.size(); ++i) {
        const int t = kStringThickness[i];
        // A string three rows thick is centred on its row; thinner ones start at it.
        const int top = kStringRow[i] - (t == 3 ? 1 : 0);
        const bool wound = static_cast<int>(i) < kWoundStrings;
        const int first = s(top), last = s(top + t);
        for (int x = s(x0); x < s(x1); ++x) {
            if (shadows) {
                pixel(x, s(top + t + 1), {0, 0, 0}, 0.42);
                for (int y = s(top + t + 1) + 1; y < s(top + t + 3); ++y) pixel(x, y, {0, 0, 0}, 0.3);
            }
            for (int y = first; y < last; ++y) {
                const double u = (y + 0.5 - first) / (last - first);  // 0 on top of the wire, 1 below
                // The curves continue the 100 % shades: for a three-row wire, the row centres u =
                // 1/6, 1/2 and 5/6 give about 0.93, 0.74 and 0.48, and a one-row wire has 0.80 at
                // its middle.
                double v = t == 1 ? 0.9 - 0.2 * u : 0.9987 - 0.36 * u - 0.315 * u * u;
                // The ripple runs between 0.8 and 1.0 and repeats every 2 units, like the
                // alternating columns at 100 %; the term in u slants it.
                if (wound) v *= 0.9 + 0.1 * std::cos(kPi * ((x + 0.5) / k + 0.6 * u));
                pixel(x, y, wound ? Rgb{v * 0.98, v * 0.94, v * 0.86} : Rgb{v, v, v * 1.02}, 1.0);
            }
        }
    }
}

}  // namespace

void drawStrings(cairo_t* cr, int x0, int x1, bool shadows) {
    const UiScale s = scaleOf(cr);
    cairo_save(cr);
    // Without antialiasing, neighbouring one-pixel rectangles meet without blended seams. The mode
    // belongs to the saved state, so the early return below needs its own restore.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (!s.isOne()) {
        drawScaledStrings(cr, s, x0, x1, shadows);
        cairo_restore(cr);
        return;
    }
    for (std::size_t i = 0; i < kStringRow.size(); ++i) {
        const int t = kStringThickness[i];
        const int top = kStringRow[i] - (t == 3 ? 1 : 0);
        const bool wound = static_cast<int>(i) < kWoundStrings;
        if (shadows) {
            // The string's shadow falls a little below it on the lacquer.
            setSource(cr, rgb8(0, 0, 0), 0.42);
            // One row stays free between wire and shadow: a three-row string on row 100 covers 99
            // to 101 and its shadow falls on 103 and 104.
            cairo_rectangle(cr, x0 + 2, top + t + 1, x1 - x0 - 2, 1);
            cairo_fill(cr);
            setSource(cr, rgb8(0, 0, 0), 0.18);
            cairo_rectangle(cr, x0 + 2, top + t + 2, x1 - x0 - 2, 1);
            cairo_fill(cr);
        }
        for (int x = x0; x < x1; ++x) {
            for (int r = 0; r < t; ++r) {
                // Rows of a round wire: bright on top, dark underneath.
                double v = t == 1 ? 0.80 : (r == 0 ? 0.93 : (r == t - 1 ? 0.48 : 0.74));
                // The windings follow x itself, not the distance from x0, so adjoining stretches
                // drawn in separate calls keep their pattern in step.
                if (wound) v *= (x % 2 == 0) ? 1.0 : 0.80;
                const Rgb c = wound ? Rgb{v * 0.98, v * 0.94, v * 0.86} : Rgb{v, v, v * 1.02};
                setSource(cr, c);
                cairo_rectangle(cr, x, top + r, 1, 1);
                cairo_fill(cr);
            }
        }
    }
    cairo_restore(cr);
}

// `angle` is in radians and turns the cross slot; y is not flipped here, so it grows clockwise on
// the screen.
void drawScrew(cairo_t* cr, double cx, double cy, double r, double angle) {
    setSource(cr, rgb8(0, 0, 0), 0.5);
    circle(cr, cx + 0.4, cy + 0.7, r + 0.4);
    cairo_fill(cr);
    cairo_pattern_t* head = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.5, 0.2, cx, cy, r);
    addStop(head, 0.0, rgb8(255, 255, 255));
    addStop(head, 0.6, rgb8(170, 172, 178));
    addStop(head, 1.0, rgb8(90, 92, 98));
    cairo_set_source(cr, head);
    circle(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(head);
    setSource(cr, rgb8(40, 40, 44), 0.9);
    // The minimum width keeps the slot visible on small screws: a radius of 1.5 would give 0.48
    // and gets 0.6.
    cairo_set_line_width(cr, std::max(0.6, r * 0.32));
    for (int k = 0; k < 2; ++k) {
        const double a = angle + k * kPi / 2;
        cairo_move_to(cr, cx - std::cos(a) * r * 0.7, cy - std::sin(a) * r * 0.7);
        cairo_line_to(cr, cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7);
    }
    // Both bars are stroked as one path, so the translucent colour is not laid on twice where they
    // cross.
    cairo_stroke(cr);
}

}  // namespace art
