/*
 * Draws every picture the editor embeds at one scale and packs each into plain 0x00RRGGBB pixels
 * under its number. Controls with two states become one picture with the resting frame above the
 * active one, and the drawing code finds the second frame at half the height. Buttons that sit on
 * the face are painted over a copy of the face without controls and cut out, so their surroundings
 * match it. Pictures that move or overlap others are filled with the colour key wherever nothing
 * is drawn.
 */
#include "pictures.h"

#include "about_panel.h"
#include "face.h"
#include "fonts.h"
#include "lcd_font.h"
#include "parts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace art {

namespace {

constexpr int W = kEditorWidth;
constexpr int H = kEditorHeight;

Picture fromSurface(int number, const Surface& s) {
    return {number, s.width(), s.height(), opaquePixels(s)};
}

// Pixels less than half covered become the colour key, so the soft edges of the drawing turn into
// a hard outline here.
Picture keyed(int number, const Surface& s) {
    return {number, s.width(), s.height(), keyedPixels(s, kColourKey)};
}

// Two frames stacked into one picture, the first on top.
Picture stack(int number, const Surface& first, const Surface& second) {
    // Rows are stored top-down, so appending the second frame's pixels places it below the first.
    // The width is taken from the first frame only, so both must be equally wide or the rows would
    // shear.
    Picture p{number, first.width(), 0, {}};
    for (const Surface* frame : {&first, &second}) {
        const Surface& f = *frame;
        const std::vector<std::uint32_t> px = opaquePixels(f);
        p.pixels.insert(p.pixels.end(), px.begin(), px.end());
        p.height += f.height();
    }
    return p;
}

// A control drawn in one state over the face without controls, cut out at its place.
Surface cutOut(const Surface& base, const Box& box, const std::function<void(cairo_t*)>& draw) {
    // Drawing goes to a copy because the same base serves all the cut-outs. The box is in unscaled
    // editor units; crop converts it to pixels.
    Surface s = base.copy();
    {
        Context cr(s);
        draw(cr);
    }
    return s.crop(box);
}

// The unlit frame is at the top and the lit one below it, the order drawList relies on when it
// picks the lower half for the selected entry.
Picture ledPicture(int number, const LedColour& colour, UiScale scale) {
    Surface s = Surface::atScale(kLedSize, kLedSize * 2, scale);
    Context cr(s);
    drawLed(cr, 0, 0, colour, false);
    drawLed(cr, 0, kLedSize, colour, true);
    return fromSurface(number, s);
}

// A knob dot: a small round bead, the corners left to the colour key.
struct DotColours {
    Rgb centre, rim;
};
// Computed pixel by pixel instead of with cairo, so no blended edge pixel can mix with the colour
// key: a pixel is either bead or key.
Picture dotPicture(int number, DotColours normal, DotColours lit, UiScale scale) {
    const int n = dotSize(scale);
    const double k = scale.factor();
    Picture p{number, n, 2 * n, std::vector<std::uint32_t>(static_cast<std::size_t>(2 * n * n), kColourKey)};
    for (int frame = 0; frame < 2; ++frame) {
        const DotColours& c = frame == 0 ? normal : lit;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // From the bead's centre, in pixels at 100 %.
                const double dx = (x + 0.5 - n / 2.0) / k;
                // Adding 0.5 measures from the pixel's centre, and dividing by the scale keeps the
                // bead's radius of 2.3 in unscaled units, so at 200 % it covers 4.6 pixels.
                const double dy = (y + 0.5 - n / 2.0) / k;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d > 2.3) continue;
                // Lit from the upper left: that side of the bead is brighter.
                const double light = std::clamp(0.55 - 0.22 * (dx + dy) - 0.18 * d, 0.0, 1.0);
                // At (-1, -1) light is 0.55 + 0.44 - 0.25 = 0.74, while at (1, 1) it falls below
                // zero and clamps to the rim colour. The lit frame takes at least 1 - d / 2.3,
                // about 0.39 at that same lower right point, so it glows outwards from the centre
                // on all sides.
                const Rgb px = mix(c.rim, c.centre, frame == 0 ? light : std::max(light, 1.0 - d / 2.3));
                auto b = [](double v) { return static_cast<std::uint32_t>(clamp01(v) * 255.0 + 0.5); };
                p.pixels[static_cast<std::size_t>(frame * n + y) * n + x] = (b(px.r) << 16) | (b(px.g) << 8) | b(px.b);
            }
    }
    return p;
}

