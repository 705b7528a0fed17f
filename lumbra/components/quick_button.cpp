/*
 * Draws a button from a strip of glyphs and animates the change between its up and down pictures.
 * State changes from the mouse, accelerators and values go through SetDown, which either shows the
 * new state or starts a fade. A fade is `level` moving between 0 and 256: the thread's shared
 * timer calls FadeStep, which moves it and repaints, and with FX_Blend the bitmap painter reads
 * `level` instead of `down`. The timer holds plain pointers, so a button must unsubscribe before
 * it is destroyed.
 */
#include "lumbra/components/quick_button.h"

#include <algorithm>
#include <memory>

#include "lumbra/components/pixel_blend.h"
#include "lumbra/components/scratch_bitmap.h"
#include "lumbra/controls/form.h"
#include "lumbra/controls/per_thread.h"
#include "platform/text_renderer.h"

namespace lumbra {
namespace {

// One fade timer for the buttons of each user-interface thread.
controls::PerThread<TQuickSharedTimer>& fadeTimers() {
    controls::TimerTicks::shared();  // made first, so it goes after the timers at unload
    static controls::PerThread<TQuickSharedTimer> timers;
    return timers;
}

// Makes the calling thread's timer on first use. FadeTimer() only looks one up, so code that
// merely asks or unsubscribes uses that and must allow for null.
TQuickSharedTimer& fadeTimer() {
    return fadeTimers().get([] {
        auto timer = std::make_unique<TQuickSharedTimer>();
        timer->SetInterval(TCustomQuickBtn::kFadeInterval);
        return timer;
    });
}

// At speed 0 the level would stand still and the fade would never leave the timer; 256 crosses the
// whole range in one step.
constexpr int32_t kMinSpeed = 1, kMaxSpeed = 256;
constexpr controls::Color kFramedFace = controls::clBtnFace;

}  // namespace

TCustomQuickBtn::TCustomQuickBtn() : options(btnOptions({tbHasDownGlyph, tbTrashGlyph, tbAutoSize})) {
    setBounds(0, 0, 32, 32);
    opaque = true;
    maximum = 1;
    DefaultValue = 0;
    // The initial options bypass SetOptions, so the offsets have to be worked out here.
    UpdateOffsets();
}

TCustomQuickBtn::~TCustomQuickBtn() {
    if (TQuickSharedTimer* timer = FadeTimer()) timer->UnsubscribeObject(this);
}

TQuickSharedTimer* TCustomQuickBtn::FadeTimer() { return fadeTimers().find(); }

void TCustomQuickBtn::SetOptions(TTransBtnOptions set) {
    if (set == options) return;
    options = set;
    UpdateOffsets();
    AutoSize();
    invalidate();
}

void TCustomQuickBtn::SetFXType(TFXType type) {
    fxType = type;
    // With FX_Blend the painter goes by `level`, so a button that is already down needs the full
    // level to keep its down picture.
    if (down) level = kLevelDown;
    PrepareGlyphForFades();
    invalidate();
}

// The fades mix 24-bit pictures: an own strip is converted once, when it or
// the effect type is set.
void TCustomQuickBtn::PrepareGlyphForFades() {
    // A list's strip is shared and stays as it is; PaintBitmap converts a copy of it during a fade
    // when needed.
    if (fxType == FX_Blend && !glyph.Empty() && glyph.BitCount() != 24) glyph.SetBitCount(24);
}

void TCustomQuickBtn::SetFXAttack(int32_t speed) { fxAttack = std::clamp(speed, kMinSpeed, kMaxSpeed); }
void TCustomQuickBtn::SetFXRelease(int32_t speed) { fxRelease = std::clamp(speed, kMinSpeed, kMaxSpeed); }

void TCustomQuickBtn::SetGlyph(const TDIBmp& strip) {
    glyph.Assign(strip);
    PrepareGlyphForFades();
    UpdateOffsets();
    AutoSize();
    invalidate();
}

void TCustomQuickBtn::SetBmpList(TDIBmpList* list) {
    // Kept as a bare pointer and read at every paint: the list must stay alive until it is
    // replaced here.
    bmpList = list;
    UpdateOffsets();
    AutoSize();
    invalidate();
}

void TCustomQuickBtn::SetNumGlyphs(int32_t n) {
    glyph.SetILCount(n);
    AutoSize();
    invalidate();
}

void TCustomQuickBtn::SetILIndex(int32_t index) {
    if (index == ilIndex) return;
    ilIndex = index;
    invalidate();
}

void TCustomQuickBtn::SetSourceButton(TCustomQuickBtn* source) {
    if (!source || source == this) return;
    glyph.Assign(source->glyph);
    bmpList = source->bmpList;
    ilIndex = source->ilIndex;
    setBounds(left(), top(), source->width(), source->height());
    // The offsets are copied but the options are not, so a later UpdateOffsets, as from SetGlyph,
    // works them out again from this button's own options.
    downOffset = source->downOffset;
    disabledOffset = source->disabledOffset;
    overOffset = source->overOffset;
    invalidate();
}

// The strip holds up, down, disabled and over glyphs in that order, and an absent one takes no
// place: with down and over only, the offsets are 1 and 2. A state without a glyph keeps offset 0,
// the up picture.
void TCustomQuickBtn::UpdateOffsets() {
    int32_t k = 0;
    downOffset = disabledOffset = overOffset = 0;
    if (HasOption(tbHasDownGlyph)) downOffset = ++k;
    if (HasOption(tbHasDisabledGlyph)) disabledOffset = ++k;
    if (HasOption(tbHasOnOverGlyph)) {
        overOffset = ++k;
        // Fades always run toward downOffset, so a strip with only an over glyph can still fade to
        // it.
        if (!HasOption(tbHasDownGlyph)) downOffset = overOffset;
    }
}

void TCustomQuickBtn::AutoSize() {
    if (Style != FS_Bitmap || !HasOption(tbAutoSize)) return;
    const TDIBmp& strip = Strip();
    if (strip.Empty()) return;
    // Two pixels on each side, the same inset PaintBitmap uses: a 20×18 glyph gives a 24×22
    // button.
    const int32_t border = HasOption(tbBorder) ? 4 : 0;
    setBounds(left(), top(), strip.GlyphWidth() + border, strip.Height() + border);
}

void TCustomQuickBtn::ShowState() {
    if (HasOption(tbInvalidate))
        invalidate();
    else
        RepaintNow();
}

// ---- state ----

void TCustomQuickBtn::SetDown(bool state) {
    if (state == down) return;
    down = state;
    if (fxType != FX_None && FXWhen == FX_OnPress) {
        // Starts one step above full, because StartFade takes a step at once. With release 64 the
        // level goes 320, 256, 192, 128, 64, 0, so even a very short press shows the complete down
        // picture for one frame.
        if (!down) level = kLevelDown + fxRelease;
        StartFade(down);
    } else {
        ShowState();
    }
}

void TCustomQuickBtn::SetValueEx(int32_t v, bool withEvent) {
    const bool wanted = v > 0;
    // Must be compared before SetDown, which overwrites `down`.
    const bool changed = wanted != down;
    SetDown(wanted);
    if (withEvent && changed && OnClick) OnClick(this);
}

void TQuickBtn::SetDown(bool state) {
    // Stored before the base call, whose repaint may run an OnPaint handler that reads Value().
    if (state != down) value = state ? 1 : 0;
    TCustomQuickBtn::SetDown(state);
}

void TCustomQuickBtn::enabledChanged() {
    if (!enabled()) SetDown(false);
    // Needed even after SetDown, which returns early for a button that is already up and would
    // leave the disabled glyph unshown.
    RepaintNow();
}

// ---- fades ----

bool TCustomQuickBtn::Fading() const {
    const TQuickSharedTimer* timer = FadeTimer();
    return timer && timer->Subscribed(&FadeRoutine, this);
}

void TCustomQuickBtn::FadeRoutine(void* button) { static_cast<TCustomQuickBtn*>(button)->FadeStep(); }

void TCustomQuickBtn::StartFade(bool toDown) {
    if (fxType == FX_None) return;
    towardDown = toDown;
    // A visible button takes its first step now instead of waiting for the timer: attack 85 gives
    // 85, 170, 255, 256. A hidden one without tbHiddenAnim leaves the timer and jumps to the end
    // level.
    if ((parent() && showing()) || HasOption(tbHiddenAnim)) {
        fadeTimer().Subscribe(&FadeRoutine, this);
        FadeStep();
    } else {
        if (TQuickSharedTimer* timer = FadeTimer()) timer->Unsubscribe(&FadeRoutine, this);
        level = towardDown ? kLevelDown : 0;
        ShowState();
    }
}

void TCustomQuickBtn::FadeStep() {
    bool ended = false;
    if (towardDown) {
        level += fxAttack;
        if (level >= kLevelDown) level = kLevelDown, ended = true;
    } else {
        level -= fxRelease;
        if (level <= 0) level = 0, ended = true;
    }
    // A blinking button stays subscribed and turns round at each end. Once its condition no longer
    // holds, it stops at the next end it reaches.
    if (ended) {
        const bool blink = (FXBlink == FX_BlinkOnPress && down) || (FXBlink == FX_BlinkOnOver && hover);
        if (blink)
            towardDown = !towardDown;
        else if (TQuickSharedTimer* timer = FadeTimer())
            timer->Unsubscribe(&FadeRoutine, this);
    }
    RepaintNow();
}

// ---- painting ----

void TCustomQuickBtn::paint(Canvas& canvas) {
    Rect area{0, 0, width(), height()};
    if (Style == FS_Bitmap)
        PaintBitmap(canvas, area);
    else
        PaintFramed(canvas, area);
    if (OnPaint) OnPaint(canvas);
}

void TCustomQuickBtn::PaintBorder(Canvas& canvas, Rect area) {
    const TColorShade shade = makeColorShade(parent() ? parent()->color : color);
    // Dark all round first, then light over the right and bottom edges, which gives a sunken look.
    // Callers inset their content by 2 to clear both frames.
    canvas.frameRect(area, shade.Dark);
    canvas.fillRect(Rect{area.right - 1, area.top + 1, area.right, area.bottom}, shade.Light);
    canvas.fillRect(Rect{area.left + 1, area.bottom - 1, area.right, area.bottom}, shade.Light);
    canvas.frameRect(area.inflated(-1, -1), shade.Base);
}

void TCustomQuickBtn::PaintBitmap(Canvas& canvas, Rect area) {
    if (HasOption(tbBorder)) {
        PaintBorder(canvas, area);
        area = area.inflated(-2, -2);
    }
    const TDIBmp& strip = Strip();
    if (strip.Empty()) return;
    if (fxType == FX_Blend) {
        // Only `level` chooses the picture here: 0 is the up glyph, 256 the down glyph, and
        // anything between is mixed.
        const int32_t g = ilIndex + (level > 0 ? downOffset : 0);
        if (level > 0 && level < kLevelDown) {
            // The fade mixes 24-bit pictures; a strip of another depth is converted for it.
            TDIB converted;
            const TDIB* source = &strip;
            if (strip.BitCount() != 24 && strip.BitCount() != 32) {
                converted = strip;
                converted.SetBitCount(24);
                source = &converted;
            }
            // The rectangles come from `strip` but are applied to `source`, so this relies on the
            // conversion changing the depth alone.
            const Rect up = strip.GlyphRect(ilIndex), shown = strip.GlyphRect(g);
            const int32_t w = std::min({up.width(), shown.width(), area.width()});
            const int32_t h = std::min({up.height(), shown.height(), area.height()});
            if (w <= 0 || h <= 0) return;
            TScratchBitmap scratch(w, h);
            // The down picture is the `full` side: at level 64 it contributes a quarter and the up
            // picture three quarters.
            crossFade(scratch.View(), source->View().sub(shown), source->View().sub(up), level);
            canvas.drawPixels(area.left, area.top, scratch.View());
            return;
        }
        PaintGlyph(canvas, strip, g, area.left, area.top);
        return;
    }
    PaintGlyph(canvas, strip, StateGlyph(), area.left, area.top);
}

int32_t TCustomQuickBtn::StateGlyph() const {
    if (!enabled()) return ilIndex + disabledOffset;
    if (down) return ilIndex + downOffset;
    if (hover) return ilIndex + overOffset;
    return ilIndex;
}

// The framed styles: a face in the button's colour with a raised (or, when
// down, sunken) frame, the glyph and the caption placed by TextAlign and
// Spacing; the bridge itself uses FS_Bitmap.
void TCustomQuickBtn::PaintFramed(Canvas& canvas, Rect area) {
    const controls::Color face = color == controls::clNone ? kFramedFace : color;
    if (Style != FS_Transparent && !HasOption(tbTransparent)) canvas.fillRect(area, face);
    if (HasOption(tbBorder)) {
        PaintBorder(canvas, area);
        area = area.inflated(-2, -2);
    }
    const TColorShade shade = makeColorShade(face);
    if (Style != FS_Plain && Style != FS_Transparent) {
        // Swapping the two shades turns the raised frame into a sunken one.
        const controls::Color light = down ? shade.Dark : shade.Light, dark = down ? shade.Light : shade.Dark;
        canvas.fillRect(Rect{area.left, area.top, area.right, area.top + 1}, light);
        canvas.fillRect(Rect{area.left, area.top, area.left + 1, area.bottom}, light);
        canvas.fillRect(Rect{area.left, area.bottom - 1, area.right, area.bottom}, dark);
        canvas.fillRect(Rect{area.right - 1, area.top, area.right, area.bottom}, dark);
    }
    const int32_t shift = down && HasOption(tbShowPressed) ? 1 : 0;
    area = area.inflated(-Spacing, -Spacing).offset(shift, shift);
    if (HasOption(tbDownArrow)) {
        const int32_t ax = area.right - 5, ay = area.top + area.height() / 2 - 1;
        // Rows of 5, 3 and 1 pixels. The area is then narrowed so that glyph and caption stay
        // clear of the arrow.
        for (int32_t i = 0; i < 3; ++i) canvas.fillRect(Rect{ax + i, ay + i, ax + 5 - i, ay + i + 1}, controls::clBlack);
        area.right -= 5 + Spacing;
    }
    const TDIBmp& strip = Strip();
    const int32_t glyphWidth = strip.Empty() ? 0 : strip.GlyphWidth();
    const std::string text = CaptionText();
    const platform::Font* captionFont = text.empty() ? nullptr : controls::fontFace(font);
    const int32_t textWidth = captionFont ? captionFont->measure(text) : 0;
    // Glyph and caption side by side for the bitmap alignments, else the glyph in the middle.
    int32_t glyphX = area.left + (area.width() - glyphWidth) / 2;
    Rect textArea = area;
    if (TextAlign == ttaBitmapLeft || TextAlign == ttaBitmapRight) {
        // Centres the pair as one block. Glyph 16, text 40 and Spacing 2 make 58; in an area 100
        // wide from 0, the block starts at 21, with the text at 39 for ttaBitmapLeft, or the glyph
        // at 63 for ttaBitmapRight.
        const int32_t both = glyphWidth + (textWidth ? Spacing + textWidth : 0);
        const int32_t left = area.left + (area.width() - both) / 2;
        glyphX = TextAlign == ttaBitmapLeft ? left : left + both - glyphWidth;
        textArea.left = TextAlign == ttaBitmapLeft ? left + glyphWidth + Spacing : left;
        textArea.right = textArea.left + textWidth;
    }
    if (!strip.Empty())
        PaintGlyph(canvas, strip, StateGlyph(), glyphX, area.top + (area.height() - strip.Height()) / 2);
    if (!captionFont) return;
    int32_t x = textArea.left + (textArea.width() - textWidth) / 2;
    if (TextAlign == ttaTopLeft || TextAlign == ttaLeft || TextAlign == ttaBottomLeft) x = textArea.left;
    if (TextAlign == ttaTopRight || TextAlign == ttaRight || TextAlign == ttaBottomRight) x = textArea.right - textWidth;
    // Centres ascent plus descent: height 20, ascent 11 and descent 3 put the baseline at 14,
    // leaving 3 pixels above and below.
    int32_t baseline = textArea.top + (textArea.height() + captionFont->ascent() - captionFont->descent()) / 2;
    if (TextAlign == ttaTopLeft || TextAlign == ttaTop || TextAlign == ttaTopRight) baseline = textArea.top + captionFont->ascent();
    if (TextAlign == ttaBottomLeft || TextAlign == ttaBottom || TextAlign == ttaBottomRight)
        baseline = textArea.bottom - captionFont->descent();
    if (!enabled()) {
        // Embossed: a light copy one pixel down and right under a dark one.
        canvas.drawText(*captionFont, Point{x + 1, baseline + 1}, text, shade.Light);
        canvas.drawText(*captionFont, Point{x, baseline}, text, shade.Dark);
        return;
    }
    canvas.drawText(*captionFont, Point{x, baseline}, text, font.color);
}

std::string TCustomQuickBtn::CaptionText() const {
    std::string text;
    for (size_t i = 0; i < Caption.size(); ++i) {
        // "&Save && E&xit" becomes "Save & Exit"; a lone "&" at the very end is kept.
        if (Caption[i] == '&' && i + 1 < Caption.size()) ++i;  // "&&" is a plain ampersand
        text += Caption[i];
    }
    return text;
}

char TCustomQuickBtn::CaptionAccelerator() const {
    for (size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&') continue;
        if (Caption[i + 1] != '&') return Caption[i + 1];
        // Steps over the second half of "&&" so that it is not taken for a mark: "R&&D" has no
        // accelerator.
        ++i;
    }
    return 0;
}

bool TCustomQuickBtn::dialogChar(char32_t character) {
    if (AccelKey == kNoAccelerators || !enabled() || character == 0) return false;
    if (const controls::Form* f = form(); f && f->captureControl()) return false;
    auto lower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    const char accelerator = CaptionAccelerator();
    // The cast keeps a caption byte above 127 from turning negative. Only A to Z are folded.
    const bool matches = (accelerator && lower(static_cast<unsigned char>(accelerator)) == lower(character)) ||
                         (AccelKey != 0 && lower(AccelKey) == lower(character));
    if (!matches) return false;
    if (StayDown)
        SetValueEx(down ? 0 : 1, true);
    else
        click();
    return true;
}

// ---- mouse ----

void TCustomQuickBtn::ShowPopup() {
    Point at = toScreen(PopupAlign == Popup_Right ? Point{width(), 0} : Point{0, height()});
    if (BeforePopup) BeforePopup(this, at);
    const bool before = down;
    cancelClick();
    setMouseCapture(false);  // the menu takes the mouse
    // Stops mouseMove from changing the state while the menu is open.
    pressRemembered = false;
    SetDown(true);
    // Shown down while the menu is open; the menu runs from the form's idle calls.
    controls::showPopupMenu(*popupMenu, *this, at, PopupButton == controls::MouseButton::Right,
                            [this, before] { SetDown(before); });
}

void TCustomQuickBtn::mouseDown(controls::MouseButton button, controls::ShiftState, int32_t, int32_t) {
    if (button == PopupButton && popupMenu && PopupAlign != Popup_Normal) {
        ShowPopup();
        return;
    }
    if (button != controls::MouseButton::Left) return;
    // Keeps the state from before the press, which mouseMove needs; a second press without a
    // release must not overwrite it.
    if (!pressRemembered) {
        pressRemembered = true;
        pressState = down;
    }
    if (HasOption(tbNoRelease) && down) {
        pressRemembered = false;
        setMouseCapture(false);
        cancelClick();
        return;
    }
    SetDown(!down);
    if (HasOption(tbDirectClick)) {
        if (OnClick) OnClick(this);
        // The toggle is final once OnClick has fired, so dragging off the button must not undo it.
        if (StayDown) pressRemembered = false;
        cancelClick();
    }
}

void TCustomQuickBtn::mouseMove(controls::ShiftState shift, int32_t x, int32_t y) {
    if (!pressRemembered || !(shift & controls::ssLeft)) return;
    const bool inside = Rect{0, 0, width(), height()}.contains(Point{x, y});
    // Inside shows the opposite of the state before the press, outside restores it.
    SetDown(inside != pressState);
}

void TCustomQuickBtn::mouseUp(controls::MouseButton button, controls::ShiftState, int32_t, int32_t) {
    if (button != controls::MouseButton::Left || !enabled()) return;
    pressRemembered = false;
    if (!StayDown) SetDown(false);
}

void TCustomQuickBtn::click() {
    if (OnClick) OnClick(this);
}

void TCustomQuickBtn::mouseEnter() {
    hover = true;
    if (fxType != FX_None && FXWhen == FX_OnOver)
        StartFade(true);
    else if (HasOption(tbOnOver))
        RepaintNow();
    if (enabled()) FireMouseEnter();
}

void TCustomQuickBtn::mouseLeave() {
    // Cleared before the fade starts, or FX_BlinkOnOver could turn it round again at level 0.
    hover = false;
    if (fxType != FX_None && FXWhen == FX_OnOver) StartFade(false);
    if (HasOption(tbOnOver)) RepaintNow();
    // Fired for disabled buttons too, unlike the enter event.
    FireMouseExit();
}

}  // namespace lumbra
