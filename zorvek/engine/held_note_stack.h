// The keys held in the solo modes, most recent first. Audio thread.
#pragma once

#include <cstdint>

namespace zorvek {

class HeldNoteStack {
public:
    static constexpr int kCapacity = 128;

    // Returns the count before the push; a full stack forgets its oldest note.
    int push(int note);
    // Removes the most recent occurrence; returns the resulting count.
    int remove(int note);
    int front() const { return notes[0]; }
    int size() const { return count; }
    void clear() { count = 0; }

private:
    uint8_t notes[kCapacity]{};
    int count = 0;
};

}  // namespace zorvek
