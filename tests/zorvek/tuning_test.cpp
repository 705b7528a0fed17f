// Every note in tune: a string sounds at sampleRate / P, an octave below
// its note's standard frequency, at every rate, whatever a program's loop
// damping. The loop lowpass and the reading between two samples delay the
// loop; the loop is shortened by as much at the string's fundamental.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/zorvek/zorvek_rig.h"

namespace {

using namespace zorvek;
using zorvektest::ZorvekRig;

constexpr double kToleranceCents = 3.0;
constexpr int kPrograms = 64;
constexpr int kLowestNote = 24, kHighestNote = 100;
#ifndef VOSK_TUNING_NOTE_STEP
#define VOSK_TUNING_NOTE_STEP 1
#endif
constexpr int kNoteStep = VOSK_TUNING_NOTE_STEP;
constexpr double kPluckSeconds = 0.1;  // the excitation is over by then
constexpr double kSounding = 1e-6;     // the lowest RMS level measured

// What the instrument means a note to sound at: 8.17575 Hz × 2^(note / 12),
// an octave down.
double soundingHz(int note) { return 0.5 * 8.17575 * std::pow(2.0, note / 12.0); }

struct NoteTuning {
    int note;
    double cents;  // off its pitch
    double level;  // RMS where measured
};

// Every note of a program's strings at a rate, one after another. The
// program's play mode is set to "None" (the chord modes detune and play
// other notes than the key); "Latch" off, so that each note ends before the
// next; amplifier, cabinet, effect and "Feedback" off: the cabinet takes
// away most of a low note's fundamental, the effects move the pitch by
// design, and the feedback ring pulls it toward the cabinet's resonance.
// Every parameter of the strings stays the program's.
std::vector<NoteTuning> tuneProgram(int program, float rate, std::string& name) {
    ZorvekRig rig(rate, 4096);
    rig.host.dispatch(vst::effSetProgram, 0, program);
    name = rig.host.dispatchText(vst::effGetProgramName);
    for (int index : {kAid, kLatch, kAmpType, kCabType, kFx, kFeedback}) rig.set(index, 0.0f);
    rig.render(4096);  // the engine takes in the play mode
    std::vector<NoteTuning> notes;
    for (int note = kLowestNote; note <= kHighestNote; note += kNoteStep) {
        const double hz = soundingHz(note);
        const size_t from = static_cast<size_t>(kPluckSeconds * rate);
        const std::vector<float> out = rig.render(static_cast<int>(from + 12.5 * rate / hz),
                                                  {{0, 0x90, static_cast<uint8_t>(note), 100}});
        const double level = std::sqrt(zorvektest::energy(out, from) / static_cast<double>(out.size() - from));
        const double cents = zorvektest::centsBetween(zorvektest::measureFundamental(out, from, rate, hz), hz);
        notes.push_back({note, cents, level});
        rig.render(static_cast<int>(0.03 * rate), {{0, 0x80, static_cast<uint8_t>(note), 0}});
    }
    return notes;
}

// A table of cases: every factory program at three rates, every note from
// 24 to 100 in each.
TEST(Tuning, EveryNoteOfEveryProgramWithinThreeCentsAtEveryRate) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        double worst = 0.0;
        std::string worstCase;
        for (int program = 0; program < kPrograms; ++program) {
            std::string name;
            for (const NoteTuning& t : tuneProgram(program, rate, name)) {
                const std::string where = name + " at " + std::to_string(rate) + " Hz, note " + std::to_string(t.note);
                EXPECT_GT(t.level, kSounding) << where << " is silent";
                EXPECT_LE(std::fabs(t.cents), kToleranceCents) << where;
                if (std::fabs(t.cents) > std::fabs(worst)) worst = t.cents, worstCase = where;
            }
        }
        std::printf("%.0f Hz: worst %+.2f cents (%s)\n", rate, worst, worstCase.c_str());
    }
}

}  // namespace
