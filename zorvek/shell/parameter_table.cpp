/*
 * Serves names and value texts from the shared kParameters table, answering an index outside it
 * with empty text.
 */
#include "parameter_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace zorvek {

const char* parameterName(int index) {
    if (index < 0 || index >= kParameterCount) return "";
    return kParameters[index].name;
}

void formatParameterDisplay(int index, float value, char* text) {
    // Emptied first, so the early return and Display::None both leave a valid empty string.
    text[0] = 0;
    if (index < 0 || index >= kParameterCount) return;
    const ParameterInfo& info = kParameters[index];
    switch (info.display) {
        case Display::Percent: {
            // Values outside the host's 0..1 still show a bounded number.
            const float percent = std::isfinite(value) ? std::fmax(std::fmin(value * 100.0f, 1e6f), -1e6f) : 0.0f;
            // The cast drops the fraction: 0.999 shows as 99%. The bound keeps it within int's
            // range.
            std::snprintf(text, 16, "%d%%", static_cast<int>(percent));
            break;
        }
        case Display::Choice:
            // Entries longer than 15 characters are cut to fit.
            std::snprintf(text, 16, "%s", info.choices[choiceIndex(value, info.choiceCount)]);
            break;
        case Display::None:
            break;
    }
}

}  // namespace zorvek
