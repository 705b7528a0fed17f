// The digit wheel with the bridge's time-offset settings (drag steps and
// limits, fine mode, click zones and their repeat timing, reset, detents,
// the hidden and relocated pointer, glyph drawing) and the wallpaper panel.
#include <gtest/gtest.h>

#include <vector>

#include "component_rig.h"
#include "lumbra/bridge/synth_editor_form.h"
#include "lumbra/components/digit_wheel.h"
#include "lumbra/components/wallpaper_panel.h"
#include "platform/headless_popup_menu.h"

namespace {

using namespace lumbra;
using component_rig::ComponentRig;

// 12 glyphs of 7 × 11: glyph g filled with grey (g + 1) × 16; glyph 0 (blank)
// is the background, 0x101010.
void makeDigits(TDIBmpList& list) {
    // 84 pixels are 12 glyphs of 7, so SetILCount(12) below cuts the strip exactly at the colour
    // borders.
    TDIBmp strip;
    strip.SetSize(84, 11, 24);
    PixelView canvas = strip.Canvas();
    // Glyph g covers columns 7g to 7g + 6. Glyph 9 becomes 160 (0xA0A0A0), and the last, glyph 11,
    // 192, so each byte of the colour holds the value without overflow.
    for (int g = 0; g < 12; ++g) canvas.sub(Rect{7 * g, 0, 7 * g + 7, 11}).fill(0x010101u * ((g + 1) * 16));
    strip.SetILCount(12);
    list.SetGlyph(strip);
}
// Must stay the same formula as in makeDigits; shownGlyphs inverts it to tell which glyph a pixel
// belongs to.
uint32_t glyphGrey(int g) { return 0x010101u * ((g + 1) * 16); }

// Puts the wheel on a panel that fills the form and records what its events report. After SetUp
// the wheel stands at -8, with its left top corner at (162, 61) in the window; the coordinates in
// the tests rest on that place.
class Wheel : public ComponentRig {
protected:
    void SetUp() override {
        // The base comes first: it installs the in-memory window system that openForm needs to
        // create its window.
        ComponentRig::SetUp();
        makeDigits(digits);
        openForm(274, 82);
        panel.setParent(form.get());
        panel.setBounds(0, 0, 274, 82);
        panel.color = controls::clMaroon;
        wheel.setParent(&panel);
        // Besides limits, default and start value this also places the wheel, which is why no
        // setBounds follows for it.
        lumbra::giveTimeOffsetSettings(wheel);
        wheel.BmpList = &digits;
        // Stores the value as read inside the event, so a test can check the order of the changes
        // as well as their number.
        wheel.OnChange = [this](controls::Control*) { changes.push_back(wheel.Value()); };
        wheel.OnRelease = [this](controls::Control*) { ++releases; };
        form->idle();
    }
    void TearDown() override {
        // The panel and the wheel are members and outlive the form, which the base's TearDown
        // destroys. They leave it first, the child before its parent.
        wheel.setParent(nullptr);
        panel.setParent(nullptr);
        ComponentRig::TearDown();
    }
    // Drags from the wheel's middle by dy pixels (negative: upward) in steps of `step`.
    void dragBy(int dy, int step = 4, int modifiers = 0) {
        // Row 8 of the wheel (61 + 8), well inside the rows that start a drag instead of a click
        // step.
        int y = 69;
        press(174, y, platform::MouseButton::Left, modifiers);
        const int direction = dy < 0 ? -1 : 1;
        for (int moved = 0; moved < std::abs(dy); moved += step) {
            // The last move is cut to what is left, so the drag covers exactly |dy| pixels: 10 in
            // steps of 4 gives 4, 4 and 2. The step must be positive, or the loop would not end.
            y += direction * std::min(step, std::abs(dy) - moved);
            moveTo(174, y);
        }
        release(174, y, platform::MouseButton::Left, modifiers);
    }

