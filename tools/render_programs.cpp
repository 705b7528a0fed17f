// zorvek-program-renders: renders one fixed performance through every factory
// program of the guitar plug-in (at 44.1 kHz unless asked) and writes each as raw 32-bit
// float stereo, or compares two such sets sample by sample. It is how a change
// to the sound engine proves that it keeps the sound: render before, render
// after, compare.
//
//   zorvek-program-renders write <dir> [--plugin <zorvek.so>] [--rate <hertz>]
//   zorvek-program-renders compare <reference dir> <dir> [--tolerance T]
//
// The performance (4.5 s per program, each in a fresh instance): a six-note
// chord struck and held, a bend up and back in semitone steps, the modulation
// wheel, the chord released, a short phrase of overlapping notes at three
// velocities with a detuned note, a note under the sustain pedal, the chord
// again and a tail. Blocks cycle through sizes from 7 to 1024 frames so that
// events fall inside blocks and slices at many positions.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/plugin_host.h"

namespace {

// The rate of the renders: 44.1 kHz unless --rate says otherwise.
float renderRate = 44100.0f;
constexpr double kTempo = 120.0;
constexpr int kMaxBlock = 1024;
constexpr int kBlockCycle[] = {512, 64, 16, 441, 1024, 7, 220, 300};
constexpr int kChord[6] = {40, 47, 52, 55, 59, 64};
constexpr double kSeconds = 4.5;

struct TimedEvent {
    int frame;
    uint8_t status, data1, data2;
    int8_t detune;
};

// The performance starts after a short lead-in, as a song's first note does.
constexpr double kLeadIn = 0.05;

int at(double seconds) { return static_cast<int>((kLeadIn + seconds) * renderRate); }

std::vector<TimedEvent> performance() {
    std::vector<TimedEvent> events;
    auto add = [&](double seconds, uint8_t status, int data1, int data2, int detune = 0) {
        events.push_back({at(seconds), status, static_cast<uint8_t>(data1), static_cast<uint8_t>(data2),
                          static_cast<int8_t>(detune)});
    };
    for (int key : kChord) add(0.0, 0x90, key, 100);
    add(0.60, 0xE0, 0x00, 0x50);  // bend up in steps, then back
    add(0.70, 0xE0, 0x00, 0x60);
    add(0.80, 0xE0, 0x00, 0x40);
    add(0.90, 0xB0, 1, 64);  // modulation wheel
    add(1.10, 0xB0, 1, 0);
    for (int key : kChord) add(1.20, 0x80, key, 64);
    add(1.40, 0x90, 57, 127);
    add(1.60, 0x90, 60, 60);  // overlaps the first: legato in the solo modes
    add(1.70, 0x80, 57, 0);
    add(1.85, 0x90, 64, 30, 25);
    add(1.95, 0x80, 60, 0);
    add(2.15, 0x80, 64, 0);
    add(2.30, 0xB0, 64, 127);  // sustain pedal
    add(2.35, 0x90, 69, 90);
    add(2.50, 0x80, 69, 0);
    add(2.90, 0xB0, 64, 0);
    for (int key : kChord) add(3.00, 0x90, key, 80);
    for (int key : kChord) add(3.60, 0x80, key, 0);
    return events;
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "zorvek-program-renders: %s\n", message.c_str());
    std::exit(1);
}

std::string fileFor(const std::filesystem::path& dir, int program) {
    char name[32];
    std::snprintf(name, sizeof name, "program-%02d.f32", program);
    return (dir / name).string();
}

