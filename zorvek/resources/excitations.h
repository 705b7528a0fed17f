// The fifteen recorded plucks that excite the strings: signed 16-bit samples
// for playback at 44.1 kHz, embedded in the library.
#pragma once

#include <cstdint>

namespace zorvek {

enum ExcitationSlot : int {
    kSixString1Zone1 = 0,
    kSixString1Zone2,
    kSixString1Zone3,
    kSixString1Zone4,
    kSixString1Zone5,
    kSixString2Zone1,
    kSixString2Zone2,
    kSixString2Zone3,
    kSixString2Zone4,
    kSixString3,
    kSlapSoft,
    kSlapMedium,
    kSlapHard,
    kEbass,
    kFretless,
    kExcitationCount
};

struct Recording {
    int32_t count;
    const int16_t* samples;
};

const Recording& excitation(int slot);

}  // namespace zorvek