// The single-coil pickup that slides along the strings: a cream cover with six pole
// pieces under the strings, in a black mounting ring, on the colour key.
Picture pickupPicture(UiScale scale) {
    const Box place{kPickupSlider.left, kPickupSlider.top, kPickupSlider.left + kPickupWidth,
                    kPickupSlider.top + kPickupHeight};
    // The surface is addressed in editor coordinates, so its pixel size comes from the scaled
    // edges of the real place. The translation then lets the drawing below count from the pickup's
    // own corner.
    Surface s = Surface::piece(place, scale);
    Context cr(s);
    cairo_translate(cr, place.left, place.top);
    const double top = 8, bottom = 103;  // rows 85 to 180 of the window: clear of the small knob below
    cairo_pattern_t* ring = cairo_pattern_create_linear(0, 0, kPickupWidth, 0);
    addStop(ring, 0.0, rgb8(70, 66, 62));
    addStop(ring, 0.3, rgb8(28, 26, 25));
    addStop(ring, 1.0, rgb8(8, 8, 8));
    cairo_set_source(cr, ring);
    roundedRect(cr, 0.5, top, kPickupWidth - 1, bottom - top, 10.5);
    cairo_fill(cr);
    cairo_pattern_destroy(ring);
    setSource(cr, rgb8(0, 0, 0));
    cairo_set_line_width(cr, 1.0);
    roundedRect(cr, 1.0, top + 0.5, kPickupWidth - 2, bottom - top - 1, 10);
    cairo_stroke(cr);
    drawScrew(cr, 11.5, top + 5.5, 2.3, 0.4);
    drawScrew(cr, 11.5, bottom - 5.5, 2.3, 1.1);
    cairo_pattern_t* cover = cairo_pattern_create_linear(3, 0, 20, 0);
    addStop(cover, 0.0, rgb8(255, 250, 228));
    addStop(cover, 0.3, rgb8(246, 234, 200));
    addStop(cover, 0.75, rgb8(214, 196, 152));
    addStop(cover, 1.0, rgb8(160, 142, 104));
    cairo_set_source(cr, cover);
    // The cover runs from 20 to 91 in the pickup's own rows, which leaves 12 units of ring at
    // either end for the screws.
    roundedRect(cr, 3.5, top + 12, 16, bottom - top - 24, 7.5);
    cairo_fill(cr);
    cairo_pattern_destroy(cover);
    setSource(cr, {1, 1, 1}, 0.7);
    cairo_rectangle(cr, 6, top + 17, 1, bottom - top - 34);
    cairo_fill(cr);
    for (int row : kStringRow) {
        // String rows are given in editor coordinates, so the slider's top is taken off; the half
        // puts the pole piece on the middle of the row.
        const double cy = row - kPickupSlider.top + 0.5;
        // The inner circle sits up and to the left of the outer one, which moves the highlight to
        // the upper left as on the knob dots.
        cairo_pattern_t* pole = cairo_pattern_create_radial(10.8, cy - 0.8, 0.2, 11.5, cy, 2.6);
        addStop(pole, 0.0, rgb8(255, 255, 255));
        addStop(pole, 0.5, rgb8(180, 182, 188));
        addStop(pole, 1.0, rgb8(70, 72, 78));
        cairo_set_source(cr, pole);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 11.5, cy, 2.5, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(pole);
    }
    return keyed(kPickupPicture, s);
}

Picture stringsPicture(UiScale scale) {
    // The piece keeps editor coordinates, so the strings are drawn with the same x values they
    // have on the whole editor.
    Surface s = Surface::piece({kStringsLeft, kStringsTop, kStringsLeft + kStringsWidth, kStringsTop + kStringsHeight},
                               scale);
    Context cr(s);
    drawStrings(cr, kStringsLeft, kStringsLeft + kStringsWidth, false);
    return keyed(kStringsPicture, s);
}

