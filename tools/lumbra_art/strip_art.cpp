#include "tools/lumbra_art/strip_art.h"

#include "lumbra/components/color_shade.h"
#include "lumbra/resources/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lumbra_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Our own generator, so that the metal grain is the same on every machine.
class Grain {
public:
    explicit Grain(std::uint64_t seed) : state_(seed) {}
    double uniform() {  // -0.5 .. 0.5
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) / 9007199254740992.0 - 0.5;
    }

private:
    std::uint64_t state_;
};

std::uint32_t opaque(double r, double g, double b) {
    auto channel = [](double v) {
        return static_cast<std::uint32_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
    };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

Rgb rgbOf(const int (&c)[3]) { return rgb8(c[0], c[1], c[2]); }

// A glyph keeps its outermost pixels as the background it was cut from, so
// whatever lights it up ends before the edge and no seam shows on the strip.
// In the strip's own pixels.
void clipInside(cairo_t* cr, UiScale scale, int left, int width, int height) {
    const double k = scale.factor();
    cairo_rectangle(cr, (left + 1) / k, 1 / k, (width - 2) / k, (height - 2) / k);
    cairo_clip(cr);
}

// The glyphs of an image list that sits on the strip at `box` (at 100 %): each
// starts from the background under its scaled box (so it shows without a seam)
// and is drawn by drawGlyph(cr, left edge of the glyph, glyph width, glyph
// number), clipped to the glyph; the edge and width in drawing coordinates.
template <typename DrawGlyph>
Surface glyphsOver(const Surface& background, const platform::Rect& box, const lumbra::ImageListPicture& list100,
                   DrawGlyph drawGlyph) {
    const UiScale scale = background.scale();
    const lumbra::ImageListPicture list = lumbra::atScale(list100, scale);
    const platform::Rect under = scale(box);
    Surface strip(list.stripWidth(), list.glyphHeight, scale);
    const Surface cut = background.crop(under.left, under.top, under.width(), under.height());
    const double k = scale.factor();
    for (int glyph = 0; glyph < list.glyphCount; ++glyph) {
        const int left = glyph * list.glyphWidth;
        strip.paste(cut, left, 0);
        cairo_t* cr = strip.draw();
        clipInside(cr, scale, left, list.glyphWidth, list.glyphHeight);
        drawGlyph(cr, scale.isOne() ? left : left / k, scale.isOne() ? list.glyphWidth : list.glyphWidth / k, glyph);
        cairo_destroy(cr);
    }
    return strip;
}

// One row of noise smeared along the brushing direction.
std::vector<double> brushedRow(Grain& grain, int width, int radius) {
    std::vector<double> row(static_cast<std::size_t>(width + 4 * radius));
    for (double& v : row) v = grain.uniform();
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<double> smeared(row.size(), 0.0);
        double sum = 0;
        const int window = 2 * radius + 1;
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
            sum += row[static_cast<std::size_t>(i)];
            if (i >= window) sum -= row[static_cast<std::size_t>(i - window)];
            smeared[static_cast<std::size_t>(i)] = sum / window;
        }
        row.swap(smeared);
    }
    return std::vector<double>(row.begin() + 3 * radius, row.begin() + 3 * radius + width);
}