    TDIBmpList digits;
    TWPControl panel;
    TDigiWheel wheel;
    std::vector<int32_t> changes;
    int releases = 0;
};

TEST_F(Wheel, EightPixelsUpwardIsOneStep) {
    dragBy(-8);
    EXPECT_EQ(wheel.Value(), -7);
    EXPECT_EQ(changes, (std::vector<int32_t>{-7}));
    EXPECT_EQ(releases, 1);
    // 80 pixels at 8 a step are ten steps, from -7 to 3.
    dragBy(-80, 8);
    EXPECT_EQ(wheel.Value(), 3);
    dragBy(24, 3);  // downward, in 3-pixel moves: sub-steps add up
    EXPECT_EQ(wheel.Value(), 0);
}

TEST_F(Wheel, CtrlNeedsSixtyFourPixelsAStep) {
    // moveTo leaves the button and modifier state alone, so what is set here and by press stays in
    // force during the moves.
    holdModifiers(platform::kControlKey);
    // One pixel short of a fine step, so the value must not move yet.
    dragBy(-63, 7, platform::kControlKey);
    EXPECT_EQ(wheel.Value(), -8);
    dragBy(-64, 8, platform::kControlKey);
    EXPECT_EQ(wheel.Value(), -7);
}

TEST_F(Wheel, TheOtherMouseButtonIsTheFineModifierToo) {
    press(174, 69);
    press(174, 69, platform::MouseButton::Right);  // held as a modifier: no new drag
    // Eight moves of 8 pixels, from 69 to 5, make 64: one fine step, where a plain drag would have
    // made eight.
    for (int y = 69; y > 5; y -= 8) moveTo(174, y - 8);
    release(174, 5, platform::MouseButton::Right);
    release(174, 5);
    EXPECT_EQ(wheel.Value(), -7);
}

TEST_F(Wheel, ValueStaysWithinItsLimits) {
    // From -8 to the upper limit takes 72 steps, or 576 pixels; the drag goes far beyond that and
    // the value stops at 64.
    dragBy(-2000, 20);
    EXPECT_EQ(wheel.Value(), 64);
    dragBy(3000, 20);
    EXPECT_EQ(wheel.Value(), -64);
    wheel.SetValueEx(500, true);
    EXPECT_EQ(wheel.Value(), 64);
}

TEST_F(Wheel, SettingTheValueFiresNoChange) {
    wheel.SetValue(10);
    EXPECT_EQ(wheel.Value(), 10);
    EXPECT_TRUE(changes.empty());
}

TEST_F(Wheel, DragBackToTheStartFiresNoRelease) {
    // Eight pixels up and the same eight back. Both changes are reported as they happen, but
    // OnRelease stays silent because the value at the release equals the one at the press.
    press(174, 69);
    moveTo(174, 61);
    EXPECT_EQ(wheel.Value(), -7);
    moveTo(174, 69);
    release(174, 69);
    EXPECT_EQ(wheel.Value(), -8);
    EXPECT_EQ(changes, (std::vector<int32_t>{-7, -8}));
    EXPECT_EQ(releases, 0);
}

TEST_F(Wheel, PointerIsHiddenKeptInsideTheScreenAndPutBack) {
    // The form's window is at (100, 100) on the screen, so screen positions here are window
    // positions plus 100.
    press(174, 69);  // screen (274, 169)
    EXPECT_TRUE(form->cursorHiddenNow());
    EXPECT_EQ(form->shownCursor(), controls::CursorLook::Hidden);
    // Up past the cursor area's top (32): the pointer goes to the bottom side by as much.
    moveTo(174, 69 - 100);
    moveTo(174, -80);  // screen y 20: 12 past the top
    EXPECT_EQ(form->pointerOnScreen().y, 1048 - 12);
    // 149 pixels up from the press, 18 whole steps with 5 pixels over: the value is 10 here.
    const int32_t valueThere = wheel.Value();
    // Screen y 1028, 8 pixels above the relocated pointer, turned back into window coordinates.
    // Only those 8 pixels may count; the jump of the pointer itself must not.
    moveTo(174, 1048 - 12 - 100 - 8);  // keeps counting from the relocated place
    EXPECT_EQ(wheel.Value(), valueThere + 1);
    release(174, 1048 - 12 - 100 - 8);
    EXPECT_EQ(form->pointerOnScreen(), (Point{274, 169}));
    EXPECT_FALSE(form->cursorHiddenNow());
    // 18 steps before the relocation and one after it: -8 + 18 + 1 = 11.
    EXPECT_EQ(wheel.Value(), -8 + (169 - 20) / 8 + 1);
}

TEST_F(Wheel, ClickZonesStepAtOnceThenAfter250ThenEvery50) {
    moveTo(174, 57);  // 4 pixels above the top edge: the up zone
    EXPECT_EQ(wheel.Zone(), 1);
    EXPECT_EQ(form->shownCursor(), controls::CursorLook::SelectUp);
    EXPECT_TRUE(window().hasCursorImage());
    press(174, 57);
    EXPECT_EQ(wheel.Value(), -7);
    // wait moves the clock and then runs one idle, so 249 and 1 test both sides of the 250 ms
    // limit.
    wait(249);
    EXPECT_EQ(wheel.Value(), -7);
    wait(1);
    EXPECT_EQ(wheel.Value(), -6);
    wait(49);
    EXPECT_EQ(wheel.Value(), -6);
    wait(1);
    EXPECT_EQ(wheel.Value(), -5);
    wait(50);
    wait(50);
    EXPECT_EQ(wheel.Value(), -3);
    wait(100);  // a host that idles only every 100 ms gets one step an idle, not a burst
    EXPECT_EQ(wheel.Value(), -2);
    release(174, 57);
    // Long enough for several repeats; an unchanged value shows that the release stopped the
    // timer.
    wait(500);
    EXPECT_EQ(wheel.Value(), -2);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(changes, (std::vector<int32_t>{-7, -6, -5, -4, -3, -2}));
}

TEST_F(Wheel, ZoneRowsAboveBelowAndOnTheWheel) {
    // Rows relative to the wheel's top (61): -5 … -2 up, 17 … 20 down, the rest a drag.
    struct Case {
        int row;
        int32_t zone;
    };
    // Each border is tested from both sides. Rows -1 and 16 still belong to the drag, so a press
    // that just misses a click zone takes hold of the wheel.
    for (const Case c : {Case{-6, 0}, {-5, 1}, {-2, 1}, {-1, 0}, {0, 0}, {8, 0}, {16, 0}, {17, -1}, {20, -1}, {21, 0}}) {
        moveTo(174, 61 + c.row);
        EXPECT_EQ(wheel.Zone(), c.zone) << c.row;
    }
    moveTo(174, 61 + 18);
    press(174, 61 + 18);
    EXPECT_EQ(wheel.Value(), -9);
    release(174, 61 + 18);
    moveTo(174, 61 + 8);
    press(174, 61 + 8);  // on the wheel: a drag, no step
    EXPECT_EQ(wheel.Value(), -9);
    EXPECT_EQ(form->shownCursor(), controls::CursorLook::Hidden);
    release(174, 61 + 8);
    EXPECT_EQ(form->shownCursor(), controls::CursorLook::SelectUpDown);
}

TEST_F(Wheel, AltClickResets) {
    wheel.SetValue(20);
    press(174, 69, platform::MouseButton::Left, platform::kAltKey);
    release(174, 69, platform::MouseButton::Left, platform::kAltKey);
    EXPECT_EQ(wheel.Value(), -8);
    // SetValue(20) above reported nothing, so the reset is the only change in the list.
    EXPECT_EQ(changes, (std::vector<int32_t>{-8}));
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(wheel.mouseCaptured());
}

TEST_F(Wheel, DetentPausesAtTheDefault) {
    // Adds the option to those already set; assigning wwPause alone would drop the others.
    wheel.SetOptions(static_cast<TWheelOptions>(wheel.Options() | wheelOptions({wwPause})));
    // The detent sits at the default value, so moving the default to 0 puts the pause in the way
    // of a drag up from -5.
    wheel.DefaultValue = 0;
    wheel.SetValue(-5);
    const int32_t z = wheel.DetentSize();
    EXPECT_EQ(z, 2 * 20 * 8);  // 320 sub-steps: 20 pixels at 16 a pixel
    press(174, 69);
    int y = 69;
    std::vector<int32_t> values;
    for (int i = 0; i < 80; ++i) {
        moveTo(174, --y);  // one pixel (16 sub-steps) at a time
        // values[i] is the reading after i + 1 pixels, hence the indices one below the pixel
        // counts in the checks.
        values.push_back(wheel.Value());
    }
    release(174, y);
    // 40 pixels to reach 0 from -5; then 20 more pixels at 0; then 8 a step again.
    EXPECT_EQ(values[39], 0);
    EXPECT_EQ(values[38], -1);
    EXPECT_EQ(values[59], 0);
    EXPECT_EQ(values[60 + 6], 0);
    // Pixel 68 is 40 to reach 0, 20 held there and 8 for the next step.
    EXPECT_EQ(values[60 + 7], 1);
    // 20 pixels past the pause: two steps of 8, with 4 left over.
    EXPECT_EQ(values[79], 2);
}

TEST_F(Wheel, ShiftDragIgnoresTheDetent) {
    wheel.SetOptions(static_cast<TWheelOptions>(wheel.Options() | wheelOptions({wwPause})));
    wheel.DefaultValue = 0;
    wheel.SetValue(-1);
    // 16 pixels are two steps, straight through 0. With the pause the wheel would still stand at
    // 0, since only 8 pixels remain after reaching it.
    dragBy(-16, 4, platform::kShiftKey);
    EXPECT_EQ(wheel.Value(), 1);
}

TEST_F(Wheel, LinkedWheelFollowsHorizontalMoves) {
    TDigiWheel other;
    other.setParent(&panel);
    other.setBounds(10, 10, 25, 16);
    other.MoveSpeed = 2;
    other.SetSlowMotionDiv(8);
    other.SetMin(0);
    other.SetMax(100);
    wheel.LinkedWheel = &other;
    press(174, 69);
    // A purely horizontal move, so the dragged wheel itself keeps its value: 16 pixels at 8 a step
    // give the linked one two steps.
    moveTo(174 + 16, 69);  // right: the linked wheel goes up by two
    release(174 + 16, 69);
    EXPECT_EQ(other.Value(), 2);
    EXPECT_EQ(wheel.Value(), -8);
    // A local control dies before the fixture's panel, so it leaves the panel first.
    other.setParent(nullptr);
}

TEST_F(Wheel, ADragWhoseReleaseWasLostEndsAtTheNextPress) {
    press(174, 69);
    moveTo(174, 61);
    EXPECT_EQ(wheel.Value(), -7);
    heldButtons = 0;  // the release went elsewhere
    press(174, 69);
    // The lost drag had changed the value from -8 to -7, so its end counts as a release.
    EXPECT_EQ(releases, 1);  // the lost drag ended, with its release
    EXPECT_TRUE(wheel.Pressed());
    EXPECT_TRUE(wheel.mouseCaptured());
    moveTo(174, 53);  // above the wheel: still followed
    release(174, 53);
    // The new drag starts from -7 and goes 16 pixels up, two steps.
    EXPECT_EQ(wheel.Value(), -5);
    EXPECT_EQ(releases, 2);
    EXPECT_FALSE(form->cursorHiddenNow());
}

TEST_F(Wheel, OtherControlsDoNotHearThePointerDuringADrag) {
    struct Listener : controls::Control {
        void mouseEnter() override { ++entered; }
        int entered = 0;
    } other;
    other.setParent(&panel);
    // Covers x 162 to 186 and y 0 to 29, so the drag to (174, 10) ends right over it.
    other.setBounds(162, 0, 25, 30);
    press(174, 69);
    moveTo(174, 10);  // the hidden pointer passes over the other control
    release(174, 10);
    EXPECT_EQ(other.entered, 0);
    other.setParent(nullptr);
}

// ---- drawing ----

// The glyph drawn at each of the three digit places, read from the frame.
std::vector<int> shownGlyphs(const controls::Form& f) {
    std::vector<int> glyphs;
    const ConstPixelView frame = f.frame();
    for (int k = 0; k < 3; ++k) {
        // The middle of the glyph: row 5 of 11 and column 3 of 7, in a digit area that begins one
        // pixel right of and two below the wheel's corner. The mask drops the top byte.
        const uint32_t p = frame.row(61 + 2 + 5)[162 + 1 + 7 * k + 3] & 0xFFFFFF;
        // Undoes glyphGrey: 160 / 16 - 1 = 9. It holds only while the wheel is not pressed, as the
        // brighter grey 176 would read as glyph 10.
        glyphs.push_back(static_cast<int>((p & 0xFF) / 16) - 1);
    }
    return glyphs;
}

TEST_F(Wheel, EveryDigitAndTheSignsAreDrawnFromTheStrip) {
    // Glyph 0 is blank, glyph d + 1 is digit d and glyph 11 is the minus sign.
    constexpr int blank = 0, minus = 11;
    EXPECT_EQ(shownGlyphs(*form), (std::vector<int>{minus, blank, 9}));  // -8: minus, blank, eight
    for (int d = 0; d <= 9; ++d) {
        wheel.SetValue(d * 11);  // two of the same digit (up to 64), or the maximum
        // Read back because the limit may have cut it: d = 7 asks for 77, gets 64 and must show
        // glyphs 7 and 5. A leading zero is left blank, but the ones place shows its zero.
        const int32_t v = wheel.Value();
        const int tens = v / 10, ones = v % 10;
        EXPECT_EQ(shownGlyphs(*form), (std::vector<int>{blank, tens ? tens + 1 : blank, ones + 1})) << v;
    }
    for (int d = 6; d <= 9; ++d) {  // the digits the loop above could not reach twice
        wheel.SetValue(-d);
        EXPECT_EQ(shownGlyphs(*form), (std::vector<int>{minus, blank, d + 1})) << -d;
    }
    // With the lower limit at -64 the next call would be cut to -64 and never reach the null
    // value.
    wheel.SetMin(-200);
    wheel.SetValue(-100);  // NullValue: dashes
    EXPECT_EQ(shownGlyphs(*form), (std::vector<int>{minus, minus, minus}));
}

TEST_F(Wheel, FramedInTheStripsShadeAndBrightWhilePressed) {
    const ConstPixelView frame = form->frame();
    // 0x101010 is the grey of glyph 0; the frame colours are derived from the strip's background.
    const TColorShade shade = makeColorShade(controls::pixelToColor(0x101010));
    EXPECT_EQ(frame.row(61)[162], controls::colorToPixel(shade.Dark));
    // The second frame, one lower and further right, shows where the background
    // frame inside does not cover it.
    EXPECT_EQ(frame.row(62)[162 + 24], controls::colorToPixel(shade.Dark));
    EXPECT_EQ(frame.row(62)[163], 0x101010u);  // the background frame
    EXPECT_EQ(frame.row(63)[164 + 7 * 2 + 2], glyphGrey(9));           // the eight's glyph at (1, 2)
    press(174, 69);
    // the eight's grey 160 becomes 176 while pressed
    EXPECT_EQ(form->frame().row(63)[164 + 7 * 2 + 2], 0xB0B0B0u);
    release(174, 69);
    EXPECT_EQ(form->frame().row(63)[164 + 7 * 2 + 2], glyphGrey(9));
    // The same pixel in the window, not just in the form's frame. Here x comes first, while the
    // frame is indexed by row and then column.
    EXPECT_EQ(window().shownPixel(164 + 7 * 2 + 2, 63), glyphGrey(9));
}

// A wheel without a form or the bridge's settings, so these are the values from its own
// constructor.
TEST(DigitWheel, NewWheelDefaults) {
    TDigiWheel w;
    EXPECT_EQ(w.width(), 29);
    EXPECT_EQ(w.height(), 29);
    EXPECT_EQ(w.MoveSpeed, 32);
    EXPECT_EQ(w.SlowMotionDiv(), 4);
    EXPECT_EQ(w.Min(), 0);
    EXPECT_EQ(w.Max(), 65536);
    EXPECT_EQ(w.NumDigits, 3);
    EXPECT_EQ(w.NullValue, -1);
    EXPECT_TRUE(w.HasOption(wwIncMode));
    EXPECT_TRUE(w.HasOption(wwBorder));
    w.SetOptions(0);
    EXPECT_TRUE(w.HasOption(wwIncMode));  // always on
    EXPECT_EQ(w.cursor(), controls::crSelUpDown);
    w.SetSlowMotionDiv(1000);
    EXPECT_EQ(w.SlowMotionDiv(), 256);
}

// ---- wallpaper panel ----

class Panel : public ComponentRig {};

// Gives each pixel its own number, so a shown pixel tells which source pixel it came from. That
// holds for widths up to 1000; the + 1 keeps the first pixel apart from black.
TDIBmp numberedPicture(int w, int h) {
    TDIBmp picture;
    picture.SetSize(w, h, 24);
    PixelView canvas = picture.Canvas();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) canvas.row(y)[x] = static_cast<uint32_t>(y * 1000 + x + 1);
    return picture;
}

