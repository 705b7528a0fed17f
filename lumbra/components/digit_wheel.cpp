/*
 * Turns mouse presses and pointer movement into changes of a wheel's value, and paints that value
 * as text or as strip digits. mouseDown resets the value, starts timed steps in a click zone, or
 * calls StartDrag; during a drag mouseMove passes pixel differences to ApplyMove, ValueAt turns
 * the position into a value, and mouseUp ends the press. Drag positions count sub-steps,
 * slowMotionDiv × 16 to one unit of value, so slow movement is not lost to rounding. The wheels of
 * one thread share a drag state and a repeat timer, so a wheel clears its part on release or
 * destruction.
 */
#include "lumbra/components/digit_wheel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "lumbra/components/pixel_blend.h"
#include "lumbra/components/scratch_bitmap.h"
#include "lumbra/controls/per_thread.h"
#include "lumbra/controls/cursors.h"
#include "lumbra/controls/form.h"
#include "platform/text_renderer.h"

namespace lumbra {
namespace {

// The drag state shared by all wheels: one mouse, one drag at a time.
struct DragState {
    int32_t startValue = TCustomWheel::kNoDrag;
    // Set at the press and read by StartDrag and ValueAt, so a wheel and its linked wheel agree
    // about pauses for the whole drag.
    bool noDetent = false;
    Point home;      // where the pointer was when the drag started (screen)
    Point previous;  // where it was last read (screen)
    // The wheel whose handler is in the repeat timer; mouseUp and the destructor stop the timer
    // only when it is theirs.
    TCustomWheel* repeating = nullptr;
};

// One drag at a time on each user-interface thread: the wheels of one
// thread share it (linked wheels move together), those of another have their own.
DragState& drag() {
    static controls::PerThread<DragState> states;
    return states.get([] { return std::make_unique<DragState>(); });
}

// The repeat timer of the click zones of each user-interface thread, made on first use.
TQuickTimer& repeatTimer() {
    controls::TimerTicks::shared();  // made first, so it goes after the timers at unload
    static controls::PerThread<TQuickTimer> timers;
    return timers.get([] {
        auto timer = std::make_unique<TQuickTimer>();
        timer->NoOverflow = true;
        return timer;
    });
}

Rect cursorArea() {
    return controls::cursorClipArea().inflated(-TCustomWheel::kCursorMargin, -TCustomWheel::kCursorMargin);
}

// The button that is not dragging acts as the fine modifier: right during a left drag, left during
// any other.
bool fineModifier(controls::ShiftState shift, controls::MouseButton dragButton) {
    if (shift & controls::ssCtrl) return true;
    return dragButton == controls::MouseButton::Left ? (shift & controls::ssRight) != 0 : (shift & controls::ssLeft) != 0;
}

}  // namespace

// ---- TCustomWheel ----

TCustomWheel::TCustomWheel() {
    setBounds(0, 0, 29, 29);
    color = controls::clNone;  // the parent's
}

TCustomWheel::~TCustomWheel() {
    DragState& d = drag();
    // The timer's handler holds `this`, so it must be stopped before the wheel is gone.
    if (d.repeating == this) {
        repeatTimer().SetEnabled(false);
        d.repeating = nullptr;
    }
    // A wheel destroyed in mid-drag gets no mouseUp, so the shared start value and the hidden
    // pointer are restored here.
    if (dragging) {
        d.startValue = kNoDrag;
        if (controls::Form* f = form()) f->hideCursor(false);
    }
}

// Reads the calling thread's drag state, so a drag on another thread does not show here.
int32_t TCustomWheel::DragStartValue() { return drag().startValue; }

void TCustomWheel::SetOptions(TWheelOptions set) {
    options = set;
    invalidate();
}

// The lower limit matters: ValueAt divides by slowMotionDiv × 16, which must not be zero.
void TCustomWheel::SetSlowMotionDiv(int32_t div) { slowMotionDiv = std::clamp(div, 1, 256); }

Rect TCustomWheel::HotRect() const { return Rect{-HotSideX, -HotSideY, width() + HotSideX, height() + HotSideY}; }

std::vector<int32_t> TCustomWheel::Detents() const {
    if (HasOption(wwPause) && DefaultValue != kNoDefault) return {DefaultValue};
    return {};
}

void TCustomWheel::StepValue(int32_t direction) {
    // MoveSpeed 32 steps by 2; any speed below 32 steps by 1.
    SetValueEx(value + std::max(MoveSpeed / 16, 1) * direction, true);
}

void TCustomWheel::SetZone(int32_t direction) {
    zone = direction;
    setCursor(direction > 0 ? controls::crSelUp : direction < 0 ? controls::crSelDown : WheelCursor);
}

// Converts the current value to a drag position. Positions at or above a detent carry an extra
// DetentSize, which ValueAt takes off again; the two must stay inverse. A value exactly on the
// detent therefore starts at the upper end of the pause, and moving up leaves it without a wait.
void TCustomWheel::StartDrag() {
    dragPos = Position(value);
    atDetent = false;
    if (drag().noDetent) return;
    for (int32_t d : Detents())
        if (Position(value) >= Position(d)) {
            dragPos += DetentSize();
            if (Position(value) == Position(d)) atDetent = true;
        }
}

// Each detent stretches the scale by DetentSize positions that give the same value. With
// slowMotionDiv 4, MoveSpeed 32, minimum 0 and a detent at 10, Position is 640 and DetentSize
// 2560: p from 640 to 3199 gives 10, and p = 3264 becomes 704, which gives 11. The loop relies on
// detents in ascending order.
int32_t TCustomWheel::ValueAt(int32_t p) const {
    int32_t c = p;
    if (!drag().noDetent)
        for (int32_t d : Detents()) {
            if (c < Position(d) + DetentSize()) {
                if (c >= Position(d)) c = Position(d);
                break;
            }
            c -= DetentSize();
        }
    return c / (slowMotionDiv * 16) + minimum;
}

void TCustomWheel::ApplyMove(int32_t k, bool fine) {
    k *= MoveSpeed;
    // At the default settings a coarse pixel adds 32 × 4 = 128 sub-steps, two values, and a fine
    // one 32, half a value.
    if (!fine) k *= slowMotionDiv;
    dragPos += k;
    // StartDrag put the position above the pause; a first move down skips the pause, so the value
    // leaves the detent at once in this direction too.
    if (atDetent && k < 0) dragPos -= DetentSize();
    if (k != 0) atDetent = false;
    SetValueEx(ValueAt(dragPos), true);
}

void TCustomWheel::RepeatTick() {
    StepValue(zone);
    // Replaces FirstDelay after the first tick; in a TDigiWheel the ticks then come every 50 ms
    // instead of 250.
    repeatTimer().SetInterval(RepeatDelay());
}

void TCustomWheel::mouseDown(controls::MouseButton button, controls::ShiftState shift, int32_t x, int32_t y) {
    if (dragging) {
        // Another button during a drag only makes it finer; the drag's own
        // button pressed again means its release went elsewhere (the host
        // took the mouse): that drag ends first.
        if (button != dragButton) return;
        mouseUp(dragButton, shift, x, y);
        setMouseCapture(true);  // the new press keeps the mouse
    }
    if (button == controls::MouseButton::Right && popupMenu) return;  // the menu opens on release
    controls::Form* f = form();
    // Works out the zone under the press itself, as no move may have come before it. The buttons
    // are masked out, and since no drag is running mouseMove takes its hover path.
    if (HasOption(wwIncMode)) mouseMove(shift & ~(controls::ssLeft | controls::ssRight | controls::ssMiddle), x, y);
    // Alt, or the middle button pressed or held, returns to the default and starts no drag.
    // Without a default value the press goes on as an ordinary drag.
    if (((shift & controls::ssAlt) || (shift & controls::ssMiddle) || button == controls::MouseButton::Middle) &&
        DefaultValue != kNoDefault) {
        Reset();
        setMouseCapture(false);
        return;
    }
    if (button == controls::MouseButton::Right) setMouseCapture(true);
    DragState& d = drag();
    // Must be set before StartDrag, which reads it. Shift or Ctrl at the press turns pauses off
    // until the next press, even if the key is let go.
    d.noDetent = (shift & (controls::ssShift | controls::ssCtrl)) != 0;
    d.startValue = value;
    dragging = true;
    dragButton = button;
    pressed = true;
    if (!HasOption(wwNoPress)) RepaintNow();
    if (f) {
        d.home = d.previous = f->pointerOnScreen();
        f->hideCursor(true);
    }
    // A press in a zone steps once now, then again by timer until release. The pointer's movement
    // is ignored meanwhile, so StartDrag is not needed.
    if (zone != 0) {
        d.repeating = this;
        TQuickTimer& timer = repeatTimer();
        timer.SetEnabled(false);
        timer.OnTimer = [this] { RepeatTick(); };
        timer.SetInterval(FirstDelay());
        timer.SetEnabled(true);
        StepValue(zone);
        return;
    }
    unspentMove = 0;
    StartDrag();
    // A wheel linked to itself is left out, or sideways movement would also change its own value.
    if (LinkedWheel && LinkedWheel != this) LinkedWheel->StartDrag();
}

void TCustomWheel::mouseMove(controls::ShiftState shift, int32_t x, int32_t y) {
    controls::Form* f = form();
    if (!dragging) {
        if (!HasOption(wwIncMode)) return;
        const Rect hot = HotRect();
        const int32_t zoneHeight = kZoneHeight * pixelHalves / 2;
        // Zones are measured from the hot area, not the bounds. For a height of 29, HotSideY 0 and
        // scale 2, y 0 to 3 steps up and y 25 to 28 steps down.
        const int32_t direction = y < hot.top + zoneHeight ? 1 : y >= hot.bottom - zoneHeight ? -1 : 0;
        // The cursor is compared as well because mouseUp clears the zone but leaves the zone's
        // cursor; the next move over the middle then restores WheelCursor.
        if (direction != zone || cursor() != (direction > 0   ? controls::crSelUp
                                               : direction < 0 ? controls::crSelDown
                                                               : WheelCursor))
            SetZone(direction);
        return;
    }
    if (zone != 0 || !f) return;
    DragState& d = drag();
    Point now = f->pointerOnScreen();
    // Previous minus now: moving up makes dy positive and raises the value, and moving right makes
    // dx negative, hence the sign change for the linked wheel.
    const int32_t dx = d.previous.x - now.x, dy = d.previous.y - now.y;
    // Keep the hidden pointer inside the cursor area: past an edge, it goes to
    // the opposite side by the amount it went past.
    const Rect area = cursorArea();
    Point kept = now;
    // With an area from 32 to 1888, x = 30 goes to 1886 and x = 1890 to 34.
    if (kept.x < area.left) kept.x = area.right - (area.left - kept.x);
    if (kept.x >= area.right) kept.x = area.left + (kept.x - area.right);
    if (kept.y < area.top) kept.y = area.bottom - (area.top - kept.y);
    if (kept.y >= area.bottom) kept.y = area.top + (kept.y - area.bottom);
    if (kept != now) f->movePointer(kept);
    // Stores the place after the jump, so the jump itself does not count as movement next time.
    d.previous = kept;
    const bool fine = fineModifier(shift, dragButton);
    int32_t moved = dy;
    if (pixelHalves != 2) {
        // Pixels at this scale as pixels at 100 %, the remainder kept for the next move.
        unspentMove += dy * 2;
        // At scale 3, three single-pixel moves up give 0, 1 and 1: two pixels at 100 % for three
        // on the screen.
        moved = unspentMove / pixelHalves;
        unspentMove -= moved * pixelHalves;
    }
    if (moved != 0) ApplyMove(moved, fine);
    if (dx != 0 && LinkedWheel && LinkedWheel != this) LinkedWheel->ApplyMove(-dx, fine);
}

void TCustomWheel::mouseUp(controls::MouseButton button, controls::ShiftState shift, int32_t x, int32_t y) {
    if (!dragging || button != dragButton) return;
    DragState& d = drag();
    controls::Form* f = form();
    if (f) {
        // Moved back while still hidden, so the pointer reappears where the press began.
        f->movePointer(d.home);
        f->hideCursor(false);
    }
    if (zone != 0) {
        setCursor(zone > 0 ? controls::crSelUp : controls::crSelDown);
        if (d.repeating == this) {
            repeatTimer().SetEnabled(false);
            d.repeating = nullptr;
        }
        zone = 0;
    }
    // Kept aside because the shared state is cleared before FireRelease; a release handler already
    // finds the drag over.
    const int32_t started = d.startValue;
    d.startValue = kNoDrag;
    dragging = false;
    setMouseCapture(false);
    pressed = false;
    if (!HasOption(wwNoPress)) RepaintNow();
    if (value != started) FireRelease();
}

void TCustomWheel::mouseLeave() {
    // A held zone survives the pointer leaving, so its repeat goes on until the button is
    // released.
    if (!dragging && zone != 0) SetZone(0);
}

// ---- TCustomNumWheel ----

TCustomNumWheel::TCustomNumWheel() {
    // Replaces the base set, so wwAutoSize is off here.
    options = wheelOptions({wwBorder});
    WheelCursor = controls::crSizeNS;
    setCursor(WheelCursor);
}

// The reference is to the member, so a later call with another background changes what it shows.
const TColorShade& TCustomNumWheel::Shade(controls::Color background) {
    if (!shadeMade || shade.Base != background) {
        shade = makeColorShade(background);
        shadeMade = true;
    }
    return shade;
}

// Shrinks `area` by two pixels on each side when the border is drawn, 29 × 29 to 25 × 25, and
// leaves it alone otherwise. The light edges come last and so own the top-right and bottom-left
// corners.
void TCustomNumWheel::PaintBorder(Canvas& canvas, Rect& area) {
    if (!HasOption(wwBorder)) return;
    const TColorShade border = makeColorShade(parent() ? parent()->color : controls::clBtnFace);
    canvas.fillRect(Rect{area.left, area.top, area.right, area.top + 1}, border.Dark);
    canvas.fillRect(Rect{area.left, area.top, area.left + 1, area.bottom}, border.Dark);
    canvas.fillRect(Rect{area.left, area.bottom - 1, area.right, area.bottom}, border.Light);
    canvas.fillRect(Rect{area.right - 1, area.top, area.right, area.bottom}, border.Light);
    canvas.frameRect(area.inflated(-1, -1), border.Base);
    area = area.inflated(-2, -2);
}

void TCustomNumWheel::PaintText(Canvas& canvas, Rect area) {
    const controls::Color background = color != controls::clNone ? color
                                       : parent()                 ? parent()->color
                                                                  : controls::clBtnFace;
    // With clNone nothing is filled; the parent's colour then serves only to choose the text
    // shade.
    if (color != controls::clNone) canvas.fillRect(area, background);
    const TColorShade& s = Shade(background);
    const platform::Font* face = controls::fontFace(font);
    if (!face) return;
    const std::string text = std::to_string(value);
    const int32_t x = area.right - 2 - face->measure(text);
    // Centres the box from ascent to descent: top 2, height 25, ascent 12 and descent 3 give a
    // baseline of 19.
    const int32_t baseline = area.top + (area.height() + face->ascent() - face->descent()) / 2;
    canvas.drawText(*face, Point{x, baseline}, text, pressed && !HasOption(wwNoPress) ? s.Light : font.color);
}

void TCustomNumWheel::paint(Canvas& canvas) {
    Rect area{0, 0, width(), height()};
    PaintBorder(canvas, area);
    PaintText(canvas, area);
}

// ---- TDigiWheel ----

TDigiWheel::TDigiWheel() {
    options = static_cast<TWheelOptions>(options | wheelOptions({wwIncMode}));
    WheelCursor = controls::crSelUpDown;
    setCursor(WheelCursor);
    // Its frame leaves pixels unpainted: each repaint starts from the parent's picture.
    PaintOptions |= poParentBackground;
}

void TDigiWheel::SetOptions(TWheelOptions set) { TCustomWheel::SetOptions(set | wheelOptions({wwIncMode})); }

void TDigiWheel::paint(Canvas& canvas) {
    if (!BmpList || BmpList->Glyph().Empty()) {
        TCustomNumWheel::paint(canvas);
        return;
    }
    // A strip exactly as high as the wheel fills it and gets no frame.
    const bool framed = BmpList->DefaultHeight != height();
    // The same test as at the end of PaintDigits, so brightening happens in the scratch bitmap and
    // the canvas receives the finished picture in one copy.
    if (pressed && framed && !HasOption(wwNoPress)) {
        TScratchBitmap scratch(width(), height());
        const PixelView& view = scratch.View();
        // Start from what the canvas shows, so unpainted pixels keep the background.
        copyPixels(view, -canvas.offset().x, -canvas.offset().y, canvas.view());
        PaintDigits(view, Point{0, 0});
        canvas.drawPixels(0, 0, view);
        return;
    }
    PaintDigits(canvas.view(), canvas.offset());
}

// Draws the frame and the digits into `target`, where the wheel's (0, 0) is `offset`.
void TDigiWheel::PaintDigits(const PixelView& target, Point offset) {
    Canvas into(target, offset, target.bounds());
    const TDIBmp& strip = BmpList->Glyph();
    const bool framed = BmpList->DefaultHeight != height();
    Rect area{0, 0, width(), height()};
    Rect inside = area;
    if (framed) {
        PaintBorder(into, area);
        // Taken after the border, so pressing brightens the inside and not the border.
        inside = area;
        const controls::Color background = strip.Pixels(0, 0);
        const TColorShade& s = Shade(background);
        // Frames a pixel at 100 % wide, whole pixels at the wheel's scale.
        const int32_t line = pixelHalves / 2;
        for (int32_t i = 0; i < line; ++i) {
            into.frameRect(area.inflated(-i, -i), s.Dark);
            // Shifted right and down by one line width. The background frame below covers its top
            // and left edges, so what remains is a thicker dark edge at the right and bottom.
            into.frameRect(area.offset(line, line).inflated(-i, -i), s.Dark);
        }
        area = area.inflated(-line, -line);
        for (int32_t i = 0; i < line; ++i) into.frameRect(area.inflated(-i, -i), background);
        area.top += line;
    }
    // NullValue wins over the number: with the default of -1, a value of -1 shows dashes.
    const int32_t shown = value == NullValue ? TDIBmp::kDashes : value;
    // DrawNumber takes coordinates of the target view, not of the wheel, so the offset is added by
    // hand.
    strip.DrawNumber(into.view(), area.left + into.offset().x, area.top + into.offset().y, NumDigits, shown);
    if (pressed && framed && !HasOption(wwNoPress))
        brighten(into.view().sub(inside.offset(into.offset().x, into.offset().y)), kPressedBrightness);
}

}  // namespace lumbra
