// Every factory program sounds the same at every sample rate: a note rendered
// at other rates keeps the level, the decay and the spectral balance it has at
// 44.1 kHz, and at the lowest rates nothing runs away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/zorvek/zorvek_rig.h"
#include "zorvek/engine/angles.h"

// The sanitizer build, many times slower, checks every fourth program.
#ifndef VOSK_RATE_PROGRAM_STEP
#define VOSK_RATE_PROGRAM_STEP 1
#endif

namespace {

using namespace zorvek;
using zorvektest::ZorvekRig;

constexpr int kProgramStep = VOSK_RATE_PROGRAM_STEP;

constexpr double kReferenceRate = 44100.0;
constexpr double kNoteSeconds = 1.0;    // the key is held this long
constexpr double kRenderSeconds = 3.0;  // the whole note with its release
constexpr double kCentroidLimitHz = 10000.0;
constexpr double kSilence = 1e-4;  // of the 44.1 kHz peak: −80 dB

struct Measures {
    double rms = 0;           // of the whole render
    double decaySeconds = 0;  // −20 dB: until the energy still to come is 1 % of the whole note's
    double centroidHz = 0;    // of the spectrum below kCentroidLimitHz
    double peak = 0;
    double tailPeak = 0;  // from one second after the key is released
    bool finite = true;
};

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * zorvek::kPi / static_cast<double>(length));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < length / 2; ++k, wk *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * wk;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
            }
        }
    }
}

// Power-weighted mean frequency below the limit, from Hann-windowed frames of
// the same duration at every rate (2048 samples at 44.1 kHz), averaged over
// the signal. The frames are padded to at least four times their length, so
// that the spectrum is sampled finely wherever the rate puts its bins.
double spectralCentroid(const std::vector<float>& x, double rate) {
    const size_t length = static_cast<size_t>(std::lround(2048 * rate / kReferenceRate));
    size_t frame = 1;
    while (frame < 4 * length) frame <<= 1;
    std::vector<double> power(frame / 2, 0.0);
    std::vector<std::complex<double>> buffer(frame);
    for (size_t start = 0; start + length <= x.size(); start += length / 2) {
        for (size_t i = 0; i < frame; ++i)
            buffer[i] = i < length ? x[start + i] * (0.5 - 0.5 * std::cos(2 * zorvek::kPi * static_cast<double>(i) / length))
                                   : 0.0;
        fft(buffer);
        for (size_t k = 0; k < frame / 2; ++k) power[k] += std::norm(buffer[k]);
    }
    double weighted = 0, total = 0;
    for (size_t k = 1; k < frame / 2; ++k) {
        const double hz = static_cast<double>(k) * rate / static_cast<double>(frame);
        if (hz >= kCentroidLimitHz) break;
        weighted += hz * power[k];
        total += power[k];
    }
    return total > 0 ? weighted / total : 0;
}

Measures measure(const std::vector<float>& x, double rate) {
    Measures m;
    double energy = 0;
    for (float v : x) {
        m.finite &= std::isfinite(v);
        m.peak = std::max(m.peak, static_cast<double>(std::fabs(v)));
        energy += static_cast<double>(v) * v;
    }
    m.rms = std::sqrt(energy / static_cast<double>(x.size()));
    // the energy still to come, from the end backwards
    double remaining = 0;
    size_t decayEnd = 0;
    for (size_t i = x.size(); i-- > 0;) {
        remaining += static_cast<double>(x[i]) * x[i];
        if (remaining > 0.01 * energy) {
            decayEnd = i;
            break;
        }
    }
    m.decaySeconds = static_cast<double>(decayEnd) / rate;
    m.centroidHz = spectralCentroid(x, rate);
    for (size_t i = static_cast<size_t>((kNoteSeconds + 1.0) * rate); i < x.size(); ++i)
        m.tailPeak = std::max(m.tailPeak, static_cast<double>(std::fabs(x[i])));
    return m;
}

// One key of a program, held for a second; with `quiet`, "Latch" and
// "Feedback" at 0 so that the sound ends once the key is released. The host's
// blocks last as long at every rate (512 samples at 44.1 kHz): a string's
// first render after its note plays the excitation silently (see the string
// voices), and how long that render lasts is the host's choice.
Measures playProgram(int program, double rate, bool quiet, int8_t detune = 0) {
    ZorvekRig rig(static_cast<float>(rate), static_cast<int>(std::lround(512 * rate / kReferenceRate)));
    rig.host.dispatch(vst::effSetProgram, 0, program);
    if (quiet) {
        rig.set(kLatch, 0.0f);
        rig.set(kFeedback, 0.0f);
    }
    const int held = static_cast<int>(kNoteSeconds * rate);
    std::vector<float> out = rig.render(held, {{0, 0x90, 57, 100, detune}});
    const std::vector<float> rest = rig.render(static_cast<int>(kRenderSeconds * rate) - held, {{0, 0x80, 57, 0}});
    out.insert(out.end(), rest.begin(), rest.end());
    return measure(out, rate);
}