// In the surface's own pixels: at a larger scale the streaks are as long on the
// strip and the grain finer, as brushed metal looks closer up.
void fillBrushedMetal(Surface& surface, int height100, std::uint64_t seed) {
    Grain grain(seed);
    const UiScale scale = surface.scale();
    const int width = surface.width();
    const int height = surface.height();
    const int smear = scale(14), fineSmear = scale(2);
    // Two smearing passes over 29 samples leave about a seventh of the spread; longer
    // windows at larger scales leave less, by the root of their length.
    const double streakGain = scale.isOne() ? 7.0 * 7.5 : 7.0 * 7.5 * std::sqrt((2.0 * smear + 1) / 29.0);
    const double fineGain = scale.isOne() ? 6.0 : 6.0 * std::sqrt((2.0 * fineSmear + 1) / 5.0);
    for (int y = 0; y < height; ++y) {
        const double rowLevel = grain.uniform() * 3.2;
        const std::vector<double> streaks = brushedRow(grain, width, smear);
        const std::vector<double> fine = brushedRow(grain, width, fineSmear);
        // Where the pixel lies on the strip at 100 %.
        auto at100 = [scale](int v) { return scale.isOne() ? v : (v + 0.5) / scale.factor() - 0.5; };
        for (int x = 0; x < width; ++x) {
            const double down = at100(y) / (height100 - 1);
            // Light from above and a broad sheen across the plate, as brushed
            // metal shows it along the grain.
            const double light = 7.0 * (0.5 - down) +
                                 8.0 * std::exp(-std::pow((at100(x) - 70.0) / 60.0, 2)) +
                                 4.0 * std::exp(-std::pow((at100(x) - 200.0) / 45.0, 2));
            const double v = 50.0 + rowLevel + streaks[static_cast<std::size_t>(x)] * streakGain +
                             fine[static_cast<std::size_t>(x)] * fineGain + grain.uniform() * 1.6 + light;
            surface.setPixel(x, y, opaque(v * 0.96, v * 1.0, v * 1.07));
        }
    }
}

void hairline(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb colour, double alpha) {
    setColour(cr, colour, alpha);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{1, 1, 1};

// A pressed-in rectangle edge: shadow on the upper and left sides, a catch
// of light on the lower and right ones. x, y, w, h bound the opening.
void recessEdge(cairo_t* cr, double x, double y, double w, double h, double shadow, double light) {
    const double l = x + 0.5, t = y + 0.5, r = x + w - 0.5, b = y + h - 0.5;
    hairline(cr, l, t, r, t, kBlack, shadow);
    hairline(cr, l, t + 1, l, b, kBlack, shadow);
    hairline(cr, l + 1, b, r, b, kWhite, light);
    hairline(cr, r, t + 1, r, b - 1, kWhite, light);
}

void drawBevel(cairo_t* cr, int width, int height) {
    const double r = width - 0.5, b = height - 0.5;
    // The outer edge, then a lit upper-left and a shaded lower-right lip.
    cairo_set_line_width(cr, 1.0);
    setColour(cr, rgb8(6, 7, 8));
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr);
    hairline(cr, 1, 1.5, r - 1, 1.5, kWhite, 0.26);
    hairline(cr, 1.5, 2, 1.5, b - 1, kWhite, 0.16);
    hairline(cr, 2, 2.5, r - 2, 2.5, kWhite, 0.07);
    hairline(cr, 2, b - 1, r - 1, b - 1, kBlack, 0.5);
    hairline(cr, r - 1, 2, r - 1, b - 1.5, kBlack, 0.42);
    hairline(cr, 3, b - 2, r - 2, b - 2, kBlack, 0.16);
}

void drawScrew(cairo_t* cr, double cx, double cy, double slotAngle) {
    // Countersink.
    Gradient sink = Gradient::radial(cx, cy + 0.4, 2.8, cx, cy + 0.4, 4.9);
    sink.stop(0.0, 0, 0, 0, 0.75);
    sink.stop(1.0, 0, 0, 0, 0.0);
    cairo_set_source(cr, sink.get());
    cairo_arc(cr, cx, cy + 0.4, 4.9, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 4.3, kPi * 0.15, kPi * 0.85);
    cairo_set_line_width(cr, 0.8);
    setColour(cr, kWhite, 0.14);
    cairo_stroke(cr);

    // Domed head, lit from the upper left.
    Gradient head = Gradient::linear(cx - 3, cy - 3, cx + 3, cy + 3);
    head.stop(0.0, 0.78, 0.80, 0.83);
    head.stop(0.5, 0.47, 0.49, 0.52);
    head.stop(1.0, 0.20, 0.21, 0.23);
    cairo_set_source(cr, head.get());
    cairo_arc(cr, cx, cy, 3.4, 0, 2 * kPi);
    cairo_fill(cr);

    // Slot, with its lit far wall.
    const double dx = std::cos(slotAngle) * 2.9, dy = std::sin(slotAngle) * 2.9;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, 1.15);
    setColour(cr, rgb8(14, 15, 17));
    cairo_move_to(cr, cx - dx, cy - dy);
    cairo_line_to(cr, cx + dx, cy + dy);
    cairo_stroke(cr);
    const double nx = -std::sin(slotAngle) * 0.75, ny = std::cos(slotAngle) * 0.75;
    const double side = ny >= 0 ? 1 : -1;  // the wall that faces the light
    cairo_set_line_width(cr, 0.5);
    setColour(cr, kWhite, 0.35);
    cairo_move_to(cr, cx - dx * 0.85 + side * nx, cy - dy * 0.85 + side * ny);
    cairo_line_to(cr, cx + dx * 0.85 + side * nx, cy + dy * 0.85 + side * ny);
    cairo_stroke(cr);

    Gradient shine = Gradient::radial(cx - 1.3, cy - 1.4, 0, cx - 1.3, cy - 1.4, 1.8);
    shine.stop(0.0, 1, 1, 1, 0.55);
    shine.stop(1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, shine.get());
    cairo_arc(cr, cx - 1.3, cy - 1.4, 1.8, 0, 2 * kPi);
    cairo_fill(cr);
}

