// The light-weight control base of the bridge's buttons and wheels, and the
// value base they share. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>

#include "dibmp.h"
#include "notify_event.h"
#include "lumbra/controls/control.h"

namespace lumbra {

using controls::Canvas;
using controls::Point;

// Paint options, by bit.
constexpr uint8_t poBuffered = 1 << 0;          // the frame is off-screen already: no further effect
constexpr uint8_t poParentBackground = 1 << 1;  // an immediate repaint paints the parent's picture first
constexpr uint8_t poInvalidateOnly = 1 << 5;    // an immediate repaint only invalidates
constexpr uint8_t poOwnBackground = 1 << 6;     // glyph modes blend over the control's own canvas
constexpr uint8_t poDesignHitTest = 1 << 7;       // kept for forms that set it: there is no designer here

class TQuickGraphicControl : public controls::Control {
public:
    TQuickGraphicControl() { clickEvents = true; }

    uint8_t PaintOptions = 0;
    // The mouse-sensitive area in own coordinates; the bounds unless widened.
    virtual Rect HotRect() const { return Rect{0, 0, width(), height()}; }
    Rect clientRect() const override { return HotRect(); }

    // Paints at once where the control shows; with poInvalidateOnly, or
    // while it is not shown, it is only invalidated (painted at the next idle).
    void RepaintNow();
    void repaint() override { RepaintNow(); }

protected:
    // Glyph `index` of `strip` at (x, y): straight on the canvas for dmNormal,
    // else over a background in a scratch bitmap (the parent's picture, or
    // the canvas itself with poOwnBackground) that is then copied.
    void PaintGlyph(Canvas& canvas, const TDIBmp& strip, int32_t index, int32_t x, int32_t y);
};

class TCustomSelector : public TQuickGraphicControl {
public:
    static constexpr int32_t kNoDefault = 0x7FFFFFFF;

    int32_t Value() const { return value; }
    // Never fires OnChange.
    void SetValue(int32_t v) { SetValueEx(v, false); }
    int32_t Min() const { return minimum; }
    int32_t Max() const { return maximum; }
    void SetMin(int32_t v);
    void SetMax(int32_t v);
    int32_t DefaultValue = kNoDefault;

    TNotifyEvent OnChange;
    TNotifyEvent OnRelease;

    // Clamps to Min … Max; a new value is stored and shown (Changed), with
    // OnChange when withEvent is set.
    virtual void SetValueEx(int32_t v, bool withEvent);
    // DefaultValue with OnChange, then OnRelease.
    virtual void Reset();
    // Shows a changed value.
    virtual void Changed() { RepaintNow(); }

protected:
    void FireChange() {
        if (OnChange) OnChange(this);
    }
    void FireRelease() {
        if (OnRelease) OnRelease(this);
    }
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 65536;
};

}  // namespace lumbra
