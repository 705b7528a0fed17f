// The bridge editor's strip, 274 × 82: the wallpaper panel with the show
// button, the time-offset wheel and the logo, made inside the host's window.
// User-interface thread.
#pragma once

#include "editor_bridge.h"
#include "editor_form.h"
#include "lumbra/components/digit_wheel.h"
#include "lumbra/components/quick_button.h"
#include "lumbra/components/wallpaper_panel.h"
#include "lumbra/controls/form.h"
#include "lumbra/controls/popup.h"
#include "platform/ui_scale.h"

namespace lumbra {

class TSynthResModule;

// How the strip's time-offset wheel behaves: its place, options, drag speed,
// limits, start, default and null values, mouse button and hot sides (its place,
// hot sides and pixels at `scale`). The form gives them to TimeOfsSelect; the
// wheel's tests take them from here.
void giveTimeOffsetSettings(TDigiWheel& wheel, platform::UiScale scale = {});

// The strip's panel: a right click on the logo (a disabled button, so the click
// comes to the panel) offers the sizes.
class TStripPanel : public TWPControl {
public:
    std::function<void(int32_t x, int32_t y)> OnLogoRightClick;
    controls::Rect LogoArea;
    void mouseDown(controls::MouseButton button, controls::ShiftState shift, int32_t x, int32_t y) override;
};

class TSynthEditorForm : public controls::Form, public EditorForm {
public:
    static constexpr int32_t kClientWidth = 274;
    static constexpr int32_t kClientHeight = 82;
    static constexpr const char* kShowBtnHint = "|Layer with selected channels";
    static constexpr const char* kNoEngineMessage =
        "Error|The engine couldn't be linked, probably because another instance of it is already running, or "
        "because it hasn't been installed properly.";

    // The strip at `scale`: every part at its scaled place, with the pictures of that size.
    explicit TSynthEditorForm(EditorBridge* plug, platform::UiScale scale = {});
    ~TSynthEditorForm() override;

    TStripPanel SynthPanel;
    TQuickBtn ShowBtn;
    TDigiWheel TimeOfsSelect;
    TQuickBtn LogoBtn;
    EditorBridge* Plug;

    void FormCreate();
    void ShowBtnClick();
    void TimeOfsSelectChange();
    // The module whose pictures the form shows.
    TSynthResModule* ResModule() const { return resources; }
    platform::UiScale Scale() const { return scale; }
    // The size menu: "Size 100 %", "150 %", "200 %", the current one checked. A choice
    // goes to OnSizeChosen (the editor builds the strip again at the next idle).
    void ShowSizeMenu(int32_t x, int32_t y);
    std::function<void(platform::UiScale)> OnSizeChosen;
    controls::PopupMenu& SizeMenu() { return sizeMenu; }

    // What the base editor sees.
    int32_t left() const override { return Control::left(); }
    int32_t top() const override { return Control::top(); }
    int32_t clientWidth() const override { return width(); }
    int32_t clientHeight() const override { return height(); }
    bool hasParent() const override { return hasWindow(); }
    void moveTo(int32_t x, int32_t y) override { setBounds(x, y, width(), height()); }
    void show() override { Form::show(); }
    void hide() override { Form::hide(); }
    void detachFromParent() override { destroyWindow(); }
    void invalidate() override { invalidateArea(Rect{0, 0, width(), height()}); }

private:
    platform::UiScale scale;
    TSynthResModule* resources = nullptr;
    controls::PopupMenu sizeMenu;
};

}  // namespace lumbra
