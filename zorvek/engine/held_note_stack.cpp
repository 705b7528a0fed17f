/*
 * Keeps the newest note at index 0, so push and remove shift the entries behind it.
 */
#include "held_note_stack.h"

#include <cstring>

namespace zorvek {

int HeldNoteStack::push(int note) {
    const int before = count;
    // With 128 notes held only 127 move up, so the last one is overwritten and count stays 128.
    const int kept = count < kCapacity ? count : kCapacity - 1;
    std::memmove(notes + 1, notes, static_cast<size_t>(kept));
    notes[0] = static_cast<uint8_t>(note);
    count = kept + 1;
    return before;
}

int HeldNoteStack::remove(int note) {
    if (count == 0) return 0;
    for (int i = 0; i < count; ++i) {
        if (notes[i] == static_cast<uint8_t>(note)) {
            std::memmove(notes + i, notes + i + 1, static_cast<size_t>(count - i - 1));
            --count;
            break;
        }
    }
    return count;
}

}  // namespace zorvek
