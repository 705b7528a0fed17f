/*
 * Paints the editor's face at the asked scale and returns two versions of it: the base without
 * LEDs, rockers, latch and display text, and a finished copy with these added. The amplifier is
 * painted first, then the guitar body over it, then the hardware, strings, knobs and labels, so
 * the order of calls matters. Materials such as wood and cloth are computed pixel by pixel over
 * the whole window and then clipped to their shape. bodyEdge gives one outline to the body's path,
 * its shading and its binding.
 */
#include "face.h"

#include "lcd_font.h"
#include "parts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace art {

namespace {

constexpr int W = kEditorWidth;
constexpr int H = kEditorHeight;

// ---------------------------------------------------------------------------------------
// The guitar body

// The lower edge of the body, from the tail (left, beyond the window) to the lower horn.
double bodyEdge(double x) {
    // A Catmull-Rom spline passes through these points, whose x must rise. The segment runs from
    // points[i] to points[i + 1], with one neighbour on each side to set the slope. At x = 100 the
    // loop stops at i = 2, t is 0.5 between 60 and 140, and the edge comes out at about 305.9.
    static const std::array<std::array<double, 2>, 8> points{{
        {-80, 262}, {-10, 284}, {60, 301}, {140, 308}, {230, 302}, {310, 284}, {370, 268}, {470, 256}}};
    std::size_t i = 1;
    while (i + 2 < points.size() && x > points[i + 1][0]) ++i;
    const auto& p0 = points[i - 1];
    const auto& p1 = points[i];
    const auto& p2 = points[i + 1];
    // The last segment has no point after it, so its own end point is used a second time as the
    // neighbour.
    const auto& p3 = points[std::min(i + 2, points.size() - 1)];
    // Left of -10 and right of 470 the clamp holds the edge level, at 284 and 256, instead of
    // letting the cubic run away.
    const double t = std::clamp((x - p1[0]) / (p2[0] - p1[0]), 0.0, 1.0);
    const double t2 = t * t;
    const double t3 = t2 * t;
    return 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 +
                  (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3);
}

// The outline reaches 20 pixels beyond the window, so only the lower edge shows. That edge is
// walked from right to left in steps of 2 pixels, which closes the outline without crossing
// itself.
void bodyPath(cairo_t* cr) {
    cairo_move_to(cr, -20, -20);
    cairo_line_to(cr, W + 20, -20);
    for (double x = W + 20; x >= -20; x -= 2) cairo_line_to(cr, x, bodyEdge(x));
    cairo_close_path(cr);
}

// How far a point lies inside the body's outline; the top and sides of the outline are
// outside the window, close beyond its edges.
double depthInBody(double x, double y) {
    // Distances to the lower edge, measured straight down, and to the lines y = -18, x = -70 and x
    // = 430. They turn negative outside the body.
    const std::array<double, 4> d{bodyEdge(x) - y, y + 18.0, x + 70.0, 430.0 - x};
    // How widely the distances blend. The result is a soft minimum: near one edge it is almost
    // that edge's distance, and where two are equal and the others far it is 14 ln 2, about 9.7,
    // less than either, which rounds the burst's contours in the corners instead of creasing them.
    const double k = 14.0;
    double sum = 0.0;
    for (double v : d) sum += std::exp(-v / k);
    return -k * std::log(sum);
}

// A tobacco sunburst: honey in the middle, through amber and cherry to almost black.
Rgb burst(double depth) {
    // The stops must be listed by rising depth, since the search takes the first one deeper than
    // the point. Depths outside the list get the colour of its nearest end.
    struct Stop {
        double depth;
        Rgb colour;
    };
    static const std::array<Stop, 6> stops{{{0, rgb8(20, 6, 3)},
                                             {14, rgb8(42, 12, 5)},
                                             {38, rgb8(118, 34, 10)},
                                             {72, rgb8(196, 86, 20)},
                                             {112, rgb8(232, 150, 52)},
                                             {160, rgb8(242, 178, 78)}}};
    if (depth <= stops.front().depth) return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (depth < stops[i].depth) {
            // Eases in and out of each stop so that no band edge shows: depth 46.5 lies a quarter
            // of the way from 38 to 72, and the smooth curve turns 0.25 into about 0.16.
            const double t = (depth - stops[i - 1].depth) / (stops[i].depth - stops[i - 1].depth);
            return mix(stops[i - 1].colour, stops[i].colour, t * t * (3 - 2 * t));
        }
    return stops.back().colour;
}

// Flamed maple under the lacquer: faint grain along the body, and the curl across it,
// bands of light and shade that bend and fade as the figure of the board wanders.
Rgb maple(double x, double y) {
    // The noise shifts the phase so the grain lines wander. One line takes 4 units of phase, about
    // 9 pixels of height at 0.45 a pixel.
    const double grainPhase = y * 0.45 + 14.0 * fractalNoise(x * 0.004, y * 0.012, 4, 11);
    const double grain = 0.5 + 0.5 * std::sin(grainPhase * 2 * kPi / 4.0);
    const double streak = fractalNoise(x * 0.002, y * 0.045, 4, 13);
    const double bend = 5.0 * fractalNoise(x * 0.003, y * 0.006, 3, 14) + 1.2 * fractalNoise(x * 0.02, y * 0.03, 2, 16);
    // Counted in cycles: one band of curl every 13 pixels across, moved sideways by the bend noise
    // and a slow sine.
    const double flamePhase = x / 13.0 + bend + 0.35 * std::sin(y * 0.035 + x * 0.01);
    double flame = std::sin(flamePhase * 2 * kPi);
    // The sign is taken off before the power because std::pow gives NaN for a negative base with a
    // fractional exponent. The power of 0.7 widens the bright and dark parts: 0.5 becomes about
    // 0.62.
    flame = flame < 0 ? -std::pow(-flame, 0.7) : std::pow(flame, 0.7);
    const double flameAmount = smoothstep(0.3, 0.7, fractalNoise(x * 0.005 + 3.0, y * 0.006, 3, 15));
    // With grain and streak at 0.5 and no flame the factor is 1, which leaves the burst's colour
    // as it is. The flame moves it by at most 12 % either way, and by less where flameAmount
    // fades.
    const double k = 1.0 + 0.035 * (grain - 0.5) + 0.14 * (streak - 0.5) + 0.12 * flame * flameAmount;
    Rgb c = scale(burst(depthInBody(x, y)), k);
    // Darker grain leans towards red.
    c.g *= 1.0 - 0.04 * (1.0 - grain);
    c.b *= 1.0 - 0.06 * (1.0 - grain);
    return c;
}

void paintBody(cairo_t* cr) {
    // Made at the resolution of the target, so that the grain is computed for the real pixels and
    // not enlarged from 100 %.
    Surface wood = Surface::atScaleOf(cr, W, H);
    wood.fill(maple);
    // The shadow has to come before the body and outside its clip, as it falls on the amplifier
    // painted earlier.
    softShadow(cr, W, H, bodyPath, 0, 7, 6, 0.85);
    cairo_save(cr);
    bodyPath(cr);
    cairo_clip(cr);
    cairo_set_source_surface(cr, wood.get(), 0, 0);
    cairo_paint(cr);
    // The lacquer: a broad soft light from the top left and a long window reflection.
    cairo_pattern_t* light = cairo_pattern_create_radial(150, 40, 10, 150, 40, 330);
    addStop(light, 0.0, {1, 1, 1}, 0.16);
    addStop(light, 0.6, {1, 1, 1}, 0.03);
    addStop(light, 1.0, {1, 1, 1}, 0.0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    // A shadow with no offset and a light colour works as a blurred highlight; the body's clip is
    // still on and keeps it on the wood.
    softShadow(cr, W, H,
               [](cairo_t* m) {
                   cairo_move_to(m, 170, 52);
                   cairo_curve_to(m, 250, 47, 330, 47, 420, 54);
                   cairo_line_to(m, 420, 58);
                   cairo_curve_to(m, 330, 52, 250, 52, 170, 56);
                   cairo_close_path(m);
               },
               0, 0, 3.0, 0.22, {1.0, 0.95, 0.85});
    cairo_restore(cr);
    // Cream binding round the edge, with the dark purfling line inside it.
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Follows the lower edge at a height of inset pixels above it. After cairo_new_path the first
    // cairo_line_to only sets the starting point.
    auto edge = [](cairo_t* c, double inset) {
        cairo_new_path(c);
        for (double x = -20; x <= W + 20; x += 2) cairo_line_to(c, x, bodyEdge(x) - inset);
    };
    // The cream line covers 0.2 to 2.2 pixels inside the edge. The thin lines after it border it
    // on both sides: the outer about 0 to 0.65, the inner 2.25 to 3.15.
    edge(cr, 1.2);
    setSource(cr, rgb8(232, 214, 170));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    edge(cr, 0.3);
    setSource(cr, rgb8(110, 96, 70), 0.8);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    edge(cr, 2.7);
    setSource(cr, rgb8(12, 6, 3), 0.8);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------
// Hardware on the body

// The pickguard's outline, grown by `grow` pixels (negative: shrunk) for its layers.
// The lists' labels, on the pickguard and on the amplifier alike: the title
// above the LEDs and each entry's name right of its LED.
TextStyle listEntryStyle() {
    TextStyle entry;
    entry.size = 8.0;
    entry.colour = rgb8(236, 232, 220);
    return entry;
}

// Takes each entry's place from ledBox, as paintFace does for the LEDs, so names and lamps stay
// aligned when a list moves. Only the text is drawn here.
void paintListLabels(cairo_t* cr, const Fonts& fonts, const List& list) {
    TextStyle title;
    title.weight = Weight::bold;
    title.size = 8.0;
    title.colour = rgb8(232, 196, 120);
    const TextStyle entry = listEntryStyle();
    drawText(cr, fonts, list.title, list.ledLeft, list.top - 5, Align::left, title, W, H);
    for (int k = 0; k < list.count; ++k) {
        const Box led = ledBox(list, k);
        drawText(cr, fonts, list.entries[k], led.right + 3, led.top + 8, Align::left, entry, W, H);
    }
}

// Only the top, right and bottom edges move with grow; the left end stays at -20, beyond the
// window. With -1.4 the top goes from 63 to 64.4 and the right side from 119 to 117.6.
void pickguardOutline(cairo_t* cr, double grow) {
    const double g = grow;
    cairo_move_to(cr, -20, 63 - g);
    cairo_line_to(cr, 72, 63 - g);
    cairo_curve_to(cr, 110 + g, 63 - g, 119 + g, 66 - g, 119 + g, 82);
    cairo_line_to(cr, 119 + g, 140);
    cairo_curve_to(cr, 119 + g, 165 + g, 111 + g, 179 + g, 90, 184 + g);
    cairo_curve_to(cr, 68, 189 + g, 30, 187 + g, -20, 186 + g);
    cairo_close_path(cr);
}

void pickguardPath(cairo_t* cr) { pickguardOutline(cr, 0.0); }

void paintPickguard(cairo_t* cr, const Fonts& fonts) {
    softShadow(cr, W, H, pickguardPath, 1.0, 2.0, 2.5, 0.65);
    // Three-ply: the white middle layer shows at the bevelled edge.
    setSource(cr, rgb8(236, 232, 222));
    pickguardPath(cr);
    cairo_fill(cr);
    cairo_pattern_t* top = cairo_pattern_create_linear(0, 66, 0, 182);
    addStop(top, 0.0, rgb8(40, 38, 38));
    addStop(top, 0.25, rgb8(20, 19, 19));
    addStop(top, 1.0, rgb8(9, 9, 9));
    cairo_set_source(cr, top);
    // Filling inside the white shape leaves a rim of about 1.4 pixels of it in view.
    pickguardOutline(cr, -1.4);
    cairo_fill(cr);
    cairo_pattern_destroy(top);
    cairo_save(cr);
    pickguardOutline(cr, -1.4);
    cairo_clip(cr);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 60, 90, 190);
    addStop(gloss, 0.0, {1, 1, 1}, 0.10);
    addStop(gloss, 0.35, {1, 1, 1}, 0.03);
    addStop(gloss, 1.0, {1, 1, 1}, 0.0);
    cairo_set_source(cr, gloss);
    cairo_paint(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
    drawScrew(cr, 108, 172, 2.4, 0.5);
    drawScrew(cr, 58, 176, 2.4, 1.1);
    drawScrew(cr, 108, 131, 2.4, 0.2);

    for (const List* list : {&kPlugList, &kPickupList}) paintListLabels(cr, fonts, *list);
}

void paintBridge(cairo_t* cr) {
    const double x = 121, y = 85, w = 44, h = 96;
    softShadow(cr, W, H, [&](cairo_t* m) { roundedRect(m, x, y, w, h, 4); }, 1.5, 3.0, 2.8, 0.75);
    cairo_pattern_t* plate = cairo_pattern_create_linear(x, y, x + w * 0.3, y + h);
    addStop(plate, 0.0, rgb8(248, 248, 250));
    addStop(plate, 0.18, rgb8(150, 152, 158));
    addStop(plate, 0.42, rgb8(222, 224, 228));
    addStop(plate, 0.7, rgb8(108, 110, 116));
    addStop(plate, 1.0, rgb8(196, 198, 204));
    cairo_set_source(cr, plate);
    roundedRect(cr, x, y, w, h, 4);
    cairo_fill(cr);
    cairo_pattern_destroy(plate);
    setSource(cr, rgb8(40, 40, 44), 0.7);
    cairo_set_line_width(cr, 1.0);
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 3.5);
    cairo_stroke(cr);
    // The raised back lip that the strings come through.
    cairo_pattern_t* lip = cairo_pattern_create_linear(x + 1, 0, x + 10, 0);
    addStop(lip, 0.0, rgb8(120, 122, 128));
    addStop(lip, 0.35, rgb8(252, 252, 252));
    addStop(lip, 1.0, rgb8(90, 92, 98));
    cairo_set_source(cr, lip);
    roundedRect(cr, x + 1.5, y + 4, 8, h - 8, 2);
    cairo_fill(cr);
    cairo_pattern_destroy(lip);
    for (std::size_t i = 0; i < kStringRow.size(); ++i) {
        // The saddles take their heights from the string rows and not from the plate, so moving
        // the plate down leaves them in place; 0.5 aims at the middle of the pixel row.
        const double row = kStringRow[i] + 0.5;
        // Intonation screw from the lip to the saddle.
        setSource(cr, rgb8(60, 60, 66));
        cairo_rectangle(cr, x + 9, row - 1.5, 8, 3);
        cairo_fill(cr);
        setSource(cr, rgb8(210, 210, 215));
        cairo_rectangle(cr, x + 9, row - 1.5, 8, 1);
        cairo_fill(cr);
        // The saddle.
        softShadow(cr, W, H, [&](cairo_t* m) { roundedRect(m, x + 16, row - 4.5, 21, 9, 1.5); }, 0.6, 1.2, 1.0, 0.6);
        cairo_pattern_t* saddle = cairo_pattern_create_linear(0, row - 4.5, 0, row + 4.5);
        addStop(saddle, 0.0, rgb8(255, 255, 255));
        addStop(saddle, 0.3, rgb8(200, 202, 208));
        addStop(saddle, 0.6, rgb8(130, 132, 138));
        addStop(saddle, 1.0, rgb8(70, 72, 78));
        cairo_set_source(cr, saddle);
        roundedRect(cr, x + 16, row - 4.5, 21, 9, 1.5);
        cairo_fill(cr);
        cairo_pattern_destroy(saddle);
        setSource(cr, rgb8(30, 30, 34), 0.8);
        for (double sx : {x + 20.0, x + 33.0}) {
            // Starts each circle on its own; cairo_arc otherwise draws a line from the current
            // point to the arc.
            cairo_new_sub_path(cr);
            cairo_arc(cr, sx, row + 2.2, 1.2, 0, 2 * kPi);
        }
        cairo_fill(cr);
        // The crown where the string leaves the saddle.
        setSource(cr, rgb8(255, 255, 255), 0.8);
        cairo_rectangle(cr, x + 31, row - 4.0, 1, 8);
        cairo_fill(cr);
    }
    drawScrew(cr, x + 29, y + 4.5, 2.2, 0.3);
    drawScrew(cr, x + 29, y + h - 4.5, 2.2, 1.2);
}

void paintFretboard(cairo_t* cr) {
    const double x = 381, y = 90, h = 87;
    softShadow(cr, W, H, [&](cairo_t* m) { cairo_rectangle(m, x, y, 40, h); }, 0.5, 3.0, 2.8, 0.85);
    Surface rosewood = Surface::atScaleOf(cr, W, H);
    rosewood.fill([](double px_, double py_) {
        const double g = fractalNoise(px_ * 0.05, py_ * 0.5, 3, 21);
        const double v = 0.55 + 0.6 * g;
        return Rgb{0.24 * v, 0.13 * v, 0.07 * v};
    });
    cairo_save(cr);
    cairo_rectangle(cr, x, y, 40, h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, rosewood.get(), 0, 0);
    cairo_paint(cr);
    // Binding along both edges of the board.
    setSource(cr, rgb8(232, 214, 170));
    cairo_rectangle(cr, x, y, 40, 1.5);
    cairo_rectangle(cr, x, y + h - 1.5, 40, 1.5);
    cairo_fill(cr);
    // The last fret, and a pearl dot beyond it.
    setSource(cr, rgb8(90, 86, 80));
    // The fret is three columns wide: this dark base, then a bright left column and a grey middle
    // one, which leaves the base showing as the shaded right side.
    cairo_rectangle(cr, x + 7, y, 3, h);
    cairo_fill(cr);
    setSource(cr, rgb8(236, 234, 228));
    cairo_rectangle(cr, x + 7, y, 1, h);
    cairo_fill(cr);
    setSource(cr, rgb8(160, 156, 150));
    cairo_rectangle(cr, x + 8, y, 1, h);
    cairo_fill(cr);
    cairo_pattern_t* pearl = cairo_pattern_create_radial(x + 12.5, y + h / 2 - 1, 0.3, x + 13, y + h / 2, 3.2);
    addStop(pearl, 0.0, rgb8(255, 255, 255));
    addStop(pearl, 0.6, rgb8(214, 220, 226));
    addStop(pearl, 1.0, rgb8(160, 170, 180));
    cairo_set_source(cr, pearl);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + 13.5, y + h / 2, 2.6, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(pearl);
    cairo_restore(cr);
    setSource(cr, rgb8(0, 0, 0), 0.5);
    cairo_rectangle(cr, x, y, 1, h);
    cairo_fill(cr);
}

void paintJackPlate(cairo_t* cr) {
    const double cx = 56, cy = 238;
    auto plate = [&](cairo_t* c) {
        // The ellipse is a unit circle stretched to radii of 20 and 12. cairo keeps the path when
        // the state is restored, so the stretch shapes the plate but not the later gradient or
        // strokes.
        cairo_save(c);
        cairo_translate(c, cx, cy);
        cairo_scale(c, 20, 12);
        cairo_new_sub_path(c);
        cairo_arc(c, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(c);
    };
    softShadow(cr, W, H, plate, 1.0, 2.0, 2.0, 0.7);
    cairo_pattern_t* chrome = cairo_pattern_create_linear(cx - 20, cy - 12, cx + 14, cy + 14);
    addStop(chrome, 0.0, rgb8(250, 250, 252));
    addStop(chrome, 0.3, rgb8(140, 142, 148));
    addStop(chrome, 0.55, rgb8(226, 228, 232));
    addStop(chrome, 1.0, rgb8(80, 82, 88));
    cairo_set_source(cr, chrome);
    plate(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(chrome);
    // The output socket.
    setSource(cr, rgb8(20, 20, 22));
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, 6.0, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_t* ring = cairo_pattern_create_linear(cx, cy - 5, cx, cy + 5);
    addStop(ring, 0.0, rgb8(90, 90, 96));
    addStop(ring, 1.0, rgb8(230, 230, 236));
    cairo_set_source(cr, ring);
    cairo_set_line_width(cr, 1.4);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, 4.6, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_pattern_destroy(ring);
    setSource(cr, rgb8(0, 0, 0));
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, 2.4, 0, 2 * kPi);
    cairo_fill(cr);
    drawScrew(cr, cx - 15, cy, 1.8, 0.4);
    drawScrew(cr, cx + 15, cy, 1.8, 1.0);
}

// Cream labels with a dark edge, legible on every shade of the burst.
TextStyle bodyLabel() {
    TextStyle s;
    s.size = 8.0;
    s.colour = rgb8(246, 234, 206);
    s.shadowAlpha = 0.75;
    s.haloAlpha = 0.55;
    s.shadowColour = rgb8(20, 6, 2);
    return s;
}

// Where a caption goes: align decides whether x is its left end, middle or right end, and baseline
// is the y its letters stand on.
struct Label {
    const char* text;
    double x;
    double baseline;
    Align align;
};

void paintGuitarLabels(cairo_t* cr, const Fonts& fonts) {
    // Beside or under each knob, wherever the neighbours leave room.
    static const std::array<Label, 11> labels{{
        {"Formant", 145.5, 291, Align::centre},
        {"Slap level", 187, 263, Align::centre},
        {"Fret level", 225, 242, Align::centre},
        {"Harmonic", 272, 239, Align::centre},
        {"Damp", 329.5, 252, Align::centre},
        {"Vel VScale", 311, 197, Align::left},
        {"Vel DScale", 394, 229, Align::right},
        {"Aid", 210, 45, Align::centre},
        {"Timing", 327, 45, Align::centre},
        {"Latch", 370, 45, Align::centre},
        {"Pickup pos", 268.5, 71, Align::centre},
    }};
    const TextStyle style = bodyLabel();
    for (const Label& l : labels) drawText(cr, fonts, l.text, l.x, l.baseline, l.align, style, W, H);
    // Arrows either side of "Pickup pos": the pickup slides along the strings.
    cairo_save(cr);
    // The arrows need the width of the text, so the font of the labels is set for measuring; the
    // save and restore keep it from leaking into later drawing.
    fonts.use(cr, style.weight, style.size);
    // Half the caption plus a gap of 6. A caption 40 wide gives 26, so the arrows start at 242.5
    // and 294.5. The centre of 268.5 repeats the one in the label table, and the two must change
    // together.
    const double half = std::round(fonts.width(cr, "Pickup pos") / 2) + 6;
    cairo_restore(cr);
    for (int side = -1; side <= 1; side += 2) {
        const double inner = 268.5 + side * half;
        const double outer = side < 0 ? 178 : 359;
        auto arrow = [&](cairo_t* c) {
            cairo_rectangle(c, std::min(inner, outer), 67, std::fabs(outer - inner), 1);
            // side is -1 on the left and 1 on the right, so subtracting side * 5 puts the back of
            // the head towards the caption and the tip away from it.
            cairo_move_to(c, outer, 67.5);
            cairo_line_to(c, outer - side * 5.0, 64.5);
            cairo_line_to(c, outer - side * 5.0, 70.5);
            cairo_close_path(c);
        };
        softShadow(cr, W, H, arrow, 0, 0.5, 1.6, 0.55, rgb8(20, 6, 2));
        setSource(cr, rgb8(20, 6, 2), 0.75);
        cairo_save(cr);
        cairo_translate(cr, 0, 1);
        arrow(cr);
        cairo_fill(cr);
        cairo_restore(cr);
        setSource(cr, style.colour);
        arrow(cr);
        cairo_fill(cr);
    }
}

void paintLogo(cairo_t* cr, const Fonts& fonts) {
    const std::string name = "Zorvek";
    const double size = 27.0;
    const double slant = 0.2;
    const double x = 9, baseline = 29;
    auto outline = [&](cairo_t* c) {
        fonts.use(c, Weight::bold, size, slant);
        cairo_move_to(c, x, baseline);
        cairo_text_path(c, name.c_str());
    };
    softShadow(cr, W, H, outline, 1.5, 2.5, 2.2, 0.9);
    cairo_save(cr);
    outline(cr);
    cairo_pattern_t* chrome = cairo_pattern_create_linear(0, baseline - 20, 0, baseline + 1);
    addStop(chrome, 0.0, rgb8(255, 255, 255));
    addStop(chrome, 0.42, rgb8(196, 200, 210));
    // The drop from light to dark falls between y = 17.8 and 19.5 and gives the letters the look
    // of a reflected horizon.
    addStop(chrome, 0.5, rgb8(70, 64, 60));
    addStop(chrome, 0.62, rgb8(150, 130, 110));
    addStop(chrome, 1.0, rgb8(250, 236, 210));
    cairo_set_source(cr, chrome);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(chrome);
    setSource(cr, rgb8(30, 16, 8), 0.9);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------
// The amplifier

double tolexAt(double x, double y) {
    const double grain = fractalNoise(x * 0.45, y * 0.45, 3, 31);
    const double pebble = valueNoise(x * 1.3, y * 1.3, 32);
    return 0.075 + 0.05 * (grain - 0.5) + 0.03 * (pebble - 0.5);
}

void paintAmp(cairo_t* cr, const Fonts& fonts) {
    // The wall behind.
    cairo_pattern_t* wall = cairo_pattern_create_linear(0, 230, 0, 300);
    addStop(wall, 0.0, rgb8(34, 30, 28));
    addStop(wall, 1.0, rgb8(16, 14, 13));
    cairo_set_source(cr, wall);
    cairo_rectangle(cr, 0, 0, W, 300);
    cairo_fill(cr);
    cairo_pattern_destroy(wall);

    Surface tolex = Surface::atScaleOf(cr, W, H);
    tolex.fill([](double x, double y) {
        // The edges are given in falling order so that the term grows upwards: the covering is up
        // to 40 % lighter at the top edge and plain from y = 330 down.
        const double v = tolexAt(x, y) * (1.0 + 0.4 * smoothstep(330, 296, y));
        return Rgb{v, v * 0.97, v * 0.95};
    });
    auto box = [](cairo_t* c) { roundedRect(c, 0, 294, W, 260, 12); };
    cairo_save(cr);
    box(cr);
    cairo_clip(cr);
    cairo_set_source_surface(cr, tolex.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // The top edge of the cabinet catches the light.
    setSource(cr, rgb8(120, 116, 110), 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, 12, 294.5);
    cairo_line_to(cr, W - 12, 294.5);
    cairo_stroke(cr);
    // Chrome corners.
    for (int side = 0; side < 2; ++side) {
        cairo_save(cr);
        // The right corner is the left one mirrored: x becomes W - x, and the gradient and the
        // screw turn with it because they are set up under the same transform.
        if (side == 1) {
            cairo_translate(cr, W, 0);
            cairo_scale(cr, -1, 1);
        }
        // An L-shaped cap over the corner, its inner edge curved.
        auto corner = [](cairo_t* c) {
            cairo_move_to(c, 0, 316);
            cairo_line_to(c, 0, 301);
            cairo_arc(c, 7, 301, 7, kPi, 1.5 * kPi);
            cairo_line_to(c, 22, 294);
            cairo_line_to(c, 22, 302);
            cairo_curve_to(c, 14, 302, 8, 308, 8, 316);
            cairo_close_path(c);
        };
        softShadow(cr, W, H, corner, 0.8, 1.5, 1.5, 0.8);
        cairo_pattern_t* chrome = cairo_pattern_create_linear(0, 294, 18, 314);
        addStop(chrome, 0.0, rgb8(252, 252, 252));
        addStop(chrome, 0.4, rgb8(130, 132, 138));
        addStop(chrome, 0.7, rgb8(214, 216, 222));
        addStop(chrome, 1.0, rgb8(80, 82, 88));
        cairo_set_source(cr, chrome);
        corner(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(chrome);
        drawScrew(cr, 4.5, 298.5, 1.6, 0.6);
        cairo_restore(cr);
    }

    // The control panel: black anodised, brushed, in a thin gold frame.
    const double px0 = 8, py0 = 318, pw = 380, ph = 82;
    softShadow(cr, W, H, [&](cairo_t* m) { roundedRect(m, px0, py0, pw, ph, 3); }, 0, 1.5, 2.0, 0.8);
    Surface brushed = Surface::atScaleOf(cr, W, H);
    brushed.fill([](double x, double y) {
        const double v = 0.085 + 0.035 * (fractalNoise(x * 0.02, y * 1.7, 3, 41) - 0.5) +
                         0.02 * smoothstep(400, 318, y);
        return Rgb{v, v, v * 1.05};
    });
    cairo_save(cr);
    roundedRect(cr, px0, py0, pw, ph, 3);
    cairo_clip(cr);
    cairo_set_source_surface(cr, brushed.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, py0, 0, py0 + ph);
    addStop(gold, 0.0, rgb8(246, 222, 160));
    addStop(gold, 0.5, rgb8(170, 130, 60));
    addStop(gold, 1.0, rgb8(224, 190, 120));
    cairo_set_source(cr, gold);
    cairo_set_line_width(cr, 1.0);
    roundedRect(cr, px0 + 2.5, py0 + 2.5, pw - 5, ph - 5, 2);
    cairo_stroke(cr);
    cairo_pattern_destroy(gold);

    const TextStyle entry = listEntryStyle();
    for (const List* list : {&kAmpList, &kCabList}) paintListLabels(cr, fonts, *list);
    for (const Knob& k : kKnobs)
        if (k.kind == KnobKind::amp && k.box.top < 480)
            drawText(cr, fonts, k.label, knobCentreX(k), 390, Align::centre, entry, W, H);

    // The grille: a woven cloth behind a cream piping.
    const double gx = 8, gy = 404, gw = 380, gh = 67;
    Surface cloth = Surface::atScaleOf(cr, W, H);
    const UiScale scale = cloth.scale();
    cloth.fill([scale](double x, double y) {
        // Whole pixels of the 100 % picture. Their sum picks the thread: (8, 4) gives 12,
        // remainder 0, on top; (10, 5) gives 15, remainder 3, underneath.
        const int ix = static_cast<int>(x);
        const int iy = static_cast<int>(y);
        // An oxblood twill: threads over two and under two, stepping one pixel each row,
        // with the odd lighter thread and the light falling off towards the bottom.
        const bool over = ((ix + iy) & 3) < 2;
        // Above 100 % the diagonals are smooth: how much of this smaller pixel the thread
        // on top covers, along the diagonal, instead of 100 % pixels enlarged.
        double v = over ? 1.0 : 0.62;
        // At 100 % each pixel is wholly one thread, and its shade comes from the lattice by row
        // for the thread on top and by column for the one below, so a thread keeps its shade along
        // its length.
        if (scale.isOne()) {
            v *= 0.85 + 0.3 * latticeValue(over ? iy : ix, 7, 51);
        } else {
            // Along x + y a pixel of side s spans 2s, so half of that is s, or 1 / factor.
            const double half = 1.0 / scale.factor();
            // The weave repeats every 4 along the diagonal. The thread on top holds 0.5 to 2.5,
            // since the centres of 100 % pixels whose ix + iy is 0 or 1 lie at 1 and 2.
            const double d = std::fmod(x + y, 4.0);
            auto inside = [](double a, double b) {  // length of [a, b] within [0.5, 2.5] and its repeats
                double sum = 0.0;
                // Sums the repeats starting at -3.5, 0.5 and 4.5, because a span near the end of
                // the period reaches into the next one.
                for (double start = -3.5; start < 8.0; start += 4.0)
                    sum += std::max(0.0, std::min(b, start + 2.0) - std::max(a, start));
                return sum;
            };
            // At factor 2 and d = 2.5 the span is 2 to 3, of which 2 to 2.5 is covered: cover is
            // 0.5, and the base brightness 0.62 + 0.19 = 0.81.
            const double cover = inside(d - half, d + half) / (2.0 * half);
            v = (0.62 + 0.38 * cover) *
                (0.85 + 0.3 * (cover * latticeValue(iy, 7, 51) + (1.0 - cover) * latticeValue(ix, 7, 51)));
        }
        v *= 0.9 + 0.2 * fractalNoise(x * 0.04, y * 0.04, 2, 52);
        v *= 1.0 - 0.25 * ((y - 404) / 67.0);
        return Rgb{0.42 * v, 0.13 * v, 0.10 * v};
    });
    cairo_save(cr);
    roundedRect(cr, gx, gy, gw, gh, 4);
    cairo_clip(cr);
    cairo_set_source_surface(cr, cloth.get(), 0, 0);
    cairo_paint(cr);
    // The cloth sits behind the baffle: shaded towards the top and sides.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, gy, 0, gy + gh);
    addStop(shade, 0.0, rgb8(0, 0, 0), 0.55);
    addStop(shade, 0.25, rgb8(0, 0, 0), 0.0);
    addStop(shade, 1.0, rgb8(0, 0, 0), 0.25);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
    setSource(cr, rgb8(0, 0, 0), 0.5);
    cairo_set_line_width(cr, 1.0);
    roundedRect(cr, gx + 2.5, gy + 3.0, gw - 5, gh - 5, 3);
    cairo_stroke(cr);
    setSource(cr, rgb8(228, 214, 178));
    cairo_set_line_width(cr, 1.6);
    roundedRect(cr, gx + 1, gy + 1, gw - 2, gh - 2, 3.5);
    cairo_stroke(cr);

    // The maker's badge on the cloth.
    const std::string badge = "Vosk";
    auto badgePath = [&](cairo_t* c) {
        fonts.use(c, Weight::bold, 27.0, 0.22);
        const double w = fonts.width(c, badge);
        cairo_move_to(c, std::round(W / 2.0 - w / 2.0), 448);
        cairo_text_path(c, badge.c_str());
    };
    softShadow(cr, W, H, badgePath, 1.5, 3.0, 2.5, 0.95);
    cairo_save(cr);
    badgePath(cr);
    cairo_pattern_t* chrome = cairo_pattern_create_linear(0, 428, 0, 449);
    addStop(chrome, 0.0, rgb8(255, 255, 255));
    addStop(chrome, 0.45, rgb8(180, 184, 194));
    addStop(chrome, 0.52, rgb8(60, 60, 66));
    addStop(chrome, 0.7, rgb8(150, 152, 160));
    addStop(chrome, 1.0, rgb8(240, 240, 244));
    cairo_set_source(cr, chrome);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(chrome);
    setSource(cr, rgb8(10, 10, 12), 0.9);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);

    // The effects strip: brushed aluminium, screwed to the cabinet.
    const double fx0 = 8, fy0 = 475, fw = 380, fh = 52;
    softShadow(cr, W, H, [&](cairo_t* m) { roundedRect(m, fx0, fy0, fw, fh, 3); }, 0, 1.5, 2.0, 0.85);
    Surface alu = Surface::atScaleOf(cr, W, H);
    alu.fill([](double x, double y) {
        const double v = 0.70 + 0.07 * (fractalNoise(x * 0.015, y * 1.9, 3, 61) - 0.5) - 0.10 * ((y - 475) / 52.0);
        return Rgb{v, v, v * 1.02};
    });
    cairo_save(cr);
    roundedRect(cr, fx0, fy0, fw, fh, 3);
    cairo_clip(cr);
    cairo_set_source_surface(cr, alu.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    setSource(cr, {1, 1, 1}, 0.7);
    // No line width is set for these two edge lines, so they take the one in force on the context;
    // a change to an earlier stroke can alter them.
    cairo_move_to(cr, fx0 + 3, fy0 + 0.5);
    cairo_line_to(cr, fx0 + fw - 3, fy0 + 0.5);
    cairo_stroke(cr);
    setSource(cr, rgb8(40, 40, 44), 0.8);
    cairo_move_to(cr, fx0 + 3, fy0 + fh - 0.5);
    cairo_line_to(cr, fx0 + fw - 3, fy0 + fh - 0.5);
    cairo_stroke(cr);
    for (double sx : {fx0 + 6.5, fx0 + fw - 6.5})
        for (double sy : {fy0 + 6.5, fy0 + fh - 6.5}) drawScrew(cr, sx, sy, 2.4, 0.4 + sx * 0.01 + sy * 0.02);

    TextStyle engraved;
    engraved.size = 8.0;
    engraved.colour = rgb8(34, 34, 36);
    engraved.shadowAlpha = 0.6;
    engraved.shadowColour = rgb8(250, 250, 250);
    TextStyle fxTitle = engraved;
    fxTitle.weight = Weight::bold;
    fxTitle.size = 13.0;
    drawText(cr, fonts, "FX", 98, 508, Align::right, fxTitle, W, H);
    for (const Knob& k : kKnobs)
        if (k.box.top > 480) drawText(cr, fonts, k.label, knobCentreX(k), 485, Align::centre, engraved, W, H);
}

}  // namespace

// A sample near the top of the body. The top line, 38 pixels away, is by far the nearest, so the
// depth is just under 38 and the colour practically that of the cherry stop at 38.
Rgb bodyColour() { return burst(depthInBody(300, 20)); }

Face paintFace(const Fonts& fonts, const Picture& font, UiScale scale) {
    Surface base = Surface::atScale(W, H, scale);
    {
        Context cr(base);
        paintAmp(cr, fonts);
        for (const Knob& k : kKnobs)
            if (k.kind == KnobKind::amp) drawKnobFace(cr, k, W, H);
        drawLcdWindow(cr, kFxDisplay, W, H);
        // The body goes over the amplifier and its knobs, so that its shadow falls on them.
        paintBody(cr);
        paintJackPlate(cr);
        paintPickguard(cr, fonts);
        paintFretboard(cr);
        paintBridge(cr);
        // After the bridge and fretboard, over which the strings pass, and before the guitar's
        // knobs, which are painted on top.
        drawStrings(cr, 126, W, true);
        paintLogo(cr, fonts);
        drawLcdWindow(cr, kAidDisplay, W, H);
        for (const Knob& k : kKnobs)
            if (k.kind == KnobKind::guitar) drawKnobFace(cr, k, W, H);
        paintGuitarLabels(cr, fonts);
    }
    // The parts below go on the copy alone, which leaves the base free of them.
    Surface finished = base.copy();
    {
        Context cr(finished);
        const std::array<std::pair<const List*, const LedColour*>, 4> lists{
            {{&kPlugList, &kGreenLed}, {&kPickupList, &kOrangeLed}, {&kAmpList, &kRedLed}, {&kCabList, &kVioletLed}}};
        for (const auto& [list, colour] : lists)
            for (int k = 0; k < list->count; ++k) {
                const Box b = ledBox(*list, k);
                drawLed(cr, snapped(scale, b.left), snapped(scale, b.top), *colour, false);
            }
        drawRocker(cr, kAidPrevious, 0, W, H);
        drawRocker(cr, kFxPrevious, 0, W, H);
        drawLatch(cr, kLatch, false, W, H);
    }
    // Writes to the surface itself, so it waits until the context above has gone.
    drawLcdText(finished, font, kAidDisplay, "");
    drawLcdText(finished, font, kFxDisplay, "");
    return {std::move(base), std::move(finished)};
}

}  // namespace art
