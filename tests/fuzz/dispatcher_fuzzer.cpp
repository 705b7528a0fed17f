// The dispatcher of a plug-in with random requests, indices and values, the
// way a careless host might send them (pointers always point at a buffer
// large enough for the request). Built once per plug-in.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "vst/aeffect.h"
#include "vst/midi_event_list.h"

#if defined(FUZZ_LUMBRA)
#include "lumbra/bridge/bridge_plugin.h"
// Creates a new plug-in for each input, drives it for at most 48 steps and closes it at the end. A
// step sends one dispatcher request, with the pointer and value fitted to the opcodes that need
// it, and then makes one parameter or audio call, so requests are mixed with rendering. The
// choices are read from a single FuzzInput in sequence, so adding or moving a read changes what
// the later bytes of an existing input mean.
vst::AEffect* createPlugin(vst::HostCallback host) {
    setenv("XDG_CONFIG_HOME", "/nonexistent-fuzz-config", 1);  // no engine: the bridge alone
    return lumbra::createBridge(host);
}
#else
#include "zorvek/shell/guitar_synth_edit.h"
vst::AEffect* createPlugin(vst::HostCallback host) { return zorvek::createInstrument(host); }
#endif

namespace {

vst::VstTimeInfo timeInfo{};

intptr_t host(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    switch (opcode) {
        case vst::audioMasterVersion: return 2400;
        case vst::audioMasterGetTime: return reinterpret_cast<intptr_t>(&timeInfo);
        default: return 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzInput in(data, size);
    vst::AEffect* e = createPlugin(host);
    if (!e) return 0;
    alignas(16) static uint8_t buffer[65536];
    std::vector<std::vector<float>> channels(static_cast<size_t>(e->numOutputs), std::vector<float>(4096));
    std::vector<float*> outs;
    for (auto& c : channels) outs.push_back(c.data());
    // Declared outside the loop because the events are sent in the switch but can still be read by
    // the audio call at the end of the step.
    vst::MidiEventList list;
    for (int step = 0; step < 48 && !in.empty(); ++step) {
        std::memset(buffer, 0, sizeof buffer);
        const int32_t opcode = in.range(0, 80);
        // 200 of the 256 byte values give an index near the usual bounds, and the other 56 give an
        // arbitrary 32-bit number.
        const int32_t index = in.byte() < 200 ? in.range(-2, 70) : static_cast<int32_t>(in.word());
        intptr_t value = in.byte() < 200 ? in.range(-2, 4096) : static_cast<int32_t>(in.word());
        // the float argument is a sample rate (effSetSampleRate) or a parameter-like value
        const float opt = opcode == vst::effSetSampleRate ? static_cast<float>(in.range(1000, 400000)) : in.parameterValue();
        void* ptr = buffer;
        switch (opcode) {
            case vst::effClose:
            case vst::effEditOpen:  // a window is needed
                // Closing here would leave later steps calling a closed plug-in. The skip also
                // leaves out the step's parameter or audio call.
                continue;
            case vst::effCanDo:
            case vst::effSetProgramName:
            case vst::effString2Parameter:
                in.take(buffer, in.range(0, 80));  // zero-terminated: the rest stays 0
                break;
            case vst::effSetChunk: {
                const size_t n = in.take(buffer, static_cast<size_t>(in.range(0, 4096)));
                // The size is what take() delivered, which is less than requested when the input
                // runs out.
                value = static_cast<intptr_t>(n);
                break;
            }
            case vst::effProcessEvents: {
                std::vector<vst::VstMidiEvent> midi(static_cast<size_t>(in.range(0, 4)));
                for (auto& m : midi) {
                    m = vst::MidiEventList::message(in.range(-10, 5000), in.byte(), in.byte(), in.byte());
                    m.midiData[3] = static_cast<char>(in.byte());
                }
                list.assign(std::move(midi));
                ptr = list.get();
                break;
            }
            case vst::effSetSpeakerArrangement:
                // This request passes a second pointer in value, so each one gets its own half of
                // the buffer.
                value = reinterpret_cast<intptr_t>(buffer + 32768);
                break;
            case vst::effSetBlockSize:
                // Replaces the random value, which could be any 32-bit number, with one no larger
                // than the 4096 frames each channel holds.
                value = in.range(0, 4096);
                break;
            default:
                break;
        }
        e->dispatcher(e, opcode, index, value, ptr, opt);
        // Once the input is used up, byte() gives 0, so the step ends with setParameter at index
        // -2 and value 0.
        switch (in.byte() % 4) {
            case 0: e->setParameter(e, in.range(-2, 40), in.parameterValue()); break;
            case 1: e->getParameter(e, in.range(-2, 40)); break;
            case 2: e->processReplacing(e, nullptr, outs.data(), in.range(0, 4096)); break;
            default: e->process(e, nullptr, outs.data(), in.range(0, 4096)); break;
        }
    }
    e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
