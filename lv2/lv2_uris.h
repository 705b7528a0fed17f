// The URIs that the LV2 shells read and write, mapped once when an instance
// is made. Instantiation thread; the mapped numbers are then read on any.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>

namespace lv2shell {

struct Uris {
    explicit Uris(LV2_URID_Map* map);

    LV2_URID atomBlank;
    LV2_URID atomObject;
    LV2_URID atomSequence;
    LV2_URID atomFloat;
    LV2_URID atomDouble;
    LV2_URID atomInt;
    LV2_URID atomLong;
    LV2_URID atomChunk;
    LV2_URID atomUrid;
    LV2_URID atomEventTransfer;
    LV2_URID midiEvent;
    LV2_URID timePosition;
    LV2_URID timeBar;
    LV2_URID timeBarBeat;
    LV2_URID timeBeat;
    LV2_URID timeBeatUnit;
    LV2_URID timeBeatsPerBar;
    LV2_URID timeBeatsPerMinute;
    LV2_URID timeFrame;
    LV2_URID timeSpeed;
    LV2_URID patchSet;
    LV2_URID patchGet;
    LV2_URID patchProperty;
    LV2_URID patchValue;
    LV2_URID maxBlockLength;
    LV2_URID nominalBlockLength;
};

// The data of a host feature by its URI, or none. Instantiation thread.
const void* findFeature(const LV2_Feature* const* features, const char* uri);

// The longest block the host will run (bufsz:maxBlockLength among its
// options), or `fallback` when it does not say. Instantiation thread.
int32_t maxBlockLength(const LV2_Feature* const* features, const Uris& uris, int32_t fallback);

// Whether an atom is an object (or a blank node) of the given type.
bool isObjectOf(const LV2_Atom* atom, const Uris& uris, LV2_URID type);

}  // namespace lv2shell
