// The sample engine's MIDI echo, switched by the editor's show button, comes
// back to the host through the bridge at the end of the block.
#include <gtest/gtest.h>

#include <vector>

#include "lumbra/bridge/bridge_plugin.h"
#include "tests/lumbra/engine_settings.h"
#include "vst/midi_event_list.h"

namespace {

// One inner list per audioMasterProcessEvents call, so the outer size counts the hand-overs and an
// empty inner list still proves that a call came. Each pair is a frame offset and the three
// message bytes packed into one number.
std::vector<std::vector<std::pair<int32_t, uint32_t>>> received;

intptr_t recordingHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    if (opcode == vst::audioMasterVersion) return 2400;
    if (opcode == vst::audioMasterProcessEvents) {
        auto* list = static_cast<vst::VstEvents*>(ptr);
        std::vector<std::pair<int32_t, uint32_t>> events;
        for (int i = 0; i < list->numEvents; ++i) {
            const auto* m = reinterpret_cast<const vst::VstMidiEvent*>(vst::eventSlots(list)[i]);
            uint32_t data = 0;
            // The first byte goes lowest: 0x91, 64, 90 becomes 0x5A4091. Without the cast through
            // uint8_t a status byte, with its top bit set, could sign-extend over the bytes above
            // it.
            for (int b = 0; b < 3; ++b) data |= static_cast<uint32_t>(static_cast<uint8_t>(m->midiData[b])) << (8 * b);
            events.push_back({m->deltaFrames, data});
        }
        received.push_back(events);
        return 1;
    }
    return 0;
}

TEST(EngineEcho, ShowButtonSwitchesTheEchoOfPlayedNotes) {
    const engine_settings::EngineSettings settings("lumbra-echo", engine_settings::EngineLog::None);
    settings.pointAt(SAMPLE_ENGINE_PATH);

    vst::AEffect* effect = lumbra::createBridge(recordingHost);
    ASSERT_NE(effect, nullptr);
    auto* plug = static_cast<lumbra::TTestPlug*>(effect->object);
    ASSERT_NE(plug->engineInstance(), nullptr);
    plug->setBlockSizeAndSampleRate(128, 44100.0f);
    std::vector<std::vector<float>> buffers(32, std::vector<float>(128));
    std::vector<float*> outputs;
    for (auto& b : buffers) outputs.push_back(b.data());

    // The event list stays alive until processReplacing has returned, so its events can still be
    // read during the block they were handed over for.
    auto block = [&](std::vector<vst::VstMidiEvent> midi) {
        vst::MidiEventList events(std::move(midi));
        plug->processEvents(events.get());
        plug->processReplacing(nullptr, outputs.data(), 128);
    };
    auto note = [](int32_t offset, uint8_t status, uint8_t key, uint8_t velocity) {
        return vst::MidiEventList::message(offset, status, key, velocity);
    };

    block({note(10, 0x90, 60, 100)});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received.back().empty());  // the list is handed over after every block, empty too
    plug->showEngine();
    // Channel 2 and two different offsets within the 128 frames, so the comparison below also
    // catches an echo that loses the channel or moves the notes.
    block({note(5, 0x91, 64, 90), note(70, 0x81, 64, 0)});
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received.back(), (std::vector<std::pair<int32_t, uint32_t>>{{5, 0x5A4091u}, {70, 0x004081u}}));
    plug->showEngine();
    block({note(0, 0x90, 62, 100)});
    EXPECT_TRUE(received.back().empty());

    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
