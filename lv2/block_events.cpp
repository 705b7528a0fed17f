/*
 * Fills a fixed VST 2 event list whose pointer slots are tied to the MIDI array once, at
 * construction, so adding an event only writes its entry and raises the count.
 */
#include "block_events.h"

namespace lv2shell {

namespace {
constexpr uint32_t kLongestMessage = 3;
}

BlockEvents::BlockEvents() {
    for (int i = 0; i < kCapacity; ++i) vst::eventSlots(&list())[i] = reinterpret_cast<vst::VstEvent*>(&midi[i]);
    clear();
}

void BlockEvents::moveToStart() {
    for (int i = 0; i < count(); ++i) midi[i].deltaFrames = 0;
}

void BlockEvents::add(int32_t offset, const uint8_t* bytes, uint32_t size) {
    const int n = count();
    if (size == 0 || size > kLongestMessage || n >= kCapacity) return;
    vst::VstMidiEvent& e = midi[n];
    // Entries are reused after clear(), so this reset removes the bytes of an earlier, longer
    // message.
    e = vst::VstMidiEvent{};
    e.type = vst::kVstMidiType;
    e.byteSize = sizeof e;
    e.deltaFrames = offset;
    for (uint32_t i = 0; i < size; ++i) e.midiData[i] = static_cast<char>(bytes[i]);
    list().numEvents = n + 1;
}

}  // namespace lv2shell
