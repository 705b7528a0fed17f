// The glyph button: draws one glyph of a strip for its state and can
// cross-fade between its up and down glyphs, pulse while the mouse is over
// it, and fade while hidden. The fades of every button run on one shared
// 50 ms timer. User-interface thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "color_shade.h"
#include "dibmp_list.h"
#include "quick_graphic_control.h"
#include "quick_timer.h"

namespace lumbra {

// The button's published options, frame styles, alignments and effects, all of
// them: they are the component's interface, which a form sets as it likes. The
// bridge's strip uses only FS_Bitmap buttons with FX_Blend and the glyph and
// hidden-fade options; the framed styles (PaintFramed), the click options and
// the captions are there for any other form, and their tests keep them honest.
enum TTransBtnOption {
    tbDirectClick = 0,  // click on mouse-down
    tbNoRelease = 1,    // a down button cannot be released by clicking
    tbShowPressed = 2,  // framed styles shift the content by one pixel when down
    tbTransparentBitmap = 3,
    tbAutoDisabledGlyph = 4,
    tbOnOver = 5,  // repaint on mouse enter and leave
    tbAutoOnOverGlyph = 6,
    tbHasDownGlyph = 7,
    tbHasDisabledGlyph = 8,
    tbHasOnOverGlyph = 9,
    tbTrashGlyph = 10,
    tbAutoSize = 11,     // FS_Bitmap buttons take the glyph's size
    tbBorder = 12,       // a border frame
    tbFocusParent = 13,  // focus the parent on mouse-down
    tbTransparent = 14,  // framed styles paint over the parent
    tbInvalidate = 15,   // state changes invalidate instead of repainting at once
    tbHiddenAnim = 16,   // fades run while the button is hidden
    tbDownArrow = 17,    // framed styles draw a small arrow
    tbHighlight = 18,
    tbCanEdit = 19,
    tbSplitList = 20,
};
using TTransBtnOptions = uint32_t;
constexpr TTransBtnOptions btnOptions(std::initializer_list<TTransBtnOption> options) {
    TTransBtnOptions set = 0;
    for (TTransBtnOption o : options) set |= 1u << o;
    return set;
}

enum TBtnFrameStyle {
    FS_Bitmap,
    FS_Transparent,
    FS_Gol3D,
    FS_Gol3D2,
    FS_GolFlat,
    FS_GolFlat2,
    FS_GolGradient,
    FS_Raised,
    FS_Engraved,
    FS_Plain,
    FS_FlatBorder,
    FS_Glass,
};
enum TTextAlign {
    ttaTopLeft,
    ttaTop,
    ttaTopRight,
    ttaLeft,
    ttaCenter,
    ttaRight,
    ttaBottomLeft,
    ttaBottom,
    ttaBottomRight,
    ttaBitmapLeft,
    ttaBitmapRight,
};
enum TFXType { FX_None, FX_Blend, FX_Color };
enum TPopupAlign { Popup_Right, Popup_Bottom, Popup_Normal };
enum TFXWhen { FX_OnPress, FX_OnOver, FX_OnDemand };
enum TFXBlink { FX_NoBlink, FX_BlinkOnPress, FX_BlinkOnOver };

class TCustomQuickBtn : public TCustomSelector {
public:
    static constexpr int32_t kFadeInterval = 50;  // ms per fade step
    static constexpr int32_t kLevelDown = 256;

    TCustomQuickBtn();
    ~TCustomQuickBtn() override;

    TTransBtnOptions Options() const { return options; }
    void SetOptions(TTransBtnOptions set);
    bool HasOption(TTransBtnOption o) const { return (options >> o & 1) != 0; }
    TBtnFrameStyle Style = FS_Bitmap;
    int32_t Spacing = 2;
    TTextAlign TextAlign = ttaCenter;
    // An extra accelerator character; kNoAccelerators turns accelerators off.
    static constexpr uint8_t kNoAccelerators = 255;
    uint8_t AccelKey = 0;
    // "&" marks the accelerator character; "&&" is an ampersand.
    std::string Caption;
    std::string CaptionText() const;
    char CaptionAccelerator() const;

    TFXType FXType() const { return fxType; }
    void SetFXType(TFXType type);
    TFXWhen FXWhen = FX_OnPress;
    int32_t FXAttack() const { return fxAttack; }
    int32_t FXRelease() const { return fxRelease; }
    void SetFXAttack(int32_t speed);   // 1 … 256
    void SetFXRelease(int32_t speed);  // 1 … 256
    TFXBlink FXBlink = FX_NoBlink;