// Lettering printed on the plate: light ink over a faint shadow.
void printLabel(cairo_t* cr, const TextStyle& style, double x, double baseline, const std::string& text, Rgb ink) {
    setColour(cr, kBlack, 0.7);
    showText(cr, style, x, baseline + 1, text);
    setColour(cr, ink);
    showText(cr, style, x, baseline, text);
}

constexpr double kButtonCentre = 31.5;  // within its 63 x 63 glyph
constexpr double kWellRadius = 29.5;

// Where a scaled edge lies in drawing coordinates: what the strip draws there meets the
// components that the editor places at scaled boxes.
double snapped(UiScale scale, int v) { return scale.isOne() ? v : scale(v) / scale.factor(); }

// The centre of the button's scaled box, where its glyphs have theirs.
double buttonCentre(UiScale scale, int left, int right) {
    if (scale.isOne()) return left + kButtonCentre;
    return (scale(left) + (scale(right) - scale(left)) / 2.0) / scale.factor();
}

void drawButtonWell(cairo_t* cr, UiScale scale) {
    const double cx = buttonCentre(scale, kButtonBox.left, kButtonBox.right);
    const double cy = buttonCentre(scale, kButtonBox.top, kButtonBox.bottom);
    Gradient lip = Gradient::linear(0, cy - kWellRadius, 0, cy + kWellRadius);
    lip.stop(0.0, 0, 0, 0, 0.8);
    lip.stop(0.55, 0, 0, 0, 0.5);
    lip.stop(1.0, 1, 1, 1, 0.22);
    cairo_set_source(cr, lip.get());
    cairo_arc(cr, cx, cy, kWellRadius, 0, 2 * kPi);
    cairo_fill(cr);
    Gradient floor = Gradient::linear(0, cy - kWellRadius, 0, cy + kWellRadius);
    floor.stop(0.0, 0.025, 0.028, 0.034);
    floor.stop(1.0, 0.085, 0.09, 0.10);
    cairo_set_source(cr, floor.get());
    cairo_arc(cr, cx, cy, kWellRadius - 1.0, 0, 2 * kPi);
    cairo_fill(cr);
}

// The wheel paints a darker frame and its digit background over this; the
// recess matches, so pixels the wheel leaves alone do not show a seam.
void drawWheelWindow(cairo_t* cr, UiScale scale) {
    struct {
        double left, top, right, bottom;
        double width() const { return right - left; }
        double height() const { return bottom - top; }
    } const w{snapped(scale, kWheelBox.left), snapped(scale, kWheelBox.top), snapped(scale, kWheelBox.right),
              snapped(scale, kWheelBox.bottom)};
    recessEdge(cr, w.left - 2, w.top - 2, w.width() + 4, w.height() + 4, 0.35, 0.16);
    recessEdge(cr, w.left - 1, w.top - 1, w.width() + 2, w.height() + 2, 0.6, 0.09);
    const int* bg = kDigitBackground;
    const controls::Color dark = lumbra::makeColorShade(controls::rgbColor(bg[0], bg[1], bg[2])).Dark;
    setColour(cr, rgb8(int(controls::colorRed(dark)), int(controls::colorGreen(dark)), int(controls::colorBlue(dark))));
    cairo_rectangle(cr, w.left, w.top, w.width(), w.height());
    cairo_fill(cr);
    // The wheel's frame is a scaled pixel wide.
    const double frame = scale.isOne() ? 1.0 : scale(1) / scale.factor();
    setColour(cr, rgbOf(kDigitBackground));
    cairo_rectangle(cr, w.left + frame, w.top + frame, w.width() - 2 * frame, w.height() - 2 * frame);
    cairo_fill(cr);
}