std::string programName(int program) {
    ZorvekRig rig;
    char name[64] = {};
    rig.host.dispatch(vst::effGetProgramNameIndexed, program, 0, name);
    return name;
}

double decibels(double ratio) { return 20 * std::log10(ratio); }

// The 44.1 kHz measures of each program, made once.
const Measures& reference(int program, bool quiet) {
    static std::map<std::pair<int, bool>, Measures> made;
    auto found = made.find({program, quiet});
    if (found == made.end()) found = made.emplace(std::make_pair(program, quiet), playProgram(program, kReferenceRate, quiet)).first;
    return found->second;
}

enum class Measure { Rms, Centroid };

// Programs that miss a tolerance at some rate, with the bound they are held
// to instead and why.
struct KnownMiss {
    int program;
    Measure measure;
    double bound;  // dB for the level, a fraction for the centroid
    const char* why;
};

constexpr const char* kUnsteady =
    "held by \"Feedback\" through the cabinet resonator, the note's balance is not steady even at 44.1 kHz: "
    "a detune of a cent or two moves its centroid by more than the tolerance (see below)";
constexpr const char* kFeedbackLoop =
    "within the tolerance with \"Feedback\" at 0: the loop through the resonator amplifies what little differs";
constexpr const char* kResidual =
    "the rate's own rounding of the design (cubic reading of the strings, the ladder run in steps, the noise "
    "drawn at 44.1 kHz and averaged down) leaves this much away from 44.1 kHz, most at 22.05 to 32 kHz and at "
    "192 kHz";
constexpr const char* kShifter =
    "the phaser's frequency shifter holds its quadrature over a fixed share of the rate (see the shifter), "
    "so at 192 kHz it shifts less of the low end";
constexpr const char* kLossless =
    "\"Damp\" 0 leaves the strings without loss but the lowpass's; \"Feedback\" holds them up, at a level that "
    "a loss this small decides";

constexpr const char* kRecordingEntry =
    "a recorded pluck comes in a render call after its note, in the middle of its waveform, over a ramp of "
    "0.7 ms (once a step, whose spectrum was the same at every rate); what the step covered is the recording "
    "read below 44.1 kHz at more than one of its samples per sample, without a filter";

constexpr KnownMiss kKnownMisses[] = {
    {0, Measure::Centroid, 0.6, kUnsteady},       // "POWER Metal": −13 % at 22.05 kHz
    {1, Measure::Centroid, 0.2, kResidual},       // "POWER Chorused": −15 % at 22.05 kHz
    {3, Measure::Centroid, 0.15, kRecordingEntry}, // "POWER Dire Straits": −11 % at 22.05 kHz
    {4, Measure::Centroid, 0.3, kResidual},       // "POWER Fuzzy Flange": −26 % at 32 kHz
    {5, Measure::Centroid, 0.2, kResidual},       // "POWER Heavy Phazor"
    {7, Measure::Centroid, 0.45, kShifter},       // "POWER Phaser Amp": −25 % at 22.05 kHz, +36 % at 192 kHz
    {8, Measure::Centroid, 0.15, kRecordingEntry}, // "POWER Rhythm Guitar": −12 % at 22.05 kHz, −11 % at 32 kHz
    {10, Measure::Centroid, 0.2, kResidual},      // "POWER Rock Taps": −11 % at 32 kHz
    {20, Measure::Rms, 3.5, kFeedbackLoop},       // "AUTO TalkBox": −2.4 dB at 22.05 kHz
    {20, Measure::Centroid, 0.3, kFeedbackLoop},  // "AUTO TalkBox": −21 % at 22.05 kHz, −15 % at 192 kHz
    {22, Measure::Centroid, 0.15, kRecordingEntry}, // "BASS Ebass2": −10 % at 32 kHz
    {32, Measure::Centroid, 0.2, kResidual},      // "SINGLE TalkBox"
    {36, Measure::Centroid, 0.15, kResidual},     // "SINGLE Ticks": +12 % at 32 kHz
    {41, Measure::Centroid, 0.35, kFeedbackLoop}, // "DIST Dire_Strait": +27 % at 22.05 kHz, +16 % at 32 kHz
    {42, Measure::Centroid, 0.2, kResidual},      // "DIST Metal"
    {43, Measure::Centroid, 0.2, kFeedbackLoop},  // "DIST Reeth": −12 % at 32 kHz
    {48, Measure::Centroid, 0.2, kFeedbackLoop},  // "DIST WahWah": +15 % at 22.05 kHz
    {49, Measure::Centroid, 0.25, kResidual},     // "ELEKTRO Guitar 3000": −13 % at 32 kHz
    {55, Measure::Centroid, 0.15, kResidual},     // "ETHNO Talking India"
    {57, Measure::Centroid, 0.45, kResidual},     // "FX Atari 2600 Computer": +23 % at 22.05 kHz
    {58, Measure::Centroid, 0.4, kResidual},      // "FX Mad photons": −16 % at 32 kHz, +33 % at 192 kHz
    {59, Measure::Rms, 3.0, kLossless},           // "FX Mad Physical Model": −2.3 dB
    {60, Measure::Centroid, 0.2, kUnsteady},      // "FX Spaceinvaders": +12 % at 192 kHz
};

