// Writes the fifteen excitation recordings of the guitar instrument as C++
// data (zorvek/resources/excitations_data.cpp). Deterministic: the same
// program always writes the same file.
//
// Each recording is a short pluck at 44.1 kHz, made of
//   - an attack of shaped noise: a one-pole lowpassed burst whose brightness
//     and length set the pick (bright and short for steel strings, dark and
//     slow-rising for the fretless),
//   - a few exponentially decaying body and string modes, tuned per zone so
//     that low zones ring darker and longer,
//   - for the slap layers, a low thump whose weight and a hard high-passed
//     click whose level rise with the velocity layer,
// faded out over the last tenth so that the recording ends at zero, then
// normalised to a fixed peak.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

struct Mode {
    double hz;
    double level;
    double decayMs;
};

struct Pluck {
    const char* name;
    int length;
    double noiseLevel;
    double noiseDecayMs;
    double brightness;  // lowpass coefficient 0..1 of the noise
    double riseMs;      // attack rise time
    std::vector<Mode> modes;
    double thump;       // slap thump level
    double click;       // slap click level
    double peak;        // normalised peak
};

class Lcg {
public:
    double next() {  // -1..1
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t state = 0x2545F491u;
};

std::vector<int16_t> synthesize(const Pluck& p, Lcg& noise) {
    std::vector<double> out(p.length, 0.0);
    double low = 0.0;
    double previousNoise = 0.0;
    for (int n = 0; n < p.length; ++n) {
        const double t = n / kRate;
        const double ms = t * 1000.0;
        const double rise = p.riseMs > 0.0 ? std::min(1.0, ms / p.riseMs) : 1.0;
        const double white = noise.next();
        low += p.brightness * (white - low);
        double s = p.noiseLevel * low * std::exp(-ms / p.noiseDecayMs);
        for (const Mode& m : p.modes) s += m.level * std::sin(2.0 * kPi * m.hz * t) * std::exp(-ms / m.decayMs);
        if (p.thump > 0.0) s += p.thump * std::sin(2.0 * kPi * 70.0 * t) * std::exp(-ms / 12.0);
        if (p.click > 0.0) {
            const double high = white - previousNoise;  // a first difference: the click's crack
            s += p.click * high * std::exp(-ms / 0.8);
        }
        previousNoise = white;
        const double fadeStart = 0.9 * p.length;
        const double fade = n < fadeStart ? 1.0 : 0.5 * (1.0 + std::cos(kPi * (n - fadeStart) / (p.length - fadeStart)));
        out[n] = s * rise * fade;
    }
    double maximum = 1e-9;
    for (double v : out) maximum = std::max(maximum, std::fabs(v));
    std::vector<int16_t> samples(p.length);
    for (int n = 0; n < p.length; ++n) samples[n] = static_cast<int16_t>(std::lround(out[n] / maximum * p.peak));
    samples.back() = 0;
    return samples;
}

std::vector<Pluck> plucks() {
    auto steel = [](const char* name, int length, double bodyHz, double brightness) {
        return Pluck{name, length, 1.0, 3.0, brightness, 0.2,
                     {{bodyHz, 0.5, 18.0}, {bodyHz * 2.02, 0.35, 12.0}, {bodyHz * 3.1, 0.2, 8.0}, {98.0, 0.3, 25.0}},
                     0.0, 0.0, 28000.0};
    };
    return {
        steel("kSixString1Zone1", 1860, 110.0, 0.35),
        steel("kSixString1Zone2", 1887, 147.0, 0.42),
        steel("kSixString1Zone3", 1889, 196.0, 0.5),
        steel("kSixString1Zone4", 1513, 262.0, 0.6),
        steel("kSixString1Zone5", 1122, 349.0, 0.7),
        steel("kSixString2Zone1", 1453, 123.0, 0.55),
        steel("kSixString2Zone2", 1293, 165.0, 0.62),
        steel("kSixString2Zone3", 1542, 220.0, 0.7),
        steel("kSixString2Zone4", 903, 294.0, 0.8),
        Pluck{"kSixString3", 2245, 0.8, 4.0, 0.45, 0.3,
              {{130.0, 0.6, 22.0}, {260.0, 0.3, 15.0}, {520.0, 0.2, 9.0}, {1040.0, 0.1, 5.0}}, 0.0, 0.0, 28000.0},
        Pluck{"kSlapSoft", 1617, 0.3, 2.0, 0.3, 0.5, {{82.0, 0.5, 20.0}, {164.0, 0.25, 12.0}}, 0.9, 0.15, 26000.0},
        Pluck{"kSlapMedium", 1660, 0.45, 2.0, 0.45, 0.3, {{82.0, 0.5, 22.0}, {164.0, 0.3, 14.0}}, 1.0, 0.45, 28000.0},
        Pluck{"kSlapHard", 4010, 0.6, 3.0, 0.6, 0.1,
              {{82.0, 0.6, 35.0}, {164.0, 0.35, 20.0}, {246.0, 0.2, 12.0}}, 1.2, 1.0, 30000.0},
        Pluck{"kEbass", 1853, 0.5, 3.0, 0.3, 0.5, {{55.0, 0.6, 30.0}, {110.0, 0.4, 18.0}, {165.0, 0.15, 10.0}}, 0.0,
              0.0, 27000.0},
        Pluck{"kFretless", 1959, 0.25, 6.0, 0.12, 3.0, {{55.0, 0.7, 35.0}, {110.0, 0.3, 20.0}}, 0.0, 0.0, 24000.0},
    };
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "zorvek/resources/excitations_data.cpp";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::fprintf(f, "// Written by tools/make_excitations.cpp; do not edit.\n#include \"excitations.h\"\n\n");
    std::fprintf(f, "namespace zorvek {\n\nnamespace {\n\n");
    Lcg noise;
    const auto all = plucks();
    for (const Pluck& p : all) {
        const auto samples = synthesize(p, noise);
        std::fprintf(f, "const int16_t %sData[%d] = {", p.name, p.length);
        for (int i = 0; i < p.length; ++i) std::fprintf(f, "%s%d,", i % 16 == 0 ? "\n    " : " ", samples[i]);
        std::fprintf(f, "\n};\n\n");
    }
    std::fprintf(f, "const Recording kRecordings[kExcitationCount] = {\n");
    for (const Pluck& p : all) std::fprintf(f, "    {%d, %sData},\n", p.length, p.name);
    std::fprintf(f, "};\n\n}  // namespace\n\n");
    std::fprintf(f, "const Recording& excitation(int slot) {\n");
    std::fprintf(f, "    return kRecordings[slot >= 0 && slot < kExcitationCount ? slot : 0];\n}\n\n");
    std::fprintf(f, "}  // namespace zorvek\n");
    std::fclose(f);
    return 0;
}