TEST_F(Panel, WallpaperOfThePanelsSizeIsDrawnOnce) {
    controls::Form& f = openForm(274, 82);
    TWPControl panel;
    panel.setParent(&f);
    panel.setBounds(0, 0, 274, 82);
    panel.SetWallPaper(numberedPicture(274, 82));
    f.idle();
    EXPECT_EQ(panel.LastTileCount(), 1);
    for (int y : {0, 40, 81})
        for (int x : {0, 137, 273}) EXPECT_EQ(window().shownPixel(x, y), static_cast<uint32_t>(y * 1000 + x + 1));
    panel.setParent(nullptr);
}

TEST_F(Panel, SmallerWallpaperRepeatsFromTheTopLeft) {
    controls::Form& f = openForm(100, 50);
    TWPControl panel;
    panel.setParent(&f);
    panel.setBounds(0, 0, 100, 50);
    panel.SetWallPaper(numberedPicture(30, 20));
    f.idle();
    // Three tiles cover only 90 of 100 pixels across and two only 40 of 50 down, so a cut fourth
    // column and third row are drawn.
    EXPECT_EQ(panel.LastTileCount(), 4 * 3);
    // 65 % 30 = 5 and 45 % 20 = 5: source pixel (5, 5), number 5006.
    EXPECT_EQ(window().shownPixel(65, 45), static_cast<uint32_t>(5 * 1000 + 5 + 1));
    panel.setParent(nullptr);
}