constexpr Rgb kLabelInk = rgb8(168, 176, 186);
constexpr Rgb kAccentInk = rgb8(118, 196, 232);

}  // namespace

Surface drawBackground(const Fonts& fonts, UiScale scale) {
    const lumbra::ImageListPicture& list = lumbra::kBackPicture;
    const lumbra::ImageListPicture scaled = lumbra::atScale(list, scale);
    Surface back(scaled.glyphWidth, scaled.glyphHeight, scale);
    fillBrushedMetal(back, list.glyphHeight, 0x0B5A1F7Cull);
    cairo_t* cr = back.draw();

    // The name plate on the left, parted from the controls by a groove.
    const TextStyle vendor{fonts.bold(), 7.0, 2.0};
    const TextStyle product{fonts.bold(), 15.0, 0.0};
    const TextStyle model{fonts.bold(), 7.0, 1.0};
    printLabel(cr, vendor, 15, 22, "ORBALUX", rgb8(140, 148, 158));

    Gradient chrome = Gradient::linear(0, 28, 0, 41);
    chrome.stop(0.0, 0.93, 0.95, 0.97);
    chrome.stop(0.55, 0.76, 0.79, 0.83);
    chrome.stop(1.0, 0.60, 0.63, 0.68);
    setColour(cr, kBlack, 0.75);
    showText(cr, product, 14, 42, "Plumotrack");
    cairo_set_source(cr, chrome.get());
    showText(cr, product, 14, 41, "Plumotrack");

    printLabel(cr, model, 15, 54, "VSTi", kAccentInk);
    printLabel(cr, model, 15 + textWidth(cr, model, "VSTi") + 6, 54, "MULTI", kLabelInk);
    const TextStyle small{fonts.book(), 7.0, 1.0};
    printLabel(cr, small, 15, 66, "16 STEREO OUTPUTS", rgb8(118, 126, 136));

    hairline(cr, 117.5, 9, 117.5, 73, kBlack, 0.55);
    hairline(cr, 118.5, 9, 118.5, 73, kWhite, 0.12);

    drawWheelWindow(cr, scale);
    const TextStyle label{fonts.bold(), 7.0, 1.0};
    printLabel(cr, label, kWheelBox.left - 4 - textWidth(cr, label, "OFFSET"), kWheelBox.top + 11, "OFFSET",
               kLabelInk);

    drawButtonWell(cr, scale);
    const double labelWidth = textWidth(cr, label, "LAYER");
    printLabel(cr, label, std::round(kButtonBox.left + kButtonCentre - labelWidth / 2), 78, "LAYER", kLabelInk);

    drawScrew(cr, 7.5, 7.5, 0.6);
    drawScrew(cr, 7.5, 74.5, 2.1);
    drawScrew(cr, 268.5, 7.5, 1.2);
    drawScrew(cr, 268.5, 74.5, 2.7);
    drawBevel(cr, list.glyphWidth, list.glyphHeight);
    cairo_destroy(cr);
    return back;
}

namespace {

// The stacked-sheets mark on the button's glass.
void layersIconPath(cairo_t* cr, double cx, double cy) {
    const double halfW = 9.0, halfH = 4.2, step = 4.6;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - step - halfH);
    cairo_line_to(cr, cx + halfW, cy - step);
    cairo_line_to(cr, cx, cy - step + halfH);
    cairo_line_to(cr, cx - halfW, cy - step);
    cairo_close_path(cr);
    for (int sheet = 0; sheet <= 1; ++sheet) {
        const double y = cy + sheet * step;
        cairo_move_to(cr, cx - halfW, y);
        cairo_line_to(cr, cx, y + halfH);
        cairo_line_to(cr, cx + halfW, y);
    }
}

