/*
 * Turns URIs into the host's numbers and reads host data with their help. The Uris constructor
 * asks the map for each URI, so later tests compare integers instead of strings. Features are
 * still found by their URI text; maxBlockLength goes through findFeature to reach the options,
 * then matches their keys against the mapped numbers.
 */
#include "lv2_uris.h"

#include <cstring>

#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

namespace lv2shell {

// The map is used without a test, so it must not be null; PluginEntry::instantiate turns down a
// host that offers none.
Uris::Uris(LV2_URID_Map* map)
    : atomBlank(map->map(map->handle, LV2_ATOM__Blank)),
      atomObject(map->map(map->handle, LV2_ATOM__Object)),
      atomSequence(map->map(map->handle, LV2_ATOM__Sequence)),
      atomFloat(map->map(map->handle, LV2_ATOM__Float)),
      atomDouble(map->map(map->handle, LV2_ATOM__Double)),
      atomInt(map->map(map->handle, LV2_ATOM__Int)),
      atomLong(map->map(map->handle, LV2_ATOM__Long)),
      atomChunk(map->map(map->handle, LV2_ATOM__Chunk)),
      atomUrid(map->map(map->handle, LV2_ATOM__URID)),
      atomEventTransfer(map->map(map->handle, LV2_ATOM__eventTransfer)),
      midiEvent(map->map(map->handle, LV2_MIDI__MidiEvent)),
      timePosition(map->map(map->handle, LV2_TIME__Position)),
      timeBar(map->map(map->handle, LV2_TIME__bar)),
      timeBarBeat(map->map(map->handle, LV2_TIME__barBeat)),
      timeBeat(map->map(map->handle, LV2_TIME__beat)),
      timeBeatUnit(map->map(map->handle, LV2_TIME__beatUnit)),
      timeBeatsPerBar(map->map(map->handle, LV2_TIME__beatsPerBar)),
      timeBeatsPerMinute(map->map(map->handle, LV2_TIME__beatsPerMinute)),
      timeFrame(map->map(map->handle, LV2_TIME__frame)),
      timeSpeed(map->map(map->handle, LV2_TIME__speed)),
      patchSet(map->map(map->handle, LV2_PATCH__Set)),
      patchGet(map->map(map->handle, LV2_PATCH__Get)),
      patchProperty(map->map(map->handle, LV2_PATCH__property)),
      patchValue(map->map(map->handle, LV2_PATCH__value)),
      maxBlockLength(map->map(map->handle, LV2_BUF_SIZE__maxBlockLength)),
      nominalBlockLength(map->map(map->handle, LV2_BUF_SIZE__nominalBlockLength)) {}

const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    if (!features) return nullptr;
    // A null pointer ends the array. A feature that is present with null data gives the same
    // result as a missing one.
    for (const LV2_Feature* const* f = features; *f; ++f)
        if (std::strcmp((*f)->URI, uri) == 0) return (*f)->data;
    return nullptr;
}

int32_t maxBlockLength(const LV2_Feature* const* features, const Uris& uris, int32_t fallback) {
    const auto* options = static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
    if (!options) return fallback;
    // The list ends at key 0, which is no valid URID.
    for (const LV2_Options_Option* o = options; o->key; ++o) {
        // Type and size are checked before the value is read as an int32_t. An option that fails,
        // or holds zero or less, is passed over and the search goes on.
        if (o->key == uris.maxBlockLength && o->type == uris.atomInt && o->size == sizeof(int32_t)) {
            const int32_t frames = *static_cast<const int32_t*>(o->value);
            if (frames > 0) return frames;
        }
    }
    return fallback;
}

bool isObjectOf(const LV2_Atom* atom, const Uris& uris, LV2_URID type) {
    // This test comes first because only these two atom types have the object body that otype is
    // read from.
    if (atom->type != uris.atomObject && atom->type != uris.atomBlank) return false;
    return reinterpret_cast<const LV2_Atom_Object*>(atom)->body.otype == type;
}

}  // namespace lv2shell