TEST_F(Panel, WithoutWallpaperTheColourAndWithOnPaintTheEvent) {
    controls::Form& f = openForm(40, 40);
    TWPControl panel;
    panel.setParent(&f);
    panel.setBounds(0, 0, 40, 40);
    f.idle();
    EXPECT_EQ(window().shownPixel(20, 20), 0u);  // starts black
    panel.color = controls::clGreen;
    panel.invalidate();
    f.idle();
    EXPECT_EQ(window().shownPixel(20, 20), controls::colorToPixel(controls::clGreen));
    panel.SetWallPaper(numberedPicture(40, 40));
    // The panel has a wallpaper by now, yet the pixel must come out white: what the event paints
    // is what shows.
    panel.OnPaint = [](Canvas& canvas) { canvas.fillRect(Rect{0, 0, 40, 40}, controls::clWhite); };
    f.idle();
    EXPECT_EQ(window().shownPixel(20, 20), 0xFFFFFFu);
    panel.setParent(nullptr);
}

TEST(WallPaper, MovingThePanelTellsItsForm) {
    TWPControl panel;
    int moves = 0;
    panel.OnMove = [&](controls::Control*) { ++moves; };
    panel.setBounds(0, 0, 10, 10);
    panel.setBounds(0, 0, 20, 20);  // resized only
    panel.setBounds(5, 0, 20, 20);
    // Only the last call changes the position. The first leaves it at (0, 0), so it does not count
    // either.
    EXPECT_EQ(moves, 1);
}