void circle(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
}

void drawButton(cairo_t* cr, double cx, double cy, bool lit) {
    // Shadow the cap throws into the well.
    Gradient shadow = Gradient::radial(cx, cy + 1.5, 25.0, cx, cy + 1.5, 29.0);
    shadow.stop(0.0, 0, 0, 0, 0.7);
    shadow.stop(1.0, 0, 0, 0, 0.0);
    cairo_set_source(cr, shadow.get());
    circle(cr, cx, cy + 1.5, 29.0);
    cairo_fill(cr);

    if (lit) {
        // Light spilling out of the gap into the well; gone before the glyph's edge.
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        Gradient halo = Gradient::radial(cx, cy, 24.0, cx, cy, 30.5);
        halo.stop(0.0, 0.25, 0.65, 0.85, 0.55);
        halo.stop(0.5, 0.15, 0.45, 0.65, 0.25);
        halo.stop(1.0, 0.0, 0.0, 0.0, 0.0);
        cairo_set_source(cr, halo.get());
        circle(cr, cx, cy, 30.5);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }

    // Turned metal bezel: a lit outer chamfer, then the face.
    Gradient chamfer = Gradient::linear(cx - 18, cy - 26, cx + 18, cy + 26);
    chamfer.stop(0.0, 0.86, 0.88, 0.91);
    chamfer.stop(0.45, 0.42, 0.44, 0.47);
    chamfer.stop(1.0, 0.13, 0.14, 0.15);
    cairo_set_source(cr, chamfer.get());
    circle(cr, cx, cy, 26.5);
    cairo_fill(cr);
    Gradient face = Gradient::linear(cx - 12, cy - 25, cx + 12, cy + 25);
    face.stop(0.0, 0.34, 0.36, 0.39);
    face.stop(0.5, 0.22, 0.23, 0.25);
    face.stop(1.0, 0.40, 0.42, 0.45);
    cairo_set_source(cr, face.get());
    circle(cr, cx, cy, 25.0);
    cairo_fill(cr);
    // Fine turning rings on the bezel face.
    cairo_set_line_width(cr, 0.5);
    for (double r = 23.4; r < 24.9; r += 0.75) {
        setColour(cr, kWhite, 0.05);
        circle(cr, cx, cy, r);
        cairo_stroke(cr);
    }

    // The gap around the glass, and the light ring inside it.
    setColour(cr, rgb8(4, 5, 6));
    circle(cr, cx, cy, 22.6);
    cairo_fill(cr);
    if (lit) {
        Gradient ring = Gradient::radial(cx, cy, 19.5, cx, cy, 22.4);
        ring.stop(0.0, 0.55, 0.90, 1.00);
        ring.stop(0.6, 0.40, 0.82, 1.00);
        ring.stop(1.0, 0.10, 0.35, 0.50);
        cairo_set_source(cr, ring.get());
    } else {
        setColour(cr, rgb8(27, 39, 49));
    }
    circle(cr, cx, cy, 21.9);
    cairo_fill(cr);

    // The glass.
    Gradient glass = Gradient::radial(cx, cy - 5, 0, cx, cy, 20.0);
    if (lit) {
        glass.stop(0.0, 0.62, 0.90, 1.00);
        glass.stop(0.55, 0.18, 0.55, 0.78);
        glass.stop(1.0, 0.05, 0.22, 0.34);
    } else {
        glass.stop(0.0, 0.19, 0.22, 0.26);
        glass.stop(0.6, 0.07, 0.08, 0.10);
        glass.stop(1.0, 0.03, 0.035, 0.04);
    }
    cairo_set_source(cr, glass.get());
    circle(cr, cx, cy, 20.4);
    cairo_fill(cr);

    // The mark: engraved when dark, glowing when lit.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double iconY = cy + 0.5;
    if (lit) {
        for (double spread : {5.0, 3.0}) {
            layersIconPath(cr, cx, iconY);
            cairo_set_line_width(cr, spread);
            setColour(cr, rgb8(150, 235, 255), 0.16);
            cairo_stroke(cr);
        }
        layersIconPath(cr, cx, iconY);
        cairo_set_line_width(cr, 1.6);
        setColour(cr, rgb8(248, 253, 255));
        cairo_stroke(cr);
    } else {
        layersIconPath(cr, cx, iconY + 1);
        cairo_set_line_width(cr, 1.6);
        setColour(cr, kBlack, 0.8);
        cairo_stroke(cr);
        layersIconPath(cr, cx, iconY);
        cairo_set_line_width(cr, 1.6);
        setColour(cr, rgb8(104, 118, 132));
        cairo_stroke(cr);
    }

    // Reflection on the glass: a soft crescent at the top.
    cairo_save(cr);
    circle(cr, cx, cy, 20.4);
    cairo_clip(cr);
    Gradient gleam = Gradient::linear(0, cy - 20, 0, cy - 4);
    gleam.stop(0.0, 1, 1, 1, lit ? 0.38 : 0.24);
    gleam.stop(1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, gleam.get());
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy - 11);
    cairo_scale(cr, 15.5, 9.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    // A rim of light where the glass meets the ring.
    cairo_set_line_width(cr, 0.8);
    setColour(cr, kWhite, lit ? 0.30 : 0.10);
    cairo_arc(cr, cx, cy, 20.0, kPi * 0.15, kPi * 0.85);
    cairo_stroke(cr);
}

}  // namespace

