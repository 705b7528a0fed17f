#include "voice.h"

#include <algorithm>
#include <cmath>

#include "band_limited_wave.h"

namespace sample_engine {

namespace {

constexpr double kTwoPi = 2.0 * kPi;
// The highest frequency a voice produces stays below this share of the rate.
constexpr double kBandEdge = 0.45;

// Per program: seconds of attack and release; how fast the sound itself dies
// away (per second, as in e^(−rate·t)) and how fast the bell's modulation does.
struct ProgramShape {
    float attack, release, fadeRate, brightnessRate;
};
constexpr ProgramShape kShapes[kProgramCount] = {
    {0.01f, 0.15f, 0.0f, 0.0f},   // Sine Lead
    {0.005f, 0.1f, 0.0f, 0.0f},   // Square Lead
    {0.03f, 0.2f, 0.0f, 0.0f},    // Saw Brass
    {0.005f, 0.05f, 0.0f, 0.0f},  // Drawbar Organ
    {0.001f, 0.3f, 6.0f, 0.0f},   // Pluck
    {0.001f, 0.8f, 1.5f, 3.0f},   // FM Bell
    {0.6f, 1.2f, 0.0f, 0.0f},     // Soft Pad
    {0.005f, 0.1f, 0.0f, 0.0f},   // Sub Bass
};
// A voice struck again glides to its new loudness and brightness in no less than this.
constexpr double kRestrikeSeconds = 0.003;
constexpr double kBellRatio = 3.5;      // modulator frequency / carrier frequency
constexpr float kBellDepth = 2.0f;      // modulation index at the strike
// Sidebands beyond the index + 4th weigh less than −55 dB: those up to it stay below the band edge.
constexpr double kBellSidebandMargin = 4.0;
constexpr double kPadDetune = 1.007;    // the pad's second saw
constexpr float kOrganPartials[3] = {1.0f, 0.5f, 0.3f};

float approach(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

void Voice::start(int noteNumber, float newVelocity) {
    if (!sounding()) *this = Voice{};  // a silent voice starts from rest: phase 0, level 0
    note = noteNumber;
    held = true;
    rising = true;
    velocity = newVelocity;
    if (level == 0.0f) gain = newVelocity;  // nothing to glide from
    frequency = 440.0 * std::pow(2.0, (noteNumber - 69) / 12.0);
}

void Voice::render(int program, double sampleRate, float* left, float* right, int frames, float leftGain, float rightGain) {
    const ProgramShape& shape = kShapes[program];
    const float attackStep = static_cast<float>(1.0 / (shape.attack * sampleRate));
    const float glideStep = std::min(attackStep, static_cast<float>(1.0 / (kRestrikeSeconds * sampleRate)));
    const float releaseStep = static_cast<float>(1.0 / (shape.release * sampleRate));
    const float fadeFactor = static_cast<float>(std::exp(-shape.fadeRate / sampleRate));
    const float brightnessFactor = static_cast<float>(std::exp(-shape.brightnessRate / sampleRate));
    const double increment = frequency / sampleRate;

    // what the pitch allows below the band edge, once per block
    const float* saw = sawWave().levelFor(increment);
    const float* pad = sawWave().levelFor(increment * kPadDetune);
    const float* square = squareWave().levelFor(increment);
    float organ[3];
    for (int k = 0; k < 3; ++k) organ[k] = (k + 1) * increment < kBandEdge ? kOrganPartials[k] : 0.0f;
    // the bell's sideband n lies at carrier + n × modulator
    const float bellDepth = static_cast<float>(std::clamp(
        (kBandEdge - increment) / (kBellRatio * increment) - kBellSidebandMargin, 0.0, static_cast<double>(kBellDepth)));
    const double increment2 = program == 5 ? increment * kBellRatio : program == 6 ? increment * kPadDetune : increment * 0.5;

    for (int n = 0; n < frames; ++n) {
        if (!held) {
            level -= releaseStep;
            rising = false;
        } else if (rising) {
            level = std::min(1.0f, level + attackStep);
            gain = approach(gain, velocity, glideStep);
            fade = std::min(1.0f, fade + glideStep);
            brightness = std::min(1.0f, brightness + glideStep);
            rising = level < 1.0f || gain != velocity || fade < 1.0f || brightness < 1.0f;
        }
        if (!rising) {
            fade *= fadeFactor;
            brightness *= brightnessFactor;
        }
        if (level <= 0.0f) {
            note = -1;
            level = 0.0f;
            return;
        }
        float wave;
        switch (program) {
            case 0: wave = static_cast<float>(std::sin(kTwoPi * phase)); break;
            case 1: wave = BandLimitedWave::read(square, phase); break;
            case 2: wave = BandLimitedWave::read(saw, phase) * 0.6f; break;
            case 3:
                wave = static_cast<float>(organ[0] * std::sin(kTwoPi * phase) + organ[1] * std::sin(2 * kTwoPi * phase) +
                                          organ[2] * std::sin(3 * kTwoPi * phase)) * 0.5f;
                break;
            case 4: wave = BandLimitedWave::read(saw, phase); break;
            case 5: {
                const double modulator = std::sin(kTwoPi * phase2) * bellDepth * brightness;
                wave = static_cast<float>(std::sin(kTwoPi * phase + modulator));
                break;
            }
            case 6: wave = (BandLimitedWave::read(saw, phase) + BandLimitedWave::read(pad, phase2)) * 0.3f; break;
            default: wave = static_cast<float>(std::sin(kTwoPi * phase) + 0.5 * std::sin(kTwoPi * phase2)) * 0.7f; break;
        }
        const float s = wave * level * gain * fade;
        left[n] += s * leftGain;
        right[n] += s * rightGain;
        phase += increment;
        phase -= std::floor(phase);
        phase2 += increment2;
        phase2 -= std::floor(phase2);
    }
}

}  // namespace sample_engine