    // The button's own strip (copied on assignment; a FX_Blend strip becomes 24-bit).
    const TDIBmp& Glyph() const { return glyph; }
    void SetGlyph(const TDIBmp& strip);
    // When set, the list's strip is used instead of the own one (shared, not copied).
    TDIBmpList* BmpList() const { return bmpList; }
    void SetBmpList(TDIBmpList* list);
    int32_t NumGlyphs() const { return Strip().GlyphCount(); }
    void SetNumGlyphs(int32_t n);  // the ILCount of the own strip
    int32_t ILIndex() const { return ilIndex; }
    void SetILIndex(int32_t index);
    // Takes glyph strip, sizes and glyph offsets from another button.
    void SetSourceButton(TCustomQuickBtn* source);

    TNotifyEvent OnClick;
    std::function<void(Canvas& canvas)> OnPaint;

    // The popup menu (popupMenu) opens on a press of PopupButton: at the
    // button's top-right corner (Popup_Right) or bottom-left corner
    // (Popup_Bottom), the button shown down while it is open; Popup_Normal
    // leaves it to the form's context menu. BeforePopup may move the point
    // (screen coordinates).
    TPopupAlign PopupAlign = Popup_Right;
    controls::MouseButton PopupButton = controls::MouseButton::Right;
    std::function<void(controls::Control* sender, Point& at)> BeforePopup;
    bool wantsContextMenu() const override { return popupMenu && PopupAlign == Popup_Normal; }

    bool Down() const { return down; }
    // A new state is stored (and shown, or faded to with FX_OnPress).
    virtual void SetDown(bool state);
    // True: a click toggles; false: the button springs back on release.
    bool StayDown = false;

    // Value > 0 is down; with withEvent, OnClick fires when the state changed.
    void SetValueEx(int32_t v, bool withEvent) override;

    // Starts fading toward the down (true) or up (false) picture.
    void StartFade(bool towardDown);
    // One fade step (what the shared timer calls).
    void FadeStep();
    int32_t FadeLevel() const { return level; }
    bool Fading() const;
    bool Hovered() const { return hover; }
    int32_t DownOffset() const { return downOffset; }
    int32_t DisabledOffset() const { return disabledOffset; }
    int32_t OverOffset() const { return overOffset; }
    // The fade timer the buttons of the calling user-interface thread share
    // (made on their first fade), or none yet.
    static TQuickSharedTimer* FadeTimer();

    void paint(Canvas& canvas) override;
    void mouseDown(controls::MouseButton button, controls::ShiftState shift, int32_t x, int32_t y) override;
    void mouseMove(controls::ShiftState shift, int32_t x, int32_t y) override;
    void mouseUp(controls::MouseButton button, controls::ShiftState shift, int32_t x, int32_t y) override;
    void mouseEnter() override;
    void mouseLeave() override;
    void click() override;
    // The caption's accelerator or AccelKey typed: a StayDown button toggles
    // with OnClick, another one clicks. Not while a control has the mouse.
    bool dialogChar(char32_t character) override;

protected:
    void enabledChanged() override;
    const TDIBmp& Strip() const { return bmpList ? bmpList->Glyph() : glyph; }
    void UpdateOffsets();
    void AutoSize();
    void ShowState();  // invalidate with tbInvalidate, else repaint at once
    virtual void FireMouseEnter() {}
    virtual void FireMouseExit() {}

    TTransBtnOptions options;
    bool down = false;
    bool hover = false;

private:
    static void FadeRoutine(void* button);
    void PrepareGlyphForFades();
    // The glyph for the state without fades: disabled, else down, else hovered, else up.
    int32_t StateGlyph() const;
    void ShowPopup();
    void PaintBitmap(Canvas& canvas, Rect area);
    void PaintFramed(Canvas& canvas, Rect area);
    void PaintBorder(Canvas& canvas, Rect area);

    TFXType fxType = FX_None;
    int32_t fxAttack = 85;
    int32_t fxRelease = 64;
    TDIBmp glyph;
    TDIBmpList* bmpList = nullptr;
    int32_t ilIndex = 0;
    int32_t downOffset = 0;
    int32_t disabledOffset = 0;
    int32_t overOffset = 0;
    int32_t level = 0;
    bool towardDown = false;
    bool pressRemembered = false;
    bool pressState = false;
};

class TQuickBtn : public TCustomQuickBtn {
public:
    TQuickBtn() { StayDown = true; }
    // Also sets Value to 0 or 1.
    void SetDown(bool state) override;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;

protected:
    void FireMouseEnter() override {
        if (OnMouseEnter) OnMouseEnter(this);
    }
    void FireMouseExit() override {
        if (OnMouseExit) OnMouseExit(this);
    }
};

}  // namespace lumbra
