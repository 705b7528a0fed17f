// vosk-render: renders a Standard MIDI File through a VST 2 instrument into a
// WAV or FLAC file, passing the song's tempo and transport to the plug-in.
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "midi_file.h"
#include "name_matching.h"
#include "output_file.h"
#include "pending_file.h"
#include "plugin_host.h"
#include "plugin_listing.h"

namespace {

constexpr const char* kUsage =
    "usage: vosk-render [options] <plugin.so> <song.mid> <output.wav|output.flac>\n"
    "       vosk-render --list <plugin.so>   (its parameters, programs and sounds)\n"
    "  --program N|NAME     the plug-in program to use, by number or name\n"
    "  --param NAME=VALUE   set a parameter (by name or index) to a value from 0 to 1; repeatable\n"
    "  --ignore-program-changes  leave out the song's program changes (they replace --program and --param)\n"
    "  --rate HZ            sample rate, a whole number (default 44100)\n"
    "  --block N            block size in samples (default 512)\n"
    "  --tail SECONDS       audio rendered after the last MIDI event (default 2)\n"
    "  --format 16|24|float sample format (default 24; float keeps what exceeds full scale; WAV only)\n"
    "  --max-length SECONDS refuse renders longer than this (default 3600)\n"
    "  --all-outputs        write every plug-in output as its own channel (default: stereo)\n"
    "  --quiet              no progress bar\n";

// The values here are the defaults that kUsage quotes, so the two must change together. `program`
// is optional because "not given" must differ from any text the user could type.
struct Options {
    bool list = false;
    bool ignoreProgramChanges = false;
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

// Leaves through std::exit, which runs the atexit handler set by removeOnSignals(), so a temporary
// output file is removed. The destructors of main()'s locals do not run on this path.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "vosk-render: %s\n", message.c_str());
    std::exit(1);
}

// Accepts the text only if strtod consumes all of it: "12x" fails at the x. Empty text needs its
// own test, because there the end pointer also stands on the terminator. "inf", "nan" and numbers
// too large for a double are refused by isfinite. `value` is written even when the result is
// false.
bool parseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0 && std::isfinite(value);
}

// Makes the path absolute without needing the file to exist, which matters for an output not yet
// created.
std::string resolved(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    if (failed) fail("cannot resolve " + path + ": " + failed.message());
    return absolute.string();
}

// A mistake in the command line itself: which argument, then how to write one.
[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "vosk-render: %s\n%s", message.c_str(), kUsage);
    // Status 2 marks a malformed command line; fail() uses 1 for everything else.
    std::exit(2);
}

// An option's number within its range, with the range in the message when it is not.
double numberInRange(const std::string& text, const char* what, double lowest, double highest, const char* unit) {
    double number = 0;
    if (!parseNumber(text, number)) fail(std::string(what) + " \"" + text + "\" is not a number");
    // Both limits are allowed values. Callers that must exclude one, such as --max-length with 0,
    // test for it afterwards.
    if (number < lowest || number > highest) {
        char range[96];
        std::snprintf(range, sizeof range, "%g–%g%s%s", lowest, highest, *unit ? " " : "", unit);
        fail(std::string(what) + " " + text + " is out of range " + range);
    }
    return number;
}