Surface drawButtonGlyphs(const Surface& background) {
    const UiScale scale = background.scale();
    const double centreY = buttonCentre(scale, kButtonBox.top, kButtonBox.bottom) - snapped(scale, kButtonBox.top);
    return glyphsOver(background, kButtonBox, lumbra::kButtonPicture,
                      [centreY](cairo_t* cr, double left, double width, int glyph) {
                          drawButton(cr, left + width / 2.0, centreY, glyph == 1);
                      });
}

namespace {

// The emblem: a sphere of light in a tilted orbit, with a small moon on it.
constexpr double kOrbitTilt = -0.22;
constexpr double kOrbitRx = 21.0, kOrbitRy = 5.2;

void orbitArc(cairo_t* cr, double cx, double cy, double from, double to) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, kOrbitTilt);
    cairo_scale(cr, kOrbitRx, kOrbitRy);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
}

void strokeOrbit(cairo_t* cr, double cx, double cy, double from, double to, bool lit) {
    if (lit) {
        orbitArc(cr, cx, cy, from, to);
        cairo_set_line_width(cr, 3.2);
        setColour(cr, rgb8(90, 200, 255), 0.25);
        cairo_stroke(cr);
        orbitArc(cr, cx, cy, from, to);
        cairo_set_line_width(cr, 1.3);
        setColour(cr, rgb8(200, 242, 255));
        cairo_stroke(cr);
    } else {
        cairo_save(cr);
        cairo_translate(cr, 0, 0.8);
        orbitArc(cr, cx, cy, from, to);
        cairo_restore(cr);
        cairo_set_line_width(cr, 1.3);
        setColour(cr, kBlack, 0.65);
        cairo_stroke(cr);
        orbitArc(cr, cx, cy, from, to);
        cairo_set_line_width(cr, 1.3);
        setColour(cr, rgb8(150, 158, 170));
        cairo_stroke(cr);
    }
}

void drawOrb(cairo_t* cr, double cx, double cy, bool lit) {
    const double r = 6.6;
    if (lit) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        Gradient halo = Gradient::radial(cx, cy, r - 1, cx, cy, r + 3.2);
        halo.stop(0.0, 0.3, 0.7, 0.9, 0.6);
        halo.stop(1.0, 0, 0, 0, 0.0);
        cairo_set_source(cr, halo.get());
        circle(cr, cx, cy, r + 3.2);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
        setColour(cr, kBlack, 0.6);
        circle(cr, cx + 0.4, cy + 0.9, r + 0.4);
        cairo_fill(cr);
    }
    Gradient body = Gradient::radial(cx - 2, cy - 2.2, 0.5, cx, cy, r);
    if (lit) {
        body.stop(0.0, 1.0, 1.0, 1.0);
        body.stop(0.45, 0.68, 0.92, 1.0);
        body.stop(1.0, 0.16, 0.56, 0.82);
    } else {
        body.stop(0.0, 0.62, 0.66, 0.72);
        body.stop(0.5, 0.24, 0.27, 0.31);
        body.stop(1.0, 0.08, 0.09, 0.11);
    }
    cairo_set_source(cr, body.get());
    circle(cr, cx, cy, r);
    cairo_fill(cr);
}

