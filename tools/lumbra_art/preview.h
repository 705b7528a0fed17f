// The assembled editor strip as the components would paint it, for judging
// the artwork as a whole.
#pragma once

#include "tools/lumbra_art/surface.h"

namespace lumbra_art {

struct EditorPictures {
    const Surface& background;
    const Surface& button;
    const Surface& logo;
    const Surface& digits;
};

struct EditorState {
    int buttonLevel = 0;  // 0 up .. 256 lit, cross-faded as the button does
    int logoLevel = 0;
    int wheelValue = -8;
    bool wheelPressed = false;
};

Surface composeEditor(const EditorPictures& pictures, const EditorState& state);

}  // namespace lumbra_art
