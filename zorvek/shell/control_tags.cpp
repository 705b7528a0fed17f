/*
 * Maps editor control tags to parameters in two parallel ways: changeForTag() works out the new
 * value, parameterOfTag() only names the parameter. Both test the same groups of tags, so a new
 * kind of control must be added to each.
 */
#include "control_tags.h"

#include "zorvek/editor/guitar_layout.h"
#include "zorvek/engine/parameters.h"

namespace zorvek {

std::optional<ParameterChange> changeForTag(int tag, float controlValue, float fxValue, float aidValue) {
    const int fxStep = choiceIndex(fxValue, kFxCount);
    const int aidStep = choiceIndex(aidValue, kPlayModeCount);
    // FX and Aid are left out here because their control values must first be multiplied by the
    // choice step.
    if (tag >= 0 && tag < kParameterCount && tag != kFx && tag != kAid) return ParameterChange{tag, controlValue};
    if (tag == kFx) return ParameterChange{kFx, controlValue * choiceStep(kFxCount)};
    if (tag == kAid) return ParameterChange{kAid, controlValue * choiceStep(kPlayModeCount)};
    // Step buttons ignore controlValue and move one choice from the current one; at either end the
    // test fails and the tag falls through.
    if (tag == layout::kPreviousEffectTag && fxStep > 0) return ParameterChange{kFx, choiceValue(fxStep - 1, kFxCount)};
    if (tag == layout::kNextEffectTag && fxStep < kFxCount - 1)
        return ParameterChange{kFx, choiceValue(fxStep + 1, kFxCount)};
    if (tag == layout::kPreviousModeTag && aidStep > 0)
        return ParameterChange{kAid, choiceValue(aidStep - 1, kPlayModeCount)};
    if (tag == layout::kNextModeTag && aidStep < kPlayModeCount - 1)
        return ParameterChange{kAid, choiceValue(aidStep + 1, kPlayModeCount)};
    // an entry of one of the lists of lit entries chooses that entry
    for (const layout::ChoiceList& list : layout::kLists)
        if (tag >= list.firstTag && tag < list.firstTag + list.count)
            return ParameterChange{list.parameter, choiceValue(tag - list.firstTag, list.count)};
    return std::nullopt;
}

// Does not depend on current values: the previous-effect button gives kFx even at the first
// effect, where changeForTag() returns none.
int parameterOfTag(int tag) {
    if (tag >= 0 && tag < kParameterCount) return tag;
    if (tag == layout::kPreviousEffectTag || tag == layout::kNextEffectTag) return kFx;
    if (tag == layout::kPreviousModeTag || tag == layout::kNextModeTag) return kAid;
    for (const layout::ChoiceList& list : layout::kLists)
        if (tag >= list.firstTag && tag < list.firstTag + list.count) return list.parameter;
    return -1;
}

}  // namespace zorvek