void drawEmblem(cairo_t* cr, double cx, double cy, bool lit) {
    strokeOrbit(cr, cx, cy, kPi, 2 * kPi, lit);  // far side, behind the orb
    drawOrb(cr, cx, cy, lit);
    strokeOrbit(cr, cx, cy, 0.08, kPi - 0.08, lit);
    // The moon, on the near side of the orbit.
    const double a = 0.16 * kPi;
    const double mx = kOrbitRx * std::cos(a), my = kOrbitRy * std::sin(a);
    const double x = cx + mx * std::cos(kOrbitTilt) - my * std::sin(kOrbitTilt);
    const double y = cy + mx * std::sin(kOrbitTilt) + my * std::cos(kOrbitTilt);
    if (lit) {
        setColour(cr, rgb8(120, 215, 255), 0.35);
        circle(cr, x, y, 3.0);
        cairo_fill(cr);
    }
    setColour(cr, lit ? rgb8(255, 255, 255) : rgb8(196, 202, 210));
    circle(cr, x, y, 1.6);
    cairo_fill(cr);
}

}  // namespace

Surface drawLogoGlyphs(const Surface& background) {
    const lumbra::ImageListPicture& list = lumbra::kLogoPicture;
    const UiScale scale = background.scale();
    const double height = (scale(kLogoBox.bottom) - scale(kLogoBox.top)) / scale.factor();
    return glyphsOver(background, kLogoBox, list, [&](cairo_t* cr, double left, double width, int glyph) {
        drawEmblem(cr, left + width / 2.0, scale.isOne() ? list.glyphHeight / 2.0 : height / 2.0, glyph == 1);
    });
}

