// vosk-render: renders a Standard MIDI File through a VST 2 instrument into a
// WAV or FLAC file, passing the song's tempo and transport to the plug-in.
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "midi_file.h"
#include "output_file.h"
#include "pending_file.h"
#include "plugin_host.h"

namespace {

constexpr const char* kUsage =
    "usage: vosk-render [options] <plugin.so> <song.mid> <output.wav|output.flac>\n"
    "  --program N|NAME     the plug-in program to use, by number or name\n"
    "  --param NAME=VALUE   set a parameter (by name or index) to a value from 0 to 1; repeatable\n"
    "  --rate HZ            sample rate, a whole number (default 44100)\n"
    "  --block N            block size in samples (default 512)\n"
    "  --tail SECONDS       audio rendered after the last MIDI event (default 2)\n"
    "  --format 16|24|float sample format (default 24; float keeps what exceeds full scale; WAV only)\n"
    "  --max-length SECONDS refuse renders longer than this (default 3600)\n"
    "  --all-outputs        write every plug-in output as its own channel (default: stereo)\n"
    "  --quiet              no progress bar\n";

struct Options {
    std::string plugin, song, output;
    std::optional<std::string> program;
    std::vector<std::string> parameters;
    double rate = 44100;
    int block = 512;
    double tail = 2;
    render::SampleFormat format = render::SampleFormat::pcm24;
    double maxLength = 3600;
    bool allOutputs = false;
    bool quiet = false;
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "vosk-render: %s\n", message.c_str());
    std::exit(1);
}

bool parseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0 && std::isfinite(value);
}

std::string resolved(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    if (failed) fail("cannot resolve " + path + ": " + failed.message());
    return absolute.string();
}

Options parseArguments(int argc, char** argv) {
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) fail("option " + a + " needs a value");
            return argv[++i];
        };
        double number = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--program") {
            o.program = next();
        } else if (a == "--param") {
            o.parameters.push_back(next());
        } else if (a == "--rate") {
            const std::string text = next();
            if (!parseNumber(text, number) || number < 8000 || number > 384000) fail("bad sample rate " + text);
            if (number != std::floor(number))
                fail("the sample rate must be a whole number of hertz, not " + text + " (the file header holds no fraction)");
            o.rate = number;
        } else if (a == "--block") {
            if (!parseNumber(next(), number) || number < 1 || number > 65536 || number != std::floor(number))
                fail("bad block size");
            o.block = static_cast<int>(number);
        } else if (a == "--tail") {
            if (!parseNumber(next(), number) || number < 0 || number > 3600) fail("bad tail length");
            o.tail = number;
        } else if (a == "--format") {
            const std::string text = next();
            if (!render::parseSampleFormat(text, o.format)) fail("--format wants 16, 24 or float, not \"" + text + "\"");
        } else if (a == "--max-length") {
            // the upper end keeps the frame count far inside 64 bits at any rate
            if (!parseNumber(next(), number) || number <= 0 || number > 1e9) fail("bad maximum length");
            o.maxLength = number;
        } else if (a == "--all-outputs") {
            o.allOutputs = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a.rfind("--", 0) == 0) {
            fail("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 3) {
        std::fputs(kUsage, stderr);
        std::exit(2);
    }
    // Loading a plug-in may change the current directory (the bridge moves to
    // its engine's folder), so every path is made absolute first.
    o.plugin = resolved(positional[0]);
    o.song = resolved(positional[1]);
    o.output = resolved(positional[2]);
    return o;
}

// The song or the plug-in given as the output (also through a link) would be
// overwritten by the render.
void refuseOverwritingAnInput(const Options& o) {
    const std::pair<const std::string*, const char*> inputs[] = {{&o.song, "song"}, {&o.plugin, "plug-in"}};
    for (const auto& [input, what] : inputs) {
        std::error_code failed;
        if (std::filesystem::equivalent(o.output, *input, failed))
            fail("the output " + o.output + " is the " + what + " " + *input + " itself: choose another output file");
    }
}