TEST(WallPaper, MarginsKeepTheirPartsAtTheEdges) {
    TWallPaper paper;
    paper.Bitmap = numberedPicture(10, 10);
    // Leaves a middle part of 6 × 6 in the 10 × 10 bitmap, source pixels 2 to 7 each way.
    paper.MarginLeft = paper.MarginTop = paper.MarginRight = paper.MarginBottom = 2;
    std::vector<uint32_t> pixels(25 * 25);
    const PixelView view{pixels.data(), 25, 25, 25};
    Canvas canvas(view, Point{0, 0}, Rect{0, 0, 25, 25});
    EXPECT_GT(paper.Paint(canvas, Rect{0, 0, 25, 25}), 4);
    EXPECT_EQ(pixels[0], 1u);                     // the corner
    // Source pixel (9, 9), number 9010. Plain tiling would put (4, 4) here, since 24 % 10 = 4.
    EXPECT_EQ(pixels[24 * 25 + 24], 9u * 1000 + 10);  // the opposite corner, from the bitmap's own
    // The middle repeats every 6 pixels from 2, so its second tile starts at 8. Pixel 12 is 4 into
    // it, source 2 + 4 = 6, number 6007.
    EXPECT_EQ(pixels[12 * 25 + 12], static_cast<uint32_t>((2 + (12 - 8) % 6) * 1000 + (2 + (12 - 8) % 6) + 1));
}