void renderProgram(const std::string& plugin, int program, const std::string& file) {
    render::PluginHost host;
    std::string error;
    if (!host.load(plugin, error)) fail(error);
    host.start(renderRate, kMaxBlock);
    const int totalFrames = static_cast<int>(kSeconds * renderRate);
    host.setProgram(program);
    const std::vector<TimedEvent> events = performance();
    std::vector<float> interleaved;
    interleaved.reserve(2 * static_cast<size_t>(totalFrames));
    size_t next = 0;
    int position = 0;
    for (int block = 0; position < totalFrames; ++block) {
        const int frames = std::min(kBlockCycle[block % std::size(kBlockCycle)], totalFrames - position);
        std::vector<vst::VstMidiEvent> due;
        for (; next < events.size() && events[next].frame < position + frames; ++next) {
            const TimedEvent& e = events[next];
            due.push_back(vst::MidiEventList::message(e.frame - position, e.status, e.data1, e.data2, e.detune));
        }
        host.setTime(position, position / renderRate * kTempo / 60.0, kTempo, block == 0);
        host.sendMidi(due);
        host.process(frames);
        const auto& out = host.output();
        for (int n = 0; n < frames; ++n) {
            interleaved.push_back(out[0][n]);
            interleaved.push_back(out.size() > 1 ? out[1][n] : out[0][n]);
        }
        position += frames;
    }
    std::ofstream stream(file, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(interleaved.data()),
                 static_cast<std::streamsize>(interleaved.size() * sizeof(float)));
    if (!stream) fail("cannot write " + file);
}

std::vector<float> readRender(const std::string& file) {
    std::ifstream stream(file, std::ios::binary | std::ios::ate);
    if (!stream) fail("cannot read " + file);
    std::vector<float> samples(static_cast<size_t>(stream.tellg()) / sizeof(float));
    stream.seekg(0);
    stream.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return samples;
}

int writeAll(const std::string& dir, const std::string& plugin) {
    std::filesystem::create_directories(dir);
    render::PluginHost probe;
    std::string error;
    if (!probe.load(plugin, error)) fail(error);
    const int programs = probe.programCount();
    for (int p = 0; p < programs; ++p) renderProgram(plugin, p, fileFor(dir, p));
    std::printf("%d programs rendered into %s\n", programs, dir.c_str());
    return 0;
}

// Prints every program whose render differs, with its largest difference and
// where the first difference falls; exit status 1 when one exceeds the tolerance.
int compareAll(const std::string& referenceDir, const std::string& dir, double tolerance) {
    int identical = 0, within = 0, beyond = 0;
    for (int p = 0;; ++p) {
        const std::string reference = fileFor(referenceDir, p);
        if (!std::filesystem::exists(reference)) break;
        const std::vector<float> a = readRender(reference);
        const std::vector<float> b = readRender(fileFor(dir, p));
        if (a.size() != b.size()) {
            std::printf("program %2d: lengths differ (%zu and %zu samples)\n", p, a.size(), b.size());
            ++beyond;
            continue;
        }
        double largest = 0.0;
        long first = -1;
        for (size_t i = 0; i < a.size(); ++i) {
            const double d = std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i]));
            const bool differs = d > 0.0 || (std::isnan(a[i]) != std::isnan(b[i]));
            if (differs && first < 0) first = static_cast<long>(i);
            if (d > largest || std::isnan(d)) largest = std::isnan(d) ? INFINITY : d;
        }
        if (first < 0) {
            ++identical;
            continue;
        }
        const bool ok = largest <= tolerance;
        ok ? ++within : ++beyond;
        std::printf("program %2d: largest difference %.3g, first at frame %ld%s\n", p, largest, first / 2,
                    ok ? "" : "  (beyond the tolerance)");
    }
    std::printf("%d identical, %d within %.3g, %d beyond\n", identical, within, tolerance, beyond);
    return beyond == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto option = [&](const std::string& name, const std::string& fallback) {
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == name) return args[i + 1];
        return fallback;
    };
    if (args.size() >= 2 && args[0] == "write") {
        renderRate = static_cast<float>(std::strtod(option("--rate", "44100").c_str(), nullptr));
        if (!(renderRate >= 8000.0f && renderRate <= 384000.0f)) fail("bad sample rate");
        return writeAll(args[1], option("--plugin", ZORVEK_PATH));
    }
    if (args.size() >= 3 && args[0] == "compare")
        return compareAll(args[1], args[2], std::strtod(option("--tolerance", "0").c_str(), nullptr));
    std::fputs(
        "usage: zorvek-program-renders write <dir> [--plugin <zorvek.so>] [--rate <hertz>]\n"
        "       zorvek-program-renders compare <reference dir> <dir> [--tolerance T]\n",
        stderr);
    return 2;
}