void chooseProgram(render::PluginHost& host, const std::string& wanted) {
    double number = 0;
    if (parseNumber(wanted, number) && number == std::floor(number)) {
        if (number < 0 || number >= host.programCount()) fail("unknown program " + wanted);
        host.setProgram(static_cast<int32_t>(number));
        return;
    }
    for (int32_t p = 0; p < host.programCount(); ++p)
        if (host.programName(p) == wanted) return host.setProgram(p);
    fail("unknown program \"" + wanted + "\"");
}

void setParameter(render::PluginHost& host, const std::string& assignment) {
    const size_t equals = assignment.rfind('=');
    if (equals == std::string::npos) fail("--param wants NAME=VALUE, not \"" + assignment + "\"");
    const std::string name = assignment.substr(0, equals);
    double value = 0;
    if (!parseNumber(assignment.substr(equals + 1), value) || value < 0 || value > 1)
        fail("the value of parameter \"" + name + "\" must be a number from 0 to 1");
    double number = 0;
    int32_t index = -1;
    if (parseNumber(name, number) && number == std::floor(number) && number >= 0 && number < host.parameterCount())
        index = static_cast<int32_t>(number);
    for (int32_t p = 0; p < host.parameterCount() && index < 0; ++p)
        if (!name.empty() && host.parameterName(p) == name) index = p;
    if (index < 0) fail("unknown parameter \"" + name + "\"");
    host.setParameter(index, static_cast<float>(value));
}

std::string describeSeconds(double seconds) {
    char text[64];
    if (seconds < 3600) std::snprintf(text, sizeof text, "%.1f s", seconds);
    else if (seconds < 86400 * 2) std::snprintf(text, sizeof text, "%.1f hours", seconds / 3600);
    else if (seconds < 86400 * 365.25 * 2) std::snprintf(text, sizeof text, "%.1f days", seconds / 86400);
    else std::snprintf(text, sizeof text, "%.1f years", seconds / (86400 * 365.25));
    return text;
}

// libsndfile's text for a failed system call, without its "System error : " and full stop.
std::string soundFileError(SNDFILE* file) {
    std::string text = sf_strerror(file);
    constexpr const char* kSystemPrefix = "System error : ";
    if (text.rfind(kSystemPrefix, 0) == 0) text.erase(0, std::strlen(kSystemPrefix));
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

double decibels(float level) { return 20.0 * std::log10(std::max(level, 1e-30f)); }

void reportLevels(const render::LevelMeter& meter, render::SampleFormat format, double rate, const std::string& plugin) {
    if (meter.silent()) {
        std::fprintf(stderr, "vosk-render: warning: the whole render is silent (%s made no sound)\n", plugin.c_str());
        return;
    }
    if (meter.samplesOverFullScale() == 0) return;
    const long long count = static_cast<long long>(meter.samplesOverFullScale());
    const double first = static_cast<double>(meter.firstFrameOverFullScale()) / rate;
    if (format == render::SampleFormat::float32)
        std::fprintf(stderr, "vosk-render: note: %lld samples above full scale, the first at %.1f s (peak %+.1f dBFS); "
                     "the float file keeps them\n", count, first, decibels(meter.peak()));
    else
        std::fprintf(stderr, "vosk-render: warning: %lld samples clipped, the first at %.1f s (peak %+.1f dBFS); "
                     "--format float keeps them\n", count, first, decibels(meter.peak()));
}

class Progress {
public:
    Progress(bool visible, int64_t frames) : shown(visible), total(frames) {}
    void update(int64_t done) {
        if (!shown) return;
        const int percent = static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(std::max<int64_t>(total, 1)));
        if (percent == last) return;
        last = percent;
        const int width = 40, filled = percent * width / 100;
        std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(), std::string(width - filled, ' ').c_str(),
                     percent);
        if (percent == 100) std::fputc('\n', stderr);
    }

