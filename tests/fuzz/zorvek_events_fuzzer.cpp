// zorvek's event intake and block processing with arbitrary MIDI, parameter
// changes and block sizes: nothing may crash, hang or read out of bounds, and
// the output stays finite.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "vst/midi_event_list.h"
#include "zorvek/shell/guitar_synth_edit.h"

namespace {
intptr_t host(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}
}  // namespace

// The synth is built and resumed at the first input and kept for the later ones, so notes and
// parameters carry over from one input to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzInput in(data, size);
    static std::unique_ptr<zorvek::GuitarSynthEdit> synth = [] {
        auto s = std::make_unique<zorvek::GuitarSynthEdit>(host);
        s->setSampleRate(44100.0f);
        s->setBlockSize(512);
        s->resume();
        return s;
    }();
    static std::vector<float> left(4096), right(4096);
    float* outs[2] = {left.data(), right.data()};
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const int events = in.range(0, 12);
        std::vector<vst::VstMidiEvent> midi(static_cast<size_t>(events));
        for (auto& e : midi) {
            e.type = in.byte() < 250 ? vst::kVstMidiType : in.byte();
            e.deltaFrames = static_cast<int32_t>(in.word());
            // Masking brings an offset into 0..1023, for example -1 becomes 1023. The unmasked
            // ones may be negative or far past the block.
            if (in.byte() < 200) e.deltaFrames &= 1023;
            for (char& b : e.midiData) b = static_cast<char>(in.byte());
            e.detune = static_cast<char>(in.byte());
        }
        // The list must outlive the process call below, as the synth may read the events only
        // then.
        vst::MidiEventList list(std::move(midi));
        synth->processEvents(list.get());
        if (in.byte() & 1) synth->setParameter(in.range(-2, 30), in.parameterValue());
        // The block may be empty or longer than the 512 frames announced at setup, up to the 4096
        // the buffers hold.
        const int frames = in.range(0, 4096);
        if (in.byte() & 1)
            synth->processReplacing(nullptr, outs, frames);
        else
            synth->process(nullptr, outs, frames);
        for (int n = 0; n < frames; ++n)
            if (!std::isfinite(left[n]) || !std::isfinite(right[n])) std::abort();
    }
    return 0;
}
