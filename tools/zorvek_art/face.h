// Picture 128, the whole editor face: the guitar body above the amplifier, with the labels,
// knob faces, display windows and the resting state of every control painted in place.
#pragma once

#include "fonts.h"
#include "picture.h"
#include "raster.h"

namespace art {

struct Face {
    Surface base;      // everything static, without the controls' own pictures
    Surface finished;  // the base with every control in its resting state
};

Face paintFace(const Fonts& fonts, const Picture& font, UiScale scale);

// The body colour of the guitar where the header controls sit.
Rgb bodyColour();

}  // namespace art
