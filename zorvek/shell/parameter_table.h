// The 28 parameters: display names and how each value is shown.
#pragma once

#include "zorvek/engine/parameters.h"

namespace zorvek {

// Display name; empty for the four unused slots and for indices outside the table.
const char* parameterName(int index);
// Writes the display of `value` for the parameter into `text` (at least 16
// bytes): a percentage, a choice entry, or nothing.
void formatParameterDisplay(int index, float value, char* text);

}  // namespace zorvek
