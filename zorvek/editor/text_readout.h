// A control that shows its value as text in a system font over a background
// picture (or colour). In this editor it is only the base of the menu control;
// a readout whose style has kNeverPainted draws nothing at all.
// User-interface thread (setValue from either, as for every control).
#pragma once

#include <memory>
#include <string>

#include "zorvek/editor/value_widget.h"

namespace platform {
class Font;
}

namespace zorvek {

class TextReadout : public ValueWidget {
public:
    static constexpr int kNeverPainted = 0x1000;
    enum Alignment : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };
    enum Face : int { kFaceBold = 1 };
    // Font numbers 0 to 7: "Arial" 12 (always bold), 18, 14, 12, 11, 10, 9, "Symbol" 13.
    static constexpr int kFontCount = 8;
    // Turns the value into the text shown; without one the value is shown with two decimals.
    using ValueToText = std::string (*)(float value, void* userData);

    // No listener and tag 0: a readout only shows.
    TextReadout(const Rect& bounds, Picture* background, int style);
    ~TextReadout() override;

    void paint(Canvas& canvas) override;

    // These ask for a repaint when the setting changes.
    virtual void setFontNumber(int number);
    virtual void setFontColour(Colour colour);
    virtual void setBackgroundColour(Colour colour);
    virtual void setFrameColour(Colour colour);
    virtual void setShadowColour(Colour colour);
    virtual void setAlignment(int alignment);
    virtual void setBackgroundOffset(Point offset) { backgroundOffset = offset; }
    virtual void setValueToText(ValueToText hook, void* userData);
    virtual void setStyle(int newStyle);
    virtual void setTextFace(int face);
    virtual void setTextTransparent(bool transparentText) { textTransparent = transparentText; }

    int getStyle() const { return style; }
    int getFontNumber() const { return fontNumber; }
    int getAlignment() const { return alignment; }
    Colour getFontColour() const { return fontColour; }
    Colour getBackgroundColour() const { return backgroundColour; }
    Colour getFrameColour() const { return frameColour; }
    Colour getShadowColour() const { return shadowColour; }
    int getTextFace() const { return textFace; }
    bool isTextTransparent() const { return textTransparent; }

protected:
    // The readout's look with this text over this background picture (none: the background colour).
    void drawReadout(Canvas& canvas, const std::string& text, Picture* backdrop);
    std::string valueText() const;

    ValueToText valueToText = nullptr;
    void* valueToTextData = nullptr;
    int alignment = kAlignCentre;
    int style;
    int fontNumber = 3;
    int textFace = 0;
    Colour fontColour = platform::kWhite;
    Colour backgroundColour = platform::kBlack;
    Colour frameColour = platform::kBlack;
    Colour shadowColour{255, 0, 0, 0};
    Point backgroundOffset;
    bool textTransparent = true;

private:
    const platform::Font* fontInUse();
    // Stores a new look and asks for a repaint; the same one changes nothing.
    template <typename T>
    void changeLook(T& field, const T& wanted) {
        if (field == wanted) return;
        field = wanted;
        markRepaint(true);
    }

    std::unique_ptr<platform::Font> font;
    int fontOpenedFor = -1;  // font number and face of `font`
};

}  // namespace zorvek
