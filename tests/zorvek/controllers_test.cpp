// Controllers heard through the plug-in: a sweep of the modulation wheel
// moves the strings' pitch smoothly, without a tick at every control slice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/zorvek/zorvek_rig.h"
#include "zorvek/engine/angles.h"

namespace {

using namespace zorvek;

using zorvek::kPi;

// The power of a signal above `cutoff`, through a fourth-order Butterworth
// high-pass (two biquad sections), from `from` on.
double powerAbove(const std::vector<float>& x, double rate, double cutoff, size_t from) {
    const double w = 2.0 * kPi * cutoff / rate, cosw = std::cos(w), sinw = std::sin(w);
    double sum = 0.0;
    std::vector<double> y(x.begin(), x.end());
    for (double q : {0.5411961, 1.3065630}) {  // the two sections of a fourth-order Butterworth
        const double alpha = sinw / (2.0 * q), a0 = 1.0 + alpha;
        const double b0 = (1.0 + cosw) / 2.0 / a0, b1 = -(1.0 + cosw) / a0, b2 = b0;
        const double a1 = -2.0 * cosw / a0, a2 = (1.0 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : y) {
            const double out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = out;
            v = out;
        }
    }
    for (size_t i = from; i < y.size(); ++i) sum += y[i] * y[i];
    return sum / static_cast<double>(y.size() - from);
}

// A note held for four seconds, with or without the wheel swept up and down
// twice in the steps of a real controller (a value every 10 ms).
std::vector<float> heldNote(int program, float rate, bool sweep) {
    zorvektest::ZorvekRig rig(rate, 512);
    rig.host.dispatch(vst::effSetProgram, 0, program);
    rig.set(kAid, 0.0f);
    rig.set(kFx, 0.0f);
    rig.render(512);
    std::vector<float> out = rig.render(512, {{0, 0x90, 57, 100}});
    const int step = static_cast<int>(0.01 * rate);
    for (int at = 0; at < static_cast<int>(4.0 * rate); at += step) {
        const int phase = (at / step) % 200;  // up in 100 steps, down in 100
        const int value = phase < 100 ? phase * 127 / 99 : (199 - phase) * 127 / 99;
        std::vector<testhost::Midi> events;
        if (sweep) events.push_back({0, 0xB0, 1, static_cast<uint8_t>(std::min(value, 127))});
        const std::vector<float> part = rig.render(step, events);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// A sweep adds at most 3 dB above 8 kHz to the same note without it.
TEST(ModulationWheel, ASweepAddsNoTicks) {
    const struct {
        int program;
        const char* name;
    } programs[] = {  // the two whose note is quietest above 8 kHz, where a tick shows most, and two others
        {23, "BASS Plug"}, {37, "SINGLE Unplugged"}, {21, "BASS Ebass"}, {44, "DIST Rhythm"}};
    for (float rate : {44100.0f, 48000.0f}) {
        for (const auto& p : programs) {
            const size_t from = static_cast<size_t>(0.2 * rate);  // past the pluck
            const double plain = powerAbove(heldNote(p.program, rate, false), rate, 8000.0, from);
            const double swept = powerAbove(heldNote(p.program, rate, true), rate, 8000.0, from);
            const double added = 10.0 * std::log10((swept + 1e-30) / (plain + 1e-30));
            std::printf("%s at %.0f Hz: %+.1f dB above 8 kHz (%.1f dBFS plain)\n", p.name, rate, added,
                        10.0 * std::log10(plain + 1e-30));
            EXPECT_LE(added, 3.0) << p.name << " at " << rate << " Hz";
        }
    }
}

}  // namespace
