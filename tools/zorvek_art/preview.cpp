/*
 * Assembles a picture of the whole editor from the embedded pictures and a set of parameter
 * values. The face is copied to a surface first, then each control turns its value into a frame or
 * a position and is copied on top. Later copies cover earlier ones, so the order of drawing is
 * part of the result. Boxes are scaled to whole pixels before use, because the pictures are
 * already at the target scale.
 */
#include "preview.h"

#include "lcd_font.h"
#include "pictures.h"

#include <cmath>

namespace art {

namespace {

// Maps 0 to 1 onto 0 to count - 1. The 0.01 keeps a value of 1 inside the range: with six choices
// 1.0 gives 5.99, so 5, and 0.5 gives 2.995, so 2. Values outside 0 to 1 would index past the
// lists.
int choice(float value, int count) { return static_cast<int>(value * (count - 0.01f)); }

// Draws each entry's lamp, the unlit ones as well, and takes the lower frame only for the selected
// one.
void drawList(Surface& s, const Picture& led, const List& list, float value) {
    const int selected = choice(value, list.count);
    const int frame = led.height / 2;
    for (int k = 0; k < list.count; ++k)
        blit(s, led, s.scale()(ledBox(list, k)), 0, k == selected ? frame : 0, false);
}

// The dot knob: the dot's frame centred on the point of the knob's circle for the value,
// worked out from the scaled bounds as the control does.
void drawKnob(Surface& s, const Picture& dot, const Knob& knob, float value, bool pressed) {
    const float startAngle = 3.926991f;
    const float rangeAngle = -4.712389f;
    const float angleScale = 1.0f / rangeAngle;
    const float angleOffset = -angleScale * startAngle;
    const Box box = s.scale()(knob.box);
    const float radius = box.width() * 0.5f;
    const float inset = static_cast<float>(static_cast<int>(dot.width * 0.5 + 2.5 * s.scale().factor()));
    // This works out to startAngle + value * rangeAngle: 0 is 225 degrees at the lower left, 0.5
    // is 90 degrees at the top and 1 is -45 degrees at the lower right.
    const float alpha = (value - angleOffset) / angleScale;
    const int x = static_cast<int>(radius + std::cos(alpha) * (radius - inset) + 0.5f);
    // The sine is subtracted because rows count downwards.
    const int y = static_cast<int>(radius - std::sin(alpha) * (radius - inset) + 0.5f);
    const int h = dot.height / 2;
    // Only the left and top are used; the size comes from the dot picture when the block is
    // copied.
    const Box dest{box.left + x - dot.width / 2, box.top + y - h / 2, 0, 0};
    blit(s, dot, {dest.left, dest.top, dest.left + dot.width, dest.top + h}, 0, pressed ? h : 0, true);
}

void drawButton(Surface& s, const Picture& p, const Box& box, bool on) {
    blit(s, p, s.scale()(box), 0, on ? p.height / 2 : 0, false);
}

}  // namespace

EditorState firstProgram() {
    EditorState s;
    // The position in this list is the parameter index that composeEditor and the knobs use, so
    // values must not be reordered.
    s.parameters = {0.0f,    0.5f,    0.1222f, 0.1033f, 0.4193f, 1.0f,    0.3032f, 0.1791f, 0.0f,    0.0f,
                    0.0f,    0.0f,    0.3333f, 0.3535f, 0.5538f, 1.0f,    0.8609f, 0.3621f, 0.5947f, 0.3333f,
                    0.0f,    0.1455f, 0.4239f, 0.0f,    0.5f,    0.3649f, 1.0f,    0.0f};
    return s;
}

const std::vector<std::string>& playModeNames() {
    // The order is the meaning of the parameter, and the count must agree with the 6 passed to
    // choice.
    static const std::vector<std::string> names{"None",      "AutoChords", "PwrChords",
                                                "Strumming", "Solo fixed", "Solo dynamic"};
    return names;
}

const std::vector<std::string>& effectNames() {
    // Sixteen entries, matching the count given to choice in composeEditor.
    static const std::vector<std::string> names{
        "Dry",          "AMP:Phaser",     "AMP:Tremolo",  "AMP:WahWah",  "AMP:WahWah LFO", "AMP:Ringmod",
        "AMP:Fuzz Box", "AMP:Harmonizer", "AMP:Talkbox",  "MST:Chorus",  "MST:Flanger",    "MST:Phaser",
        "MST:Leslie",   "MST:Tremolo",    "MST:Dub Delay", "MST:Multitap"};
    return names;
}

Surface composeEditor(const std::vector<Picture>& pictures, const EditorState& state, UiScale scale) {
    auto pic = [&](int n) -> const Picture& { return pictureNumber(pictures, n); };
    const auto& p = state.parameters;
    const Picture& face = pic(kFacePicture);
    Surface s = surfaceFromPixels(face.pixels, face.width, face.height, scale);

    drawLcdText(s, pic(kFontPicture), kAidDisplay, playModeNames()[choice(p[24], 6)]);
    drawButton(s, pic(kBodyStepUpPicture), kAidPrevious, state.pressed);
    drawButton(s, pic(kBodyStepDownPicture), kAidNext, false);
    // Turns on just above the middle: 0.5 gives 0.995, which truncates to 0, and about 0.503 is
    // the first value to reach 1.
    drawButton(s, pic(kLatchPicture), kLatch, static_cast<int>(p[26] * 1.99f) != 0);
    drawList(s, pic(kGreenLedPicture), kPlugList, p[0]);
    drawList(s, pic(kOrangeLedPicture), kPickupList, p[1]);

    // The pickup: the slider's handle, then the strings over it.
    const Picture& pickup = pic(kPickupPicture);
    const Box slider = scale(kPickupSlider);
    // The travel is the slider's width less the pickup's, so a value of 1 brings the right edges
    // together.
    const int left = slider.left + static_cast<int>((slider.width() - pickup.width) * p[2]);
    blit(s, pickup, {left, slider.top, left + pickup.width, slider.top + pickup.height}, 0, 0, true);
    const Picture& strings = pic(kStringsPicture);
    const int stringsLeft = scale(kStringsLeft), stringsTop = scale(kStringsTop);
    // Copied after the pickup so the strings pass over it; the keyed gaps between them let it show
    // through.
    blit(s, strings, {stringsLeft, stringsTop, stringsLeft + strings.width, stringsTop + strings.height}, 0, 0,
         true);

    for (const Knob& k : kKnobs)
        drawKnob(s, pic(k.kind == KnobKind::guitar ? kGuitarDotPicture : kAmpDotPicture), k, p[k.parameter],
                 state.pressed);
    drawList(s, pic(kRedLedPicture), kAmpList, p[12]);
    drawList(s, pic(kVioletLedPicture), kCabList, p[19]);
    drawLcdText(s, pic(kFontPicture), kFxDisplay, effectNames()[choice(p[20], 16)]);
    drawButton(s, pic(kGreyStepUpPicture), kFxPrevious, false);
    // The pressed state shows on the upper half of one rocker and the lower half of the other, so
    // one preview covers both kinds.
    drawButton(s, pic(kGreyStepDownPicture), kFxNext, state.pressed);
    // Last, since the open panel has to cover the controls beneath it.
    if (state.aboutOpen) blit(s, pic(kAboutPicture), scale(kAboutOpen), 0, 0, false);
    return s;
}

}  // namespace art