double bound(int program, Measure measure, double tolerance) {
    for (const KnownMiss& m : kKnownMisses)
        if (m.program == program && m.measure == measure) return m.bound;
    return tolerance;
}

class SampleRates : public ::testing::TestWithParam<double> {};

TEST_P(SampleRates, EveryProgramKeepsItsLevelDecayAndBalance) {
    const double rate = GetParam();
    for (int program = 0; program < 64; program += kProgramStep) {
        const Measures& at44k = reference(program, false);
        ASSERT_TRUE(at44k.finite);
        ASSERT_GT(at44k.rms, 1e-4);
        const Measures m = playProgram(program, rate, false);
        SCOPED_TRACE(programName(program) + " at " + std::to_string(static_cast<int>(rate)) + " Hz");
        ASSERT_TRUE(m.finite);
        EXPECT_NEAR(decibels(m.rms / at44k.rms), 0.0, bound(program, Measure::Rms, 1.5));
        EXPECT_NEAR(m.decaySeconds / at44k.decaySeconds, 1.0, 0.1);
        EXPECT_NEAR(m.centroidHz / at44k.centroidHz, 1.0, bound(program, Measure::Centroid, 0.1));
    }
}

INSTANTIATE_TEST_SUITE_P(AgainstTheDesignRate, SampleRates, ::testing::Values(22050.0, 32000.0, 48000.0, 96000.0, 192000.0));

// The strings of the programs that pluck with noise, on their own: amplifier,
// cabinet, effect, "Feedback" and "Latch" off. The noise is drawn at 44.1 kHz
// at every rate (run between its draws above, averaged below), so the strings
// keep their level closely; with "Feedback" the loop through the resonator
// decides the level instead, which a cent of detune moves by several dB even
// at 44.1 kHz.
struct NoiseLevel {
    double rate;
    double boundDb;
};
constexpr NoiseLevel kNoiseLevels[] = {
    // the lowest rates leave up to 0.8 dB (DIST Metal's note 57 at 32 kHz: +0.76)
    {22050.0, 1.0}, {32000.0, 1.0},
    {48000.0, 0.6}, {88200.0, 0.6}, {96000.0, 0.6}, {192000.0, 0.6},
};
constexpr int kNoiseNotes[] = {40, 57, 76};
// "FX Mad Physical Model": kLossless, up to +3.9 dB at 22.05 kHz and +1.6 dB above
constexpr int kLosslessNoiseProgram = 59;
constexpr double kLosslessBoundDb = 4.5;

double dryStringsRms(int program, double rate, int note) {
    ZorvekRig rig(static_cast<float>(rate), static_cast<int>(std::lround(512 * rate / kReferenceRate)));
    rig.host.dispatch(vst::effSetProgram, 0, program);
    for (int off : {kAmpType, kCabType, kFx, kFeedback, kLatch}) rig.set(off, 0.0f);
    rig.render(rig.blockSize);  // the engine takes in the program
    const int second = static_cast<int>(rate);
    std::vector<float> out = rig.render(second, {{0, 0x90, static_cast<uint8_t>(note), 100}});
    const std::vector<float> rest = rig.render(second, {{0, 0x80, static_cast<uint8_t>(note), 0}});
    out.insert(out.end(), rest.begin(), rest.end());
    return std::sqrt(zorvektest::energy(out) / static_cast<double>(out.size()));
}

