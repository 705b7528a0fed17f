// Value wheels: a number that changes while the mouse drags up or down over
// it (finer with Ctrl or the other mouse button), or step by step while a
// click zone just above or below it is held. During a drag the pointer is
// hidden and kept away from the screen's edges; it comes back where the drag
// started. TDigiWheel draws its number with glyph digits. User-interface
// thread.
#pragma once

#include <cstdint>
#include <vector>

#include "color_shade.h"
#include "dibmp_list.h"
#include "quick_graphic_control.h"
#include "quick_timer.h"

namespace lumbra {

enum TWheelOption {
    wwAutoSize = 0,
    wwShadow = 1,
    wwBorder = 2,  // a border frame
    wwBigLine = 3,
    wwPause = 4,    // dragging stops for a while at DefaultValue
    wwNoPress = 5,  // no pressed look
    wwIncMode = 6,  // click zones above and below
    wwNoMouseRelocation = 7,
};
using TWheelOptions = uint8_t;
constexpr TWheelOptions wheelOptions(std::initializer_list<TWheelOption> options) {
    TWheelOptions set = 0;
    for (TWheelOption o : options) set = static_cast<TWheelOptions>(set | 1u << o);
    return set;
}

class TCustomWheel : public TCustomSelector {
public:
    // Pixels at the top and bottom of the hot area that are click zones.
    static constexpr int32_t kZoneHeight = 4;
    // How far the hidden pointer stays from the edges of the screen.
    static constexpr int32_t kCursorMargin = 32;
    // What the process-wide drag state holds between drags.
    static constexpr int32_t kNoDrag = 0x7FFFFFFF;

    TCustomWheel();
    ~TCustomWheel() override;

    TWheelOptions Options() const { return options; }
    virtual void SetOptions(TWheelOptions set);
    bool HasOption(TWheelOption o) const { return (options >> o & 1) != 0; }
    int32_t MoveSpeed = 32;
    int32_t SlowMotionDiv() const { return slowMotionDiv; }
    void SetSlowMotionDiv(int32_t div);  // 1 … 256
    // A second wheel driven by horizontal movement of the same drag.
    TCustomWheel* LinkedWheel = nullptr;
    // The button meant for dragging; the other one is the fine modifier.
    controls::MouseButton MouseButton = controls::MouseButton::Left;
    int32_t HotSideX = 0;
    int32_t HotSideY = 0;
    // Shown larger than its pictures' 100 % (2 halves): the click zones, the frame and a
    // drag's pixels per step grow with it, so a drag is as long on the screen.
    void SetPixelScale(int halves) { pixelHalves = halves < 2 ? 2 : halves; }
    int PixelScale() const { return pixelHalves; }
    // The cursor outside the click zones.
    controls::CursorId WheelCursor = controls::crDefault;

    Rect HotRect() const override;
    // Moves the value by `step` × max(MoveSpeed div 16, 1), with OnChange.
    void StepValue(int32_t direction);
    // The value at a drag position and back, in sub-steps.
    int32_t Position(int32_t v) const { return (v - minimum) * slowMotionDiv * 16; }
    int32_t DetentSize() const { return MoveSpeed * 20 * slowMotionDiv; }
    // The values where dragging pauses: DefaultValue with wwPause.
    std::vector<int32_t> Detents() const;
    bool Pressed() const { return pressed; }
    int32_t Zone() const { return zone; }
    // First and repeat delay of the click zones, in ms.
    virtual uint32_t FirstDelay() const { return 25; }
    virtual uint32_t RepeatDelay() const { return 25; }

    void mouseDown(controls::MouseButton button, controls::ShiftState shift, int32_t x, int32_t y) override;
    void mouseMove(controls::ShiftState shift, int32_t x, int32_t y) override;
    void mouseUp(controls::MouseButton button, controls::ShiftState shift, int32_t x, int32_t y) override;
    void mouseLeave() override;

    // The value when the current drag started, or kNoDrag (process-wide).
    static int32_t DragStartValue();

protected:
    void SetZone(int32_t direction);
    void StartDrag();
    void ApplyMove(int32_t k, bool fine);
    int32_t ValueAt(int32_t p) const;
    void RepeatTick();

    TWheelOptions options = wheelOptions({wwAutoSize});
    int32_t slowMotionDiv = 4;
    int32_t dragPos = 0;
    bool atDetent = false;
    bool pressed = false;
    int32_t zone = 0;
    int pixelHalves = 2;
    int32_t unspentMove = 0;  // a drag's pixels, in halves, not yet a whole pixel at 100 %
    bool dragging = false;
    controls::MouseButton dragButton = controls::MouseButton::Left;
};

class TCustomNumWheel : public TCustomWheel {
public:
    TCustomNumWheel();
    void paint(Canvas& canvas) override;

protected:
    // The border frame of wwBorder, from the parent colour's shade record.
    void PaintBorder(Canvas& canvas, Rect& area);
    // The value as right-aligned text.
    void PaintText(Canvas& canvas, Rect area);
    // The shade record of the background, rebuilt when the background changes.
    const TColorShade& Shade(controls::Color background);

private:
    TColorShade shade = makeColorShade(controls::clBlack);
    bool shadeMade = false;
};

class TDigiWheel : public TCustomNumWheel {
public:
    static constexpr uint32_t kFirstDelay = 250;
    static constexpr uint32_t kRepeatDelay = 50;
    static constexpr double kPressedBrightness = 1.1;

    TDigiWheel();
    // Click zones are always on.
    void SetOptions(TWheelOptions set) override;

    // A 12-glyph digit strip (blank, 0 to 9, minus); none: text painting.
    TDIBmpList* BmpList = nullptr;
    int32_t NumDigits = 3;
    // The value shown as dashes.
    int32_t NullValue = -1;

    uint32_t FirstDelay() const override { return kFirstDelay; }
    uint32_t RepeatDelay() const override { return kRepeatDelay; }
    void paint(Canvas& canvas) override;

private:
    void PaintDigits(const PixelView& target, Point offset);
};

}  // namespace lumbra