TEST_F(Panel, DroppedFilesReachTheHandler) {
    controls::Form& f = openForm(100, 100);
    TWPControl panel;
    panel.setParent(&f);
    panel.setBounds(0, 0, 100, 100);
    std::vector<std::string> got;
    Point at;
    panel.OnDropFiles = [&](const std::vector<std::string>& files, Point p) {
        got = files;
        at = p;
    };
    const std::string longName = "/tmp/" + std::string(300, 'n') + ".wav";
    // The panel fills the window from (0, 0), so the drop point is the same in both coordinate
    // systems.
    window().postDrop({false, true}, {"", {"/tmp/a.wav", longName}}, {30, 40});
    f.idle();
    EXPECT_EQ(got, (std::vector<std::string>{"/tmp/a.wav", longName}));  // full names, however long
    EXPECT_EQ(at, (Point{30, 40}));
    panel.setParent(nullptr);
}

}  // namespace


namespace {

using namespace lumbra;

class WheelMenu : public Wheel {};

TEST_F(WheelMenu, RightPressOnAWheelWithAMenuOnlyOpensTheMenu) {
    platform::HeadlessPopupMenus menus;
    platform::usePopupMenuSystem(&menus);
    controls::PopupMenu popup;
    platform::MenuItem reset;
    reset.text = "Reset";
    reset.identifier = 7;
    popup.menu.items = {reset};
    int chosen = -1;
    popup.OnChoose = [&](int id) { chosen = id; };
    wheel.popupMenu = &popup;
    // The answer is set before the press, because the menu opens and is answered while the press
    // is handled.
    menus.script({platform::HeadlessPopupMenus::choose(7)});
    press(174, 69, platform::MouseButton::Right);
    EXPECT_FALSE(wheel.Pressed());
    EXPECT_FALSE(form->cursorHiddenNow());
    release(174, 69, platform::MouseButton::Right);
    EXPECT_EQ(chosen, 7);
    // The menu system is a local object, so it is taken out of use before it is destroyed.
    platform::usePopupMenuSystem(nullptr);
}

}  // namespace

namespace {

using namespace lumbra;

class NumWheel : public component_rig::ComponentRig {};

TEST_F(NumWheel, WithoutGlyphsTheValueIsWrittenRightAligned) {
    controls::Form& f = openForm(100, 40);
    TDigiWheel w;
    w.setParent(&f);
    w.setBounds(10, 5, 40, 20);
    w.color = controls::clWhite;
    // Clears the border option, which is on by default; otherwise the frame would count as ink on
    // both sides.
    w.SetOptions(0);
    w.SetValue(42);
    f.idle();
    int leftInk = 0, rightInk = 0;
    // Counts the pixels that are not background in each half of the wheel, which spans x 10 to 49
    // and is split at 30.
    for (int y = 5; y < 25; ++y)
        for (int x = 10; x < 50; ++x)
            if (window().shownPixel(x, y) != 0xFFFFFFu) (x < 30 ? leftInk : rightInk)++;
    EXPECT_GT(rightInk, 10);  // the digits, at the right
    EXPECT_EQ(leftInk, 0);
    w.setParent(nullptr);
}

}  // namespace