TEST(SampleRates, NoisePluckedStringsKeepTheirLevel) {
    int noisePrograms = 0;
    for (int program = 0; program < 64; program += kProgramStep) {
        ZorvekRig rig;
        rig.host.dispatch(vst::effSetProgram, 0, program);
        if (rig.host.plugin()->getParameter(rig.host.plugin(), kPlugType) != 0.0f) continue;  // "Noise" is the first
        ++noisePrograms;
        for (int note : kNoiseNotes) {
            const double at44k = dryStringsRms(program, kReferenceRate, note);
            ASSERT_GT(at44k, 1e-4);
            for (const NoiseLevel& level : kNoiseLevels) {
                SCOPED_TRACE(programName(program) + ", note " + std::to_string(note) + " at " +
                             std::to_string(static_cast<int>(level.rate)) + " Hz");
                EXPECT_NEAR(decibels(dryStringsRms(program, level.rate, note) / at44k), 0.0,
                            program == kLosslessNoiseProgram ? kLosslessBoundDb : level.boundDb);
            }
        }
    }
    EXPECT_GT(noisePrograms, 0);  // ten of the 64 factory programs pluck with noise
}

// A string played again rings on with what its line held when it stopped
// (at the new pitch): a released string stops once its age has reached
// 0.2 s, and it must stop at the same moment at every rate, or its line holds
// another part of its wave and the next note on it comes out louder or softer.
// "DIST Sololead Glide" on its own, amplifier, cabinet, effect and "Feedback"
// off: a short note 60, a second of silence, then note 64 on the same string.
constexpr int kSoloGlideProgram = 46;
constexpr double kReplayBoundDb = 0.3;

std::vector<float> stringPlayedAgain(double rate, bool playedBefore) {
    ZorvekRig rig(static_cast<float>(rate), static_cast<int>(std::lround(512 * rate / kReferenceRate)));
    rig.host.dispatch(vst::effSetProgram, 0, kSoloGlideProgram);
    for (int off : {kAmpType, kCabType, kFx, kFeedback, kLatch}) rig.set(off, 0.0f);
    rig.render(rig.blockSize);  // the engine takes in the program
    auto seconds = [rate](double s) { return static_cast<int>(s * rate); };
    if (playedBefore) {
        rig.render(seconds(0.1), {{0, 0x90, 60, 90}});
        rig.render(seconds(1.0), {{0, 0x80, 60, 0}});
    }
    return rig.render(seconds(0.15), {{0, 0x90, 64, 90}});
}

double rmsOf(const std::vector<float>& x) { return std::sqrt(zorvektest::energy(x) / static_cast<double>(x.size())); }

TEST(SampleRates, AStringPlayedAgainRingsOnAsAt44k) {
    const double again44k = rmsOf(stringPlayedAgain(kReferenceRate, true));
    // the old contents are there to be heard: the note differs from a first one
    ASSERT_GT(std::fabs(decibels(again44k / rmsOf(stringPlayedAgain(kReferenceRate, false)))), 1.0);
    for (double rate : {22050.0, 48000.0, 88200.0, 96000.0, 192000.0}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(rate)) + " Hz");
        EXPECT_NEAR(decibels(rmsOf(stringPlayedAgain(rate, true)) / again44k), 0.0, kReplayBoundDb);
    }
}

// The reason given for the unsteady programs: at 44.1 kHz itself a detune of
// one or two cents, which no one hears, moves their centroid by more than the
// tolerance.
TEST(SampleRates, TheUnsteadyProgramsAreSoAtTheDesignRate) {
    for (const KnownMiss& miss : kKnownMisses) {
        if (miss.why != kUnsteady) continue;
        const Measures& plain = reference(miss.program, false);
        double moved = 0;
        for (int8_t cents : {1, -1, 2, -2})
            moved = std::max(moved, std::fabs(playProgram(miss.program, kReferenceRate, false, cents).centroidHz /
                                                  plain.centroidHz -
                                              1.0));
        EXPECT_GT(moved, 0.1) << programName(miss.program);
    }
}

// A program whose echoes still sound a second after the key at 44.1 kHz, by
// design; at the low rates they may sound as long, no louder.
constexpr int kLongEchoes[] = {51};  // "ELEKTRO Jungle": multitap echoes with "FX par2" 0.5

class LowSampleRates : public ::testing::TestWithParam<double> {};

TEST_P(LowSampleRates, NothingRunsAway) {
    const double rate = GetParam();
    for (int program = 0; program < 64; program += kProgramStep) {
        const Measures& at44k = reference(program, true);
        const Measures m = playProgram(program, rate, true);
        SCOPED_TRACE(programName(program) + " at " + std::to_string(static_cast<int>(rate)) + " Hz");
        ASSERT_TRUE(m.finite);
        EXPECT_LE(m.peak, 2 * at44k.peak);
        const bool echoes = std::find(std::begin(kLongEchoes), std::end(kLongEchoes), program) != std::end(kLongEchoes);
        EXPECT_LE(m.tailPeak, echoes ? 1.5 * at44k.tailPeak : kSilence * at44k.peak);
    }
}

INSTANTIATE_TEST_SUITE_P(BelowTheDesignRate, LowSampleRates, ::testing::Values(8000.0, 11025.0, 16000.0));

}  // namespace
