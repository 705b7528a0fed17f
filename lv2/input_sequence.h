// One run() of a shell over its event input: the MIDI goes into the block's
// event list, and a time:Position cuts the block, so that what came before it
// plays with the old time information and the clock takes the new one from
// there on. Audio thread; nothing here allocates.
#pragma once

#include <lv2/atom/util.h>

#include <algorithm>
#include <cstdint>

#include "block_events.h"
#include "lv2_uris.h"
#include "transport_clock.h"

namespace lv2shell {

// `render(from, to)` plays frames [from, to) with the events gathered so far
// (it is called with to <= from too, and then has nothing to do); any other
// atom of the sequence goes to `other`. An event's frame is kept within the
// block and never before the one ahead of it.
template <typename Render, typename Other>
void playInput(const LV2_Atom_Sequence* input, uint32_t frames, const Uris& uris, BlockEvents& events,
               TransportClock& clock, Render&& render, Other&& other) {
    int64_t start = 0;
    if (input) {
        LV2_ATOM_SEQUENCE_FOREACH(input, ev) {
            const int64_t at = std::min<int64_t>(std::max<int64_t>(ev->time.frames, start), frames);
            if (ev->body.type == uris.midiEvent) {
                events.add(static_cast<int32_t>(at - start), reinterpret_cast<const uint8_t*>(ev + 1), ev->body.size);
            } else if (isObjectOf(&ev->body, uris, uris.timePosition)) {
                render(start, at);
                start = at;
                clock.read(reinterpret_cast<const LV2_Atom_Object*>(&ev->body), uris);
            } else {
                other(&ev->body);
            }
        }
    }
    render(start, frames);
}

}  // namespace lv2shell