Options parseArguments(int argc, char** argv) {
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances `i`, so the loop does not see the value again as an argument. Whatever follows
        // is taken, even with a leading dash: in "--tail -1" the "-1" arrives here and is then
        // refused by the range check.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) usageError("option " + a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--program") {
            o.program = next();
        } else if (a == "--param") {
            o.parameters.push_back(next());
        } else if (a == "--ignore-program-changes") {
            o.ignoreProgramChanges = true;
        } else if (a == "--rate") {
            const std::string text = next();
            const double number = numberInRange(text, "sample rate", 8000, 384000, "Hz");
            // The rate stays a double for the time calculations, but main() casts it to int for
            // the file header, so it must lose nothing there.
            if (number != std::floor(number))
                fail("the sample rate must be a whole number of hertz, not " + text + " (the file header holds no fraction)");
            o.rate = number;
        } else if (a == "--block") {
            const std::string text = next();
            const double number = numberInRange(text, "block size", 1, 65536, "");
            if (number != std::floor(number)) fail("block size " + text + " is not a whole number of samples");
            o.block = static_cast<int>(number);
        } else if (a == "--tail") {
            o.tail = numberInRange(next(), "tail", 0, 3600, "seconds");
        } else if (a == "--format") {
            const std::string text = next();
            if (!render::parseSampleFormat(text, o.format)) fail("--format wants 16, 24 or float, not \"" + text + "\"");
        } else if (a == "--max-length") {
            // the upper end keeps the frame count far inside 64 bits at any rate
            const std::string text = next();
            o.maxLength = numberInRange(text, "maximum length", 0, 1e9, "seconds");
            if (o.maxLength <= 0) fail("maximum length " + text + " must be more than 0 seconds");
        } else if (a == "--all-outputs") {
            o.allOutputs = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a.rfind("--", 0) == 0) {
            // Only a double dash marks an option here; a name like "-x.mid" is counted among the
            // files.
            usageError("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    // A listing needs the plug-in alone, a render all three files. The count is checked after the
    // loop because --list may stand behind the file name.
    const size_t wanted = o.list ? 1 : 3;
    if (positional.size() != wanted) {
        std::string given;
        for (const std::string& p : positional) given += " \"" + p + "\"";
        if (o.list) usageError("--list wants one plug-in, not " + std::to_string(positional.size()) + " files:" + given);
        // Names exactly what is absent: with only "a.so" given, the message reads: missing the
        // song and the output after "a.so".
        usageError(positional.size() < wanted
                       ? "missing " + std::string(positional.empty() ? "the plug-in, the song and the output"
                                                  : positional.size() == 1 ? "the song and the output" : "the output") +
                             (given.empty() ? "" : " after" + given)
                       : "one plug-in, one song and one output are wanted, not " + std::to_string(positional.size()) +
                             " files:" + given);
    }
    // Loading a plug-in may change the current directory (the bridge moves to
    // its engine's folder), so every path is made absolute first.
    o.plugin = resolved(positional[0]);
    // `song` and `output` stay empty for a listing, so main() must leave before using them.
    if (o.list) return o;
    o.song = resolved(positional[1]);
    o.output = resolved(positional[2]);
    return o;
}

// The song or the plug-in given as the output (also through a link) would be
// overwritten by the render.
void refuseOverwritingAnInput(const Options& o) {
    const std::pair<const std::string*, const char*> inputs[] = {{&o.song, "song"}, {&o.plugin, "plug-in"}};
    for (const auto& [input, what] : inputs) {
        // equivalent() compares the files themselves, not the spelling of their paths. When the
        // output does not exist yet it returns false, with or without an error in `failed`, and
        // the render may go on.
        std::error_code failed;
        if (std::filesystem::equivalent(o.output, *input, failed))
            fail("the output " + o.output + " is the " + what + " " + *input + " itself: choose another output file");
    }
}

std::string unknownName(const char* what, const std::string& wanted, const std::vector<std::string>& names,
                        const std::string& plugin) {
    // With no near match the message leaves out the suggestion and only points to --list.
    const std::vector<std::string> near = render::nearMatches(wanted, names);
    return std::string("unknown ") + what + " \"" + wanted + "\"" +
           (near.empty() ? "" : ": did you mean " + render::listOfNames(near) + "?") + " (vosk-render --list " +
           plugin + " lists them all)";
}

void chooseProgram(render::PluginHost& host, const std::string& wanted, const std::string& plugin) {
    double number = 0;
    // A whole number is taken as an index before any name is tried, so a program named "12" can't
    // be reached by that name if its index differs. "3.5" is not whole and goes on to the name
    // search.
    if (parseNumber(wanted, number) && number == std::floor(number)) {
        if (number < 0 || number >= host.programCount())
            fail("program " + wanted + " is out of range 0–" + std::to_string(host.programCount() - 1));
        host.setProgram(static_cast<int32_t>(number));
        return;
    }
    std::vector<std::string> names;
    // Gathered in full first, because a failed search needs all the names again for the
    // suggestions. If two programs share a name, the lower index wins.
    for (int32_t p = 0; p < host.programCount(); ++p) names.push_back(host.programName(p));
    for (int32_t p = 0; p < host.programCount(); ++p)
        if (render::sameName(names[static_cast<size_t>(p)], wanted)) return host.setProgram(p);
    fail(unknownName("program", wanted, names, plugin));
}

void setParameter(render::PluginHost& host, const std::string& assignment, const std::string& plugin) {
    // Splits at the last equals sign, since a name may contain one but a number cannot: "A=B=0.5"
    // sets "A=B" to 0.5.
    const size_t equals = assignment.rfind('=');
    if (equals == std::string::npos) fail("--param wants NAME=VALUE, not \"" + assignment + "\"");
    const std::string name = assignment.substr(0, equals);
    double value = 0;
    if (!parseNumber(assignment.substr(equals + 1), value) || value < 0 || value > 1)
        fail("the value of parameter \"" + name + "\" must be a number from 0 to 1, not \"" +
             assignment.substr(equals + 1) + "\"");
    std::vector<std::string> names;
    for (int32_t p = 0; p < host.parameterCount(); ++p) names.push_back(host.parameterName(p));
    double number = 0;
    // -1 means not found yet. A valid numeric index replaces it and so skips the name search
    // below.
    int32_t index = -1;
    if (parseNumber(name, number) && number == std::floor(number)) {
        // Checked as a double, before the cast: a number too large for int32_t is refused here
        // instead of being converted.
        if (number < 0 || number >= host.parameterCount())
            fail(host.parameterCount() == 0 ? "the plug-in has no parameters"
                                            : "parameter " + name + " is out of range 0–" +
                                                  std::to_string(host.parameterCount() - 1));
        index = static_cast<int32_t>(number);
    }
    // Stops at the first match. An empty name matches nothing, so "=0.5" can't set a parameter
    // that the plug-in left unnamed.
    for (int32_t p = 0; p < host.parameterCount() && index < 0; ++p)
        if (!name.empty() && render::sameName(names[static_cast<size_t>(p)], name)) index = p;
    if (index < 0) fail(unknownName("parameter", name, names, plugin));
    host.setParameter(index, static_cast<float>(value));
}

constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kNoteOn = 0x90;
// The upper four bits of a status byte hold the message type and the lower four the channel, so
// 0xC5 is a program change on the sixth channel.
bool isProgramChange(const render::TimedMessage& m) { return (m.bytes[0] & 0xF0) == kProgramChange; }

// The song's own program changes replace the program (and with it every
// parameter) that the command line chose: say when, or take them out.
void handleProgramChanges(render::MidiSong& song, const Options& o) {
    if (o.ignoreProgramChanges) {
        // remove_if keeps the remaining messages in their order, which the block loop in main()
        // relies on.
        song.messages.erase(std::remove_if(song.messages.begin(), song.messages.end(), isProgramChange),
                            song.messages.end());
        return;
    }
    // With neither option given, the song's changes override nothing the user asked for, so no
    // warning is due.
    if (!o.program && o.parameters.empty()) return;
    std::vector<double> times;
    for (const render::TimedMessage& m : song.messages)
        if (isProgramChange(m)) times.push_back(m.seconds);
    if (times.empty()) return;
    constexpr size_t kTimesShown = 5;
    std::string when;
    // Lists at most five times: seven changes give five times followed by "and 2 more times".
    for (size_t i = 0; i < std::min(times.size(), kTimesShown); ++i) {
        char t[32];
        std::snprintf(t, sizeof t, "%s%.1f s", i == 0 ? "" : ", ", times[i]);
        when += t;
    }
    if (times.size() > kTimesShown) when += " and " + std::to_string(times.size() - kTimesShown) + " more times";
    std::fprintf(stderr,
                 "vosk-render: warning: the song changes programs %zu times (at %s), which replaces %s; "
                 "--ignore-program-changes keeps them\n",
                 times.size(), when.c_str(),
                 o.program && !o.parameters.empty() ? "--program and --param" : o.program ? "--program" : "--param");
}

// Each unit is kept up to about two of the next, hours excepted, which start at one: 5400 s reads
// "1.5 hours", 90000 s "25.0 hours" and 259200 s "3.0 days".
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
    // A null `file` asks libsndfile for the error it keeps outside any open file, which is where a
    // failed open leaves its reason.
    std::string text = sf_strerror(file);
    constexpr const char* kSystemPrefix = "System error : ";
    if (text.rfind(kSystemPrefix, 0) == 0) text.erase(0, std::strlen(kSystemPrefix));
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// The floor keeps a level of 0 from giving minus infinity; it comes out as -600 instead. Full
// scale, 1.0, is 0 dB, and 2.0 is about +6.0.
double decibels(float level) { return 20.0 * std::log10(std::max(level, 1e-30f)); }

// Prints at most one message: silence first, then samples over full scale. A render with neither
// passes without a word.
void reportLevels(const render::LevelMeter& meter, render::SampleFormat format, double rate, const std::string& plugin,
                  size_t notes) {
    if (meter.silent()) {
        // The note count separates a song that asks for no sound from a plug-in that gave none.
        if (notes == 0)
            std::fprintf(stderr, "vosk-render: warning: the whole render is silent: the song plays no notes\n");
        else
            std::fprintf(stderr,
                         "vosk-render: warning: the whole render is silent: %s made no sound for the song's %zu notes; "
                         "most likely it lacks something outside itself (Lumbra: its engine, as its message above "
                         "says), else a program or parameter mutes it\n",
                         plugin.c_str(), notes);
        return;
    }
    if (meter.samplesOverFullScale() == 0) return;
    const long long count = static_cast<long long>(meter.samplesOverFullScale());
    // Frame 66150 at 44100 Hz is reported as 1.5 s.
    const double first = static_cast<double>(meter.firstFrameOverFullScale()) / rate;
    // The meter sees the samples before they are converted, so the count is the same for every
    // format. Only the integer formats lose the excess, hence a note here and a warning below.
    if (format == render::SampleFormat::float32)
        std::fprintf(stderr, "vosk-render: note: %lld samples above full scale, the first at %.1f s (peak %+.1f dBFS); "
                     "the float file keeps them\n", count, first, decibels(meter.peak()));
    else
        std::fprintf(stderr, "vosk-render: warning: %lld samples clipped, the first at %.1f s (peak %+.1f dBFS); "
                     "--format float keeps them\n", count, first, decibels(meter.peak()));
}

// Draws a bar that rewrites its own line with a carriage return. `last` holds the percentage on
// screen, so stderr is written only when that number changes, however small the blocks are.
class Progress {
public:
    Progress(bool visible, int64_t frames) : shown(visible), total(frames) {}
    void update(int64_t done) {
        if (!shown) return;
        // The cast rounds down, so 100 appears only when `done` reaches `total`. The lower bound
        // of 1 avoids a division by zero.
        const int percent = static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(std::max<int64_t>(total, 1)));
        if (percent == last) return;
        last = percent;
        // The integer division gives whole cells: 50% fills 20 of the 40, and 99% fills 39.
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

// Everything that can be refused cheaply is refused first: arguments, output name, song and
// length. Then the temporary file is opened, the plug-in is loaded and set up, and the song is
// rendered block by block. The output takes its final name only in commit(), after the last block,
// so each fail() before that leaves an existing output file alone.
int main(int argc, char** argv) {
    const Options o = parseArguments(argc, argv);
    std::string error;
    if (o.list) {
        render::PluginHost host;
        if (!host.load(o.plugin, error)) fail(error);
        render::printPluginListing(host, stdout);
        return 0;
    }
    refuseOverwritingAnInput(o);
    // checked for a stereo file now, for the real channel count once the plug-in is loaded
    if (!render::soundFileFormat(o.output, o.format, 0, 2, error)) fail(error);

    render::MidiSong song;
    if (!render::readMidiFile(o.song, song, error)) fail(error);
    // A note-on with velocity 0 is MIDI's other way to write a note-off, so it is not counted. The
    // count serves only the warning about a silent render.
    const size_t notes = static_cast<size_t>(std::count_if(song.messages.begin(), song.messages.end(), [](const auto& m) {
        return (m.bytes[0] & 0xF0) == kNoteOn && m.bytes[2] > 0;
    }));
    const double seconds = song.lengthSeconds + o.tail;
    if (seconds > o.maxLength)
        fail("the render would last " + describeSeconds(seconds) + ", longer than --max-length " +
             describeSeconds(o.maxLength) + " allows");
    // Rounded up so that a fraction of a frame at the end is still rendered: 88200.4 frames become
    // 88201.
    const int64_t total = static_cast<int64_t>(std::ceil(seconds * o.rate));

    // created before the plug-in is loaded, while no other thread can take the signals
    render::PendingFile::removeOnSignals();
    render::PendingFile pending;
    if (!pending.open(o.output, error)) fail(error);

    render::PluginHost host;
    if (!host.load(o.plugin, error)) fail(error);
    host.start(static_cast<float>(o.rate), o.block);
    // The program comes before the parameters, because selecting one replaces the parameter
    // values; in the other order --param would be lost.
    if (o.program) chooseProgram(host, *o.program, o.plugin);
    for (const std::string& p : o.parameters) setParameter(host, p, o.plugin);
    handleProgramChanges(song, o);

    const int outputs = host.outputs();
    if (outputs <= 0) fail(o.plugin + " has no audio outputs");
    // One or two outputs are written as they are, so a mono plug-in gives a mono file. Eight
    // outputs give 2 channels, or 8 with --all-outputs.
    const int channels = o.allOutputs || outputs <= 2 ? outputs : 2;
    SF_INFO info{};
    info.samplerate = static_cast<int>(o.rate);
    info.channels = channels;
    // Asked again because only now are the channels known, and with the real length the answer may
    // change from WAV to RF64.
    info.format = render::soundFileFormat(o.output, o.format, total, channels, error);
    if (!info.format) fail(error);
    // SF_FALSE leaves the descriptor open when libsndfile closes the file, since commit() still
    // has to sync and close it.
    SNDFILE* file = sf_open_fd(pending.descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (!file) fail("cannot write " + o.output + ": " + soundFileError(nullptr));
    // Makes samples beyond full scale stop at the largest integer value when converted, instead of
    // wrapping round to the opposite sign.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    constexpr double kLongRenderSeconds = 20;
    // Needs a terminal, so that a redirected stderr gets no bar, and more than 20 seconds of
    // audio, which is 882000 frames at 44100 Hz.
    Progress progress(!o.quiet && isatty(STDERR_FILENO) && total > kLongRenderSeconds * o.rate, total);
    render::LevelMeter meter;
    std::vector<float> interleaved;
    // Lives outside the loop, so each block continues where the last one stopped and no message is
    // sent twice.
    size_t next = 0;
    for (int64_t position = 0; position < total; position += o.block) {
        // The last block may be shorter: 1200 frames in blocks of 512 are rendered as 512, 512 and
        // 176.
        const int frames = static_cast<int>(std::min<int64_t>(o.block, total - position));
        std::vector<vst::VstMidiEvent> events;
        for (; next < song.messages.size(); ++next) {
            const render::TimedMessage& m = song.messages[next];
            // At 44100 Hz a message at 0.5 s falls on frame 22050. The block from 21504 ends
            // before it, so the next one, from 22016, sends it with an offset of 34.
            const int64_t at = std::llround(m.seconds * o.rate);
            // Ends at the first message beyond this block, which requires the messages to be in
            // order of time.
            if (at >= position + frames) break;
            events.push_back(vst::MidiEventList::message(static_cast<int32_t>(std::max<int64_t>(at - position, 0)),
                                                         m.bytes[0], m.bytes[1], m.bytes[2]));
        }
        const double now = static_cast<double>(position) / o.rate;
        // The transport is set once per block, for its first frame, so a tempo change inside a
        // block reaches the plug-in with the next one. Only the first block reports a changed
        // transport.
        host.setTime(static_cast<double>(position), song.quarterNotesAt(now), song.tempoAt(now), position == 0);
        // Must come before process(), as the event offsets count from the start of the block about
        // to be rendered.
        host.sendMidi(events);
        host.process(frames);

        // Zeroed for every block, because the loop below adds and several outputs may share a
        // channel.
        interleaved.assign(static_cast<size_t>(frames) * channels, 0.0f);
        const auto& out = host.output();
        for (int c = 0; c < outputs; ++c) {
            // In the stereo mix the even outputs go left and the odd ones right: outputs 0, 2 and
            // 4 are summed in channel 0. With one channel per output the numbers match.
            const int target = channels == outputs ? c : c % 2;
            for (int n = 0; n < frames; ++n) interleaved[static_cast<size_t>(n) * channels + target] += out[c][n];
        }
        meter.add(interleaved.data(), frames, channels);
        if (sf_writef_float(file, interleaved.data(), frames) != frames) {
            // The reason is fetched before sf_close(), which frees the object that holds it.
            const std::string why = soundFileError(file);
            sf_close(file);
            fail("cannot write " + o.output + ": " + why);
        }
        progress.update(position + frames);
    }
    // Closing lets libsndfile write what it still holds and complete the header, so it has to
    // precede commit(), which syncs the file and renames it.
    if (sf_close(file) != 0) fail("cannot finish " + o.output + ": " + soundFileError(nullptr));
    if (!pending.commit(error)) fail(error);
    // Comes after commit(), so the messages describe a file that is complete and in place.
    reportLevels(meter, o.format, o.rate, o.plugin, notes);
    return 0;
}
