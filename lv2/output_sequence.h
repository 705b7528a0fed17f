// An atom output port being written during one run(): the forge over the
// host's buffer, opened as a sequence at the start and closed at the end.
// Events go in at non-decreasing frames. Audio thread.
#pragma once

#include <lv2/atom/forge.h>

#include <algorithm>
#include <cstdint>

namespace lv2shell {

class OutputSequence {
public:
    void init(LV2_URID_Map* map) { lv2_atom_forge_init(&forge, map); }
    void connect(void* data) { port = static_cast<LV2_Atom_Sequence*>(data); }

    // The host has set the port's atom size to the room it has.
    void begin() {
        lastFrame = 0;
        open = port != nullptr;
        if (!open) return;
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(port), sizeof(LV2_Atom) + port->atom.size);
        open = lv2_atom_forge_sequence_head(&forge, &sequence, 0) != 0;
    }
    void end() {
        if (open) lv2_atom_forge_pop(&forge, &sequence);
        open = false;
    }

    // Starts an event at `frame` (or at the last event's, if that is later);
    // false when the port is closed or full. The caller then writes one atom.
    bool event(int64_t frame) {
        if (!open) return false;
        lastFrame = std::max(lastFrame, frame);
        return lv2_atom_forge_frame_time(&forge, lastFrame) != 0;
    }
    LV2_Atom_Forge& atoms() { return forge; }

private:
    LV2_Atom_Sequence* port = nullptr;
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame sequence{};
    bool open = false;
    int64_t lastFrame = 0;
};

}  // namespace lv2shell
