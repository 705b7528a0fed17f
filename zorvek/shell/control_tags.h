// What the user's change on an editor control does to the parameters: the
// table of tags (knobs, menus, step buttons, lists of lit entries) as every
// plug-in format's shell applies it. Plain functions: any thread.
#pragma once

#include <optional>

namespace zorvek {

struct ParameterChange {
    int index;
    float value;
};

// The parameter change that the control of `tag` set to `controlValue` asks
// for, given the current "FX" and "Aid" values (the step buttons move from
// them); none when the tag changes nothing (a step button at the end of its
// list, the about box, an unused tag).
std::optional<ParameterChange> changeForTag(int tag, float controlValue, float fxValue, float aidValue);

// The parameter that the control of `tag` edits, or −1 for a tag that edits none.
int parameterOfTag(int tag);

}  // namespace zorvek