namespace {

// Digits drawn pixel by pixel on a 5 x 9 grid so they stay sharp at their
// size: '#' full ink, '+' and ':' the softened corners of the curves.
constexpr int kInkColumns = 5, kInkRows = 9;
// Within the 7 x 11 glyph; the wheel draws three of them one pixel in from
// its frame, which leaves the number centred in its window.
constexpr int kInkLeft = 2, kInkTop = 1;

const char* const kDigitShapes[10][kInkRows] = {
    {"+###+", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "+###+"},
    {"..#..", "+##..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {"+###+", "#...#", "....#", "...+#", "..+#+", ".+#+.", "+#+..", "#....", "#####"},
    {"+###+", "#...#", "....#", "....#", "..##+", "....#", "....#", "#...#", "+###+"},
    {"...+#", "..+##", ".+#:#", "+#:.#", "#...#", "#####", "....#", "....#", "....#"},
    {"#####", "#....", "#....", "####+", "....#", "....#", "....#", "#...#", "+###+"},
    {".+##+", "+#...", "#....", "#....", "####+", "#...#", "#...#", "#...#", "+###+"},
    {"#####", "....#", "...+#", "...#+", "..+#.", "..#+.", "..#..", "..#..", "..#.."},
    {"+###+", "#...#", "#...#", "#...#", "+###+", "#...#", "#...#", "#...#", "+###+"},
    {"+###+", "#...#", "#...#", "#...#", "+####", "....#", "....#", "...#+", "+##+."},
};
const char* const kMinusShape[kInkRows] = {".....", ".....", ".....", ".....", "#####",
                                           ".....", ".....", ".....", "....."};

double inkLevel(char c) {
    switch (c) {
        case '#': return 1.0;
        case '+': return 0.5;
        case ':': return 0.28;
        default: return 0.0;
    }
}

void inkGlyph(Surface& strip, int glyph, const char* const (&shape)[kInkRows]) {
    const lumbra::ImageListPicture& list = lumbra::kDigits11Picture;
    for (int row = 0; row < kInkRows; ++row)
        for (int column = 0; column < kInkColumns; ++column) {
            const double level = inkLevel(shape[row][column]);
            if (level == 0) continue;
            double mixed[3];
            for (int c = 0; c < 3; ++c)
                mixed[c] = kDigitBackground[c] + (kDigitInk[c] - kDigitBackground[c]) * level;
            strip.setPixel(glyph * list.glyphWidth + kInkLeft + column, kInkTop + row,
                           opaque(mixed[0], mixed[1], mixed[2]));
        }
}

}  // namespace

namespace {

// Above 100 % the digits are lettered, not enlarged: DejaVu Sans Bold narrowed to the
// 5 x 9 ink box of the drawn digits, its figures all of one width, and the minus sign a
// bar as wide as they are.
void letterDigits(Surface& strip, const Fonts& fonts, const lumbra::ImageListPicture& list) {
    const UiScale scale = strip.scale();
    const double k = scale.factor();
    cairo_t* cr = strip.draw();
    setColour(cr, rgbOf(kDigitBackground));
    cairo_paint(cr);
    const TextStyle style{fonts.bold(), 12.4, 0.0};
    applyTextStyle(cr, style);
    cairo_text_extents_t zero;
    cairo_text_extents(cr, "0", &zero);
    const double squeeze = kInkColumns / zero.width;  // the figures' ink to five pixels wide
    const double glyphWidth = list.glyphWidth / k, glyphHeight = list.glyphHeight / k;
    const double inkTop = kInkTop * glyphHeight / lumbra::kDigits11Picture.glyphHeight;
    const double inkHeight = kInkRows * glyphHeight / lumbra::kDigits11Picture.glyphHeight;
    setColour(cr, rgbOf(kDigitInk));
    for (int digit = 0; digit < 10; ++digit) {
        const char text[2] = {static_cast<char>('0' + digit), 0};
        cairo_text_extents_t ink;
        cairo_text_extents(cr, text, &ink);
        const double left = (digit + 1) * glyphWidth;
        cairo_save(cr);
        // The figure's ink centred in the glyph, its height that of the drawn digits.
        cairo_translate(cr, left + glyphWidth / 2.0, inkTop);
        cairo_scale(cr, squeeze, inkHeight / zero.height);
        cairo_move_to(cr, -(ink.x_bearing + ink.width / 2.0), -zero.y_bearing);
        cairo_show_text(cr, text);
        cairo_restore(cr);
    }
    // The minus: the drawn one's row 4, as wide as a figure.
    const double barLeft = 11 * glyphWidth + (glyphWidth - kInkColumns) / 2.0;
    const double barTop = std::round((inkTop + 4.0 * inkHeight / kInkRows) * k) / k;
    const double barHeight = std::max(1.0, std::round(inkHeight / kInkRows * k)) / k;
    cairo_rectangle(cr, std::round(barLeft * k) / k, barTop, std::round(kInkColumns * k) / k, barHeight);
    cairo_fill(cr);
    cairo_destroy(cr);
}

}  // namespace

Surface drawDigitGlyphs(const Fonts& fonts, UiScale scale) {
    const lumbra::ImageListPicture& list = lumbra::kDigits11Picture;
    if (!scale.isOne()) {
        const lumbra::ImageListPicture scaled = lumbra::atScale(list, scale);
        Surface strip(scaled.stripWidth(), scaled.glyphHeight, scale);
        letterDigits(strip, fonts, scaled);
        return strip;
    }
    Surface strip(list.stripWidth(), list.glyphHeight);
    cairo_t* cr = strip.draw();
    setColour(cr, rgbOf(kDigitBackground));
    cairo_paint(cr);
    cairo_destroy(cr);
    // Glyph 0 stays blank; 1 to 10 are the digits 0 to 9; 11 is the minus sign.
    for (int digit = 0; digit < 10; ++digit) inkGlyph(strip, digit + 1, kDigitShapes[digit]);
    inkGlyph(strip, 11, kMinusShape);
    return strip;
}

}  // namespace lumbra_art