// Both frames draw the whole rocker and keep one half, so the joint between the halves comes out
// right in either state. The lower box hangs directly under the upper one at the same height: an
// upper half from 100 to 110 gives a lower one from 110 to 120. The editor places that picture by
// its own "next" box, which has to agree with this one.
Picture rockerHalf(int number, const Surface& base, const Box& upper, bool lower) {
    const Box half = lower ? Box{upper.left, upper.bottom, upper.right, upper.bottom + upper.height()} : upper;
    const int pressed = lower ? 2 : 1;
    return stack(number, cutOut(base, half, [&](cairo_t* cr) { drawRocker(cr, upper, 0, W, H); }),
                 cutOut(base, half, [&](cairo_t* cr) { drawRocker(cr, upper, pressed, W, H); }));
}

Picture latchPicture(const Surface& base) {
    return stack(kLatchPicture, cutOut(base, kLatch, [](cairo_t* cr) { drawLatch(cr, kLatch, false, W, H); }),
                 cutOut(base, kLatch, [](cairo_t* cr) { drawLatch(cr, kLatch, true, W, H); }));
}

Picture bodyPatch(UiScale scale) {
    Surface s = Surface::atScale(72, 10, scale);
    const Rgb c = bodyColour();
    s.fill([c](double, double) { return c; });
    return fromSurface(kBodyPatchPicture, s);
}

}  // namespace

// The font comes first because painting the face needs it. The finished face goes into the face
// and about pictures, while the button cut-outs use the base without controls; otherwise a button
// would be painted over one already there.
std::vector<Picture> makeEditorPictures(const std::string& version, UiScale scale) {
    const Fonts fonts;
    Picture font = makeFontPicture(scale);
    const Face face = paintFace(fonts, font, scale);
    std::vector<Picture> pictures;
    pictures.push_back(fromSurface(kFacePicture, face.finished));
    pictures.push_back(font);
    pictures.push_back(fromSurface(kAboutPicture, paintAboutPanel(fonts, face.finished, version)));
    pictures.push_back(bodyPatch(scale));
    pictures.push_back(ledPicture(kGreenLedPicture, kGreenLed, scale));
    pictures.push_back(ledPicture(kOrangeLedPicture, kOrangeLed, scale));
    pictures.push_back(ledPicture(kRedLedPicture, kRedLed, scale));
    pictures.push_back(ledPicture(kVioletLedPicture, kVioletLed, scale));
    pictures.push_back(dotPicture(kGuitarDotPicture, {rgb8(255, 255, 250), rgb8(200, 194, 180)},
                                  {rgb8(255, 246, 190), rgb8(255, 120, 16)}, scale));
    pictures.push_back(dotPicture(kAmpDotPicture, {rgb8(226, 40, 30), rgb8(96, 8, 6)},
                                  {rgb8(255, 236, 200), rgb8(255, 60, 30)}, scale));
    pictures.push_back(pickupPicture(scale));
    pictures.push_back(stringsPicture(scale));
    pictures.push_back(rockerHalf(kGreyStepUpPicture, face.base, kFxPrevious, false));
    pictures.push_back(rockerHalf(kGreyStepDownPicture, face.base, kFxPrevious, true));
    pictures.push_back(rockerHalf(kBodyStepUpPicture, face.base, kAidPrevious, false));
    pictures.push_back(rockerHalf(kBodyStepDownPicture, face.base, kAidPrevious, true));
    pictures.push_back(latchPicture(face.base));
    return pictures;
}

// Searches by number, so the order in the vector does not matter. The reference points into that
// vector and lasts only as long as it stays alive and unchanged; an absent number throws instead
// of returning an empty picture.
const Picture& pictureNumber(const std::vector<Picture>& pictures, int number) {
    for (const Picture& p : pictures)
        if (p.number == number) return p;
    throw std::logic_error("no picture with that number");
}

}  // namespace art