private:
    bool shown;
    int64_t total;
    int last = -1;
};

}  // namespace

int main(int argc, char** argv) {
    const Options o = parseArguments(argc, argv);
    refuseOverwritingAnInput(o);
    std::string error;
    // checked for a stereo file now, for the real channel count once the plug-in is loaded
    if (!render::soundFileFormat(o.output, o.format, 0, 2, error)) fail(error);

    render::MidiSong song;
    if (!render::readMidiFile(o.song, song, error)) fail(error);
    const double seconds = song.lengthSeconds + o.tail;
    if (seconds > o.maxLength)
        fail("the render would last " + describeSeconds(seconds) + ", longer than --max-length " +
             describeSeconds(o.maxLength) + " allows");
    const int64_t total = static_cast<int64_t>(std::ceil(seconds * o.rate));

    // created before the plug-in is loaded, while no other thread can take the signals
    render::PendingFile::removeOnSignals();
    render::PendingFile pending;
    if (!pending.open(o.output, error)) fail(error);

    render::PluginHost host;
    if (!host.load(o.plugin, error)) fail(error);
    host.start(static_cast<float>(o.rate), o.block);
    if (o.program) chooseProgram(host, *o.program);
    for (const std::string& p : o.parameters) setParameter(host, p);

    const int outputs = host.outputs();
    if (outputs <= 0) fail(o.plugin + " has no audio outputs");
    const int channels = o.allOutputs || outputs <= 2 ? outputs : 2;
    SF_INFO info{};
    info.samplerate = static_cast<int>(o.rate);
    info.channels = channels;
    info.format = render::soundFileFormat(o.output, o.format, total, channels, error);
    if (!info.format) fail(error);
    SNDFILE* file = sf_open_fd(pending.descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (!file) fail("cannot write " + o.output + ": " + soundFileError(nullptr));
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    constexpr double kLongRenderSeconds = 20;
    Progress progress(!o.quiet && isatty(STDERR_FILENO) && total > kLongRenderSeconds * o.rate, total);
    render::LevelMeter meter;
    std::vector<float> interleaved;
    size_t next = 0;
    for (int64_t position = 0; position < total; position += o.block) {
        const int frames = static_cast<int>(std::min<int64_t>(o.block, total - position));
        std::vector<vst::VstMidiEvent> events;
        for (; next < song.messages.size(); ++next) {
            const render::TimedMessage& m = song.messages[next];
            const int64_t at = std::llround(m.seconds * o.rate);
            if (at >= position + frames) break;
            events.push_back(vst::MidiEventList::message(static_cast<int32_t>(std::max<int64_t>(at - position, 0)),
                                                         m.bytes[0], m.bytes[1], m.bytes[2]));
        }
        const double now = static_cast<double>(position) / o.rate;
        host.setTime(static_cast<double>(position), song.quarterNotesAt(now), song.tempoAt(now), position == 0);
        host.sendMidi(events);
        host.process(frames);

        interleaved.assign(static_cast<size_t>(frames) * channels, 0.0f);
        const auto& out = host.output();
        for (int c = 0; c < outputs; ++c) {
            const int target = channels == outputs ? c : c % 2;
            for (int n = 0; n < frames; ++n) interleaved[static_cast<size_t>(n) * channels + target] += out[c][n];
        }
        meter.add(interleaved.data(), frames, channels);
        if (sf_writef_float(file, interleaved.data(), frames) != frames) {
            const std::string why = soundFileError(file);
            sf_close(file);
            fail("cannot write " + o.output + ": " + why);
        }
        progress.update(position + frames);
    }
    if (sf_close(file) != 0) fail("cannot finish " + o.output + ": " + soundFileError(nullptr));
    if (!pending.commit(error)) fail(error);
    reportLevels(meter, o.format, o.rate, o.plugin);
    return 0;
}
