/*
 * Paints the about panel on a crop of the finished face, from back to front: a gold frame, a
 * clipped inside of ebony, gloss, glow and strings, then the chrome name and the lines of text.
 * Coordinates count from the crop's top left corner. Text is centred on half the crop's width,
 * while its heights are fixed numbers, so a box of another height needs them set again.
 */
#include "about_panel.h"

#include "layout.h"
#include "parts.h"

#include <cmath>

namespace art {

Surface paintAboutPanel(const Fonts& fonts, const Surface& face, const std::string& version) {
    const Box& b = kAboutOpen;
    Surface s = face.crop(b);
    const int w = b.width();
    const int h = b.height();
    Context cr(s);
    auto outline = [&](cairo_t* c) { roundedRect(c, 0, 0, w, h, 7); };
    // A gold frame round a panel of dark, lacquered ebony.
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, 0, w * 0.3, h);
    addStop(gold, 0.0, rgb8(255, 236, 180));
    addStop(gold, 0.3, rgb8(176, 132, 60));
    addStop(gold, 0.55, rgb8(240, 206, 130));
    addStop(gold, 1.0, rgb8(120, 86, 34));
    cairo_set_source(cr, gold);
    outline(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(gold);
    Surface ebony = Surface::atScale(w, h, s.scale());
    ebony.fill([](double x, double y) {
        // The noise runs fifteen times faster down than across (0.09 against 0.006), which
        // stretches it into horizontal grain. With g at 0.5 the brightness falls from 0.10 at the
        // top to 0.075 at y = 226.
        const double g = fractalNoise(x * 0.006, y * 0.09, 4, 71);
        const double v = 0.05 + 0.05 * g + 0.025 * (1.0 - y / 226.0);
        return Rgb{v * 1.15, v * 0.95, v * 0.85};
    });
    cairo_save(cr);
    roundedRect(cr, 4, 4, w - 8, h - 8, 4);
    // This clip, 4 pixels inside the frame, holds until the restore after the strings, so ebony,
    // gloss and glow can be painted without limits of their own and the gold stays uncovered.
    cairo_clip(cr);
    cairo_set_source_surface(cr, ebony.get(), 0, 0);
    cairo_paint(cr);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 0, 0, h * 0.55);
    addStop(gloss, 0.0, {1, 1, 1}, 0.10);
    addStop(gloss, 1.0, {1, 1, 1}, 0.0);
    cairo_set_source(cr, gloss);
    cairo_rectangle(cr, 0, 0, w, h * 0.55);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    // A warm glow behind the name, the colour of the guitar's burst.
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2.0, 70, 10, w / 2.0, 70, 190);
    addStop(glow, 0.0, rgb8(232, 140, 40), 0.30);
    addStop(glow, 0.5, rgb8(160, 50, 12), 0.12);
    addStop(glow, 1.0, rgb8(120, 30, 8), 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // Six strings run across the panel under the name, fading out towards its sides.
    for (int i = 0; i < 6; ++i) {
        // The strings lie at 104.5 to 129.5, 5 apart; the upper three are thicker and more opaque.
        const double y = 104.5 + i * 5;
        cairo_pattern_t* fade = cairo_pattern_create_linear(4, 0, w - 4, 0);
        addStop(fade, 0.0, rgb8(200, 196, 186), 0.0);
        addStop(fade, 0.5, rgb8(220, 216, 206), i < 3 ? 0.7 : 0.5);
        addStop(fade, 1.0, rgb8(200, 196, 186), 0.0);
        setSource(cr, rgb8(0, 0, 0), 0.5);
        cairo_rectangle(cr, 4, y + 1.5, w - 8, 1);
        cairo_fill(cr);
        cairo_set_source(cr, fade);
        cairo_rectangle(cr, 4, y, w - 8, i < 3 ? 1.5 : 1.0);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
    }
    cairo_restore(cr);
    setSource(cr, rgb8(0, 0, 0), 0.8);
    cairo_set_line_width(cr, 1.0);
    // A one-pixel line centred on 3.5 covers 3 to 4, the last of the gold, and so separates the
    // frame from the ebony that starts at 4.
    roundedRect(cr, 3.5, 3.5, w - 7, h - 7, 4.5);
    cairo_stroke(cr);

    // The name in chrome.
    const std::string name = "Zorvek";
    // One path serves both the shadow and the letters, so they cannot drift apart. The start is
    // rounded to a whole pixel after centring.
    auto namePath = [&](cairo_t* c) {
        fonts.use(c, Weight::bold, 52.0, 0.2);
        const double tw = fonts.width(c, name);
        cairo_move_to(c, std::round(w / 2.0 - tw / 2.0), 84);
        cairo_text_path(c, name.c_str());
    };
    softShadow(cr, w, h, namePath, 2.0, 4.0, 3.5, 0.95);
    cairo_save(cr);
    namePath(cr);
    // The gradient spans 39 pixels, so the change from light to dark between 0.45 and 0.5 takes
    // about 2 pixels near y = 64, like the horizon reflected in polished metal.
    cairo_pattern_t* chrome = cairo_pattern_create_linear(0, 46, 0, 85);
    addStop(chrome, 0.0, rgb8(255, 255, 255));
    addStop(chrome, 0.45, rgb8(190, 196, 208));
    addStop(chrome, 0.5, rgb8(64, 58, 54));
    addStop(chrome, 0.66, rgb8(160, 136, 108));
    addStop(chrome, 1.0, rgb8(255, 240, 214));
    cairo_set_source(cr, chrome);
    // Keeps the path for the dark outline stroked below.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(chrome);
    setSource(cr, rgb8(20, 12, 6));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);

    TextStyle tagline;
    tagline.size = 12.0;
    tagline.colour = rgb8(240, 226, 196);
    tagline.shadowAlpha = 0.8;
    drawText(cr, fonts, "Guitar and bass synthesizer", w / 2.0, 146, Align::centre, tagline, w, h);

    TextStyle versionStyle;
    versionStyle.weight = Weight::bold;
    versionStyle.size = 10.0;
    versionStyle.colour = rgb8(236, 196, 112);
    versionStyle.shadowAlpha = 0.8;
    drawText(cr, fonts, "Version " + version, w / 2.0, 163, Align::centre, versionStyle, w, h);

    cairo_pattern_t* rule = cairo_pattern_create_linear(40, 0, w - 40, 0);
    addStop(rule, 0.0, rgb8(236, 196, 112), 0.0);
    addStop(rule, 0.5, rgb8(236, 196, 112), 0.9);
    addStop(rule, 1.0, rgb8(236, 196, 112), 0.0);
    cairo_set_source(cr, rule);
    cairo_rectangle(cr, 40, 172, w - 80, 1);
    cairo_fill(cr);
    cairo_pattern_destroy(rule);

    TextStyle credits;
    credits.size = 9.0;
    credits.colour = rgb8(214, 204, 186);
    credits.shadowAlpha = 0.8;
    drawText(cr, fonts, "Six modelled strings, a valve amplifier, four cabinets, fifteen effects", w / 2.0, 188,
             Align::centre, credits, w, h);
    drawText(cr, fonts, "A VST 2 instrument by Vosk", w / 2.0, 201, Align::centre, credits, w, h);
    TextStyle hint = credits;
    hint.size = 8.0;
    hint.colour = rgb8(150, 140, 124);
    drawText(cr, fonts, "Click to close", w / 2.0, 216, Align::centre, hint, w, h);
    return s;
}

}  // namespace art
