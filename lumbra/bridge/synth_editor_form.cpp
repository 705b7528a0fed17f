/*
 * Builds the editor strip and passes on what the user does there. The constructor puts each
 * control at its scaled place, and FormCreate then gives the controls their pictures from the
 * module shared by all forms of that scale. Clicks on the show button and changes of the wheel go
 * to Plug, while a size picked from the logo's menu goes to OnSizeChosen; the form does not resize
 * itself.
 */
#include "synth_editor_form.h"

#include "platform/message_box.h"
#include "strip_layout.h"
#include "synth_res_module.h"

namespace lumbra {

namespace {
// Small text in place of the maker's own button font.
constexpr const char* kButtonFont = "Sans";
// Red sits in the low byte: 198 × 65536 + 192 × 256 + 183 = 13025463.
constexpr controls::Color kWheelTextColor = 13025463;  // red 183, green 192, blue 198
}  // namespace

TSynthEditorForm::TSynthEditorForm(EditorBridge* plug, platform::UiScale size) : Plug(plug), scale(size) {
    const platform::UiScale s = scale;
    setBounds(0, 0, s(kClientWidth), s(kClientHeight));
    color = controls::clBtnFace;
    font = controls::Font{"Sans", -s(11), controls::clBlack};
    menuScale = s;

    SynthPanel.setParent(this);
    SynthPanel.setBounds(0, 0, s(kClientWidth), s(kClientHeight));
    // The same rectangle as LogoBtn's bounds below; change both together, or right clicks on the
    // logo miss the menu. The panel starts at 0, 0, so form and panel coordinates agree.
    SynthPanel.LogoArea = s(kLogoBtnBounds);
    SynthPanel.OnLogoRightClick = [this](int32_t x, int32_t y) { ShowSizeMenu(x, y); };
    SynthPanel.color = controls::clMaroon;
    SynthPanel.showHint = true;

    ShowBtn.setParent(&SynthPanel);
    ShowBtn.setBounds(s(kShowBtnBounds));
    ShowBtn.setCursor(controls::crHandPoint);
    ShowBtn.hint = kShowBtnHint;
    ShowBtn.color = controls::clGreen;
    ShowBtn.font = controls::Font{kButtonFont, -s(9), controls::clBlack};
    ShowBtn.SetOptions(btnOptions({tbHasDownGlyph}));
    ShowBtn.SetFXType(FX_Blend);
    ShowBtn.FXWhen = FX_OnOver;
    ShowBtn.SetFXAttack(208);
    ShowBtn.SetFXRelease(32);
    ShowBtn.FXBlink = FX_BlinkOnOver;
    ShowBtn.StayDown = false;
    ShowBtn.OnClick = [this](controls::Control*) { ShowBtnClick(); };

    TimeOfsSelect.setParent(&SynthPanel);
    giveTimeOffsetSettings(TimeOfsSelect, s);
    TimeOfsSelect.color = controls::clNone;
    TimeOfsSelect.font = controls::Font{"Arial", -s(11), kWheelTextColor};
    // Attached after giveTimeOffsetSettings has set the start value, so that setting up the wheel
    // cannot send an offset to Plug.
    TimeOfsSelect.OnChange = [this](controls::Control*) { TimeOfsSelectChange(); };

    LogoBtn.setParent(&SynthPanel);
    LogoBtn.setBounds(s(kLogoBtnBounds));
    LogoBtn.setEnabled(false);
    LogoBtn.color = controls::clSilver;
    LogoBtn.font = controls::Font{kButtonFont, -s(9), controls::clBlack};
    LogoBtn.SetOptions(btnOptions({tbHasDownGlyph, tbHiddenAnim}));
    LogoBtn.SetFXType(FX_Blend);
    LogoBtn.SetFXAttack(256);
    LogoBtn.SetFXRelease(8);
    LogoBtn.StayDown = false;

    FormCreate();
}

void giveTimeOffsetSettings(TDigiWheel& wheel, platform::UiScale s) {
    wheel.setBounds(s(kTimeOfsSelectBounds));
    // Scale in half steps: 2 at 100 %, 3 at 150 %, 4 at 200 %.
    wheel.SetPixelScale(s.halves());
    wheel.SetOptions(wheelOptions({wwAutoSize, wwIncMode}));
    wheel.MoveSpeed = 2;
    wheel.SetSlowMotionDiv(8);
    wheel.SetMin(-64);
    wheel.SetMax(64);
    wheel.SetValue(kOrdinaryTimeOffset);
    wheel.DefaultValue = kOrdinaryTimeOffset;
    // Lies outside the limits of −64 to 64, so no offset within them can equal it.
    wheel.NullValue = -100;
    wheel.MouseButton = controls::MouseButton::Left;
    wheel.HotSideX = s(4);
    wheel.HotSideY = s(5);
}

void TStripPanel::mouseDown(controls::MouseButton button, controls::ShiftState shift, int32_t x, int32_t y) {
    // Takes the click only if a handler is set; otherwise, as with other buttons or places, it
    // goes on to the base panel.
    if (button == controls::MouseButton::Right && OnLogoRightClick && LogoArea.contains({x, y})) {
        OnLogoRightClick(x, y);
        return;
    }
    TWPControl::mouseDown(button, shift, x, y);
}

void TSynthEditorForm::ShowSizeMenu(int32_t x, int32_t y) {
    // Runs parallel to kUiScales: a scale added there needs a text at the same index here, as the
    // loop below is bounded by kUiScales alone.
    static constexpr const char* kEntries[] = {"Size 100 %", "150 %", "200 %"};
    // The menu is a member and is used again, so without this a second opening would list the
    // sizes twice.
    sizeMenu.menu = {};
    for (std::size_t k = 0; k < platform::kUiScales.size(); ++k) {
        platform::MenuItem item;
        item.text = kEntries[k];
        item.identifier = int(k);
        item.checked = platform::kUiScales[k] == scale;
        sizeMenu.menu.items.push_back(item);
    }
    sizeMenu.OnChoose = [this](int identifier) {
        // The identifier is the index given above, so 1 picks the "150 %" entry. The range check
        // keeps any other number from reading past kUiScales.
        if (identifier >= 0 && identifier < int(platform::kUiScales.size()) && OnSizeChosen)
            OnSizeChosen(platform::kUiScales[std::size_t(identifier)]);
    };
    const controls::Point screen = SynthPanel.toScreen(controls::Point{x, y});
    controls::showPopupMenu(sizeMenu, SynthPanel, screen, true);
}

TSynthEditorForm::~TSynthEditorForm() = default;

void TSynthEditorForm::FormCreate() {
    // Borrowed: the module outlives the form and serves others too, so the form must neither free
    // it nor alter its lists.
    resources = &TSynthResModule::Shared(scale);
    ShowBtn.SetBmpList(&resources->BtnIL);
    TimeOfsSelect.BmpList = &resources->Digits11IL;
    LogoBtn.SetBmpList(&resources->LogoIL);
    LogoBtn.SetDown(true);  // loaded down; released below, it fades to its picture at rest
    SynthPanel.SetWallPaper(resources->BackIL.Glyph());
    LogoBtn.SetDown(false);
}

// Plug is used here and in TimeOfsSelectChange without a null check, so the form needs a bridge
// that outlives it.
void TSynthEditorForm::ShowBtnClick() {
    // The box stays up while the host's idle calls go on (the strip's among them).
    if (!Plug->showEngine())
        platform::showMessageBox(std::string(kNoEngineMessage), platform::MessageIcon::Error);
}

void TSynthEditorForm::TimeOfsSelectChange() { Plug->setTimeOffset(TimeOfsSelect.Value()); }

}  // namespace lumbra
