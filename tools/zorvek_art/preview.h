// Whole-editor previews: the face with every control drawn at its place from its pictures
// the way the controls draw themselves, to judge the assembled look.
#pragma once

#include "picture.h"
#include "raster.h"

#include <array>
#include <string>
#include <vector>

namespace art {

struct EditorState {
    std::array<float, 28> parameters{};
    bool aboutOpen = false;
    bool pressed = false;  // every knob dot, step button half and the pickup as while dragging
};

// The values of the first factory program: what the editor shows when it first opens.
EditorState firstProgram();

// The pictures of one scale, placed as the editor at that scale places them.
Surface composeEditor(const std::vector<Picture>& pictures, const EditorState& state, UiScale scale);

// The texts the two displays show: the play modes and the effects.
const std::vector<std::string>& playModeNames();
const std::vector<std::string>& effectNames();

}  // namespace art
