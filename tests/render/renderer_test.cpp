// The command-line renderer, run as users run it.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <csignal>
#include <chrono>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built renderer as a child process and judges it from outside, by exit status, printed
// text and the files it leaves. A typical test writes a small song into a scratch folder, passes a
// command line to `run`, and reads the result back with `readSoundFile` or `contents`. The fixture
// sets that folder up afresh for each test and removes it afterwards, so no test sees another's
// output. The interruption test bypasses `run` and forks the renderer itself, because it needs the
// process id to signal.
struct CommandResult {
    // The renderer's exit code as the shell passes it on, or -1 when the wait status shows no
    // normal exit.
    int status;
    std::string output;
};

// `prefix` runs before the renderer in the same shell (a cd, an environment variable).
CommandResult run(const std::string& arguments, const std::string& prefix = "") {
    // The shell parses the whole line, so names with spaces need quotes inside `arguments`, and a
    // prefix such as `NAME=value` holds for this one command only. `2>&1` is needed because popen
    // captures standard output alone, while the tests compare the warnings and errors too.
    const std::string command = prefix + " " + std::string(VOSK_RENDER_PATH) + " --quiet " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // Reached only after fgets has met the end of the output, so the child is never left blocked
    // on a full pipe. pclose waits for it and returns a wait status, which still has to be
    // decoded.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// `info` starts zeroed because libsndfile expects a format of 0 when it opens an ordinary file for
// reading.
struct SoundFile {
    SF_INFO info{};
    std::vector<float> samples;  // interleaved, as stored (floats are not clipped)
};

// A file that cannot be opened gives back no samples rather than an error, so callers notice it by
// checking the samples, the frame count or the format.
SoundFile readSoundFile(const fs::path& path) {
    SoundFile file;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &file.info);
    if (!f) return file;
    file.samples.resize(static_cast<size_t>(file.info.frames) * file.info.channels);
    // The `readf` call counts frames, not single values, which is why the buffer was sized as
    // frames times channels. Integer formats arrive scaled to the range -1 to 1, so PCM and float
    // files can be compared directly.
    sf_readf_float(f, file.samples.data(), file.info.frames);
    sf_close(f);
    return file;
}

// A format 0 file at 96 ticks per quarter note (120 beats per minute: a tick is 1/192 s).
std::vector<uint8_t> midiFile(const std::vector<uint8_t>& track, int tracks = 1) {
    // Only the low two of the four length bytes are filled, so a track must stay under 65536
    // bytes. The track of `loudSong` has 16 × 39 + 4 = 628 bytes, stored as 2 and 116 (2 × 256 +
    // 116).
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, static_cast<uint8_t>(tracks), 0, 96,
                                 'M', 'T', 'r', 'k', 0, 0, static_cast<uint8_t>(track.size() >> 8),
                                 static_cast<uint8_t>(track.size())};
    for (uint8_t b : track) file.push_back(b);  // not insert: GCC 12 warns falsely of array bounds there
    return file;
}

// Every one of the sample engine's sixteen channels plays eight loud square
// waves for half a second: far beyond full scale once mixed to stereo.
std::vector<uint8_t> loudSong() {
    std::vector<uint8_t> track;
    for (uint8_t c = 0; c < 16; ++c) {
        // Program 1 and controller 7, the channel volume, at its maximum. Both come at delta time
        // 0 and ahead of the channel's notes, so they already hold when the notes start.
        track.insert(track.end(), {0x00, uint8_t(0xC0 | c), 1, 0x00, uint8_t(0xB0 | c), 7, 127});
        // The notes 48, 50 … 62 are eight per channel, 128 in all, and every delta is 0, so they
        // start together. No note-off follows: they sound until the song ends.
        for (uint8_t note = 48; note < 64; note += 2) track.insert(track.end(), {0x00, uint8_t(0x90 | c), note, 127});
    }
    // The end of the track comes 0x60 = 96 ticks later, and that delta alone gives the song its
    // half second.
    track.insert(track.end(), {0x60, 0xFF, 0x2F, 0x00});
    return midiFile(track);
}

// GoogleTest builds a new fixture object for each test. The folder's name carries the process id,
// so test processes running at the same time do not share one, while tests within a process reuse
// the name after `TearDown` has emptied it.
class Renderer : public ::testing::Test {
protected:
    fs::path out = fs::temp_directory_path() / ("vosk-render-test-" + std::to_string(getpid()));
    void SetUp() override {
        fs::create_directories(out / "config" / "Orbalux" / "Shared");
        // The line has no spaces around the "=", since the plug-in refuses them, as a later test
        // shows. The temporary stream is closed at the end of the statement, so the file is
        // complete before any renderer starts.
        std::ofstream(out / "config" / "Orbalux" / "Shared" / "Paths.conf") << "PT Studio engine=" << SAMPLE_ENGINE_PATH << "\n";
    }
    // remove_all deletes symbolic links without following them, so a link to the plug-in or to a
    // song can lie in this folder without harm to its target.
    void TearDown() override { fs::remove_all(out); }
    // Returns the full path, ready for a command line. The stream is closed by the end of its
    // statement, so the bytes are on file when the renderer opens it.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(out / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return (out / name).string();
    }
    // lumbra finds the sample engine through the settings file in the scratch folder
    std::string withEngine() const { return "XDG_CONFIG_HOME=" + (out / "config").string(); }
    // Names a folder that no test creates, so the plug-in finds no settings file there.
    std::string withoutEngine() const { return "XDG_CONFIG_HOME=" + (out / "no-config").string(); }
    // The names in the scratch folder that the renderer's temporary files would have.
    std::vector<std::string> temporaryFiles() const {
        // Looks at the scratch folder itself and not below it, which is enough for outputs written
        // directly into it.
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().filename().string().find(".vosk-render-") != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    }
    // A missing file reads as an empty string, so comparing with the known old text also catches a
    // file that has disappeared.
    std::string contents(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::string zorvek = ZORVEK_PATH;
    const std::string lumbra = LUMBRA_PATH;
    const std::string song = DEMO_SONG_PATH;
};

TEST_F(Renderer, RendersTheDemoSongToWavAndFlac) {
    for (const char* name : {"demo.wav", "demo.flac"}) {
        const std::string file = (out / name).string();
        // One parameter is given by name and one by number, so both ways of addressing them are
        // covered, along with a rate and a block size other than the defaults.
        const CommandResult r = run(zorvek + " " + song + " " + file + " --rate 48000 --block 300 --tail 1 --program 12 --param \"Drive=0.2\" --param 21=0.5");
        ASSERT_EQ(r.status, 0) << r.output;
        const SoundFile sound = readSoundFile(file);
        ASSERT_FALSE(sound.samples.empty());
        EXPECT_EQ(sound.info.samplerate, 48000);
        EXPECT_EQ(sound.info.channels, 2);
        EXPECT_GT(sound.info.frames, 48000 * 40);
        // The sum of squares tells music from a file of the right length that holds silence or
        // mere rounding noise.
        double energy = 0;
        for (float s : sound.samples) energy += s * s;
        EXPECT_GT(energy, 100.0) << name;
    }
}

TEST_F(Renderer, RelativePathsMeanTheCallersFolderEvenWhenThePluginMovesAway) {
    // the bridge changes the current directory to its engine's folder while loading
    write("song.mid", midiFile({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}));
    // Relative to the scratch folder, because the command below changes into it first. The `cd`
    // affects only the shell that popen starts; the test process stays where it is.
    const std::string plugin = fs::relative(lumbra, out).string();
    const CommandResult r = run(plugin + " song.mid relative.wav --tail 0.5", "cd " + out.string() + " && " + withEngine());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(out / "relative.wav"));
    // If the output name were resolved only after the plug-in had loaded, the file would land
    // beside the engine.
    EXPECT_FALSE(fs::exists(fs::path(SAMPLE_ENGINE_PATH).parent_path() / "relative.wav"));
    EXPECT_EQ(r.output, "");  // it sounded and did not clip
}

TEST_F(Renderer, ClippedSamplesAreCountedAndTheFloatFormatKeepsThem) {
    const std::string loud = write("loud.mid", loudSong());
    const fs::path clipped = out / "clipped.wav", kept = out / "kept.wav";
    // The two renders differ only in sample format. The float file keeps the values above full
    // scale, so the number of clipped samples and the peak that the 24-bit run must report can be
    // worked out from it.
    const CommandResult r24 = run(lumbra + " " + loud + " " + clipped.string() + " --tail 0", withEngine());
    const CommandResult rFloat = run(lumbra + " " + loud + " " + kept.string() + " --tail 0 --format float", withEngine());
    ASSERT_EQ(r24.status, 0) << r24.output;
    ASSERT_EQ(rFloat.status, 0) << rFloat.output;

    const SoundFile floats = readSoundFile(kept);
    EXPECT_EQ(floats.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    long long over = 0;
    float peak = 0;
    for (float s : floats.samples) {
        over += std::fabs(s) > 1.0f;
        peak = std::max(peak, std::fabs(s));
    }
    // Guards the checks that follow: without a peak well above 1 there would be no clipping to
    // count.
    ASSERT_GT(peak, 1.5f);
    char expected[160];
    // The peak is printed in decibels with its sign, so a peak of 2.0 reads "+6.0". The count is
    // the number of single samples, not frames, over both channels.
    std::snprintf(expected, sizeof expected, "warning: %lld samples clipped, the first at 0.0 s (peak %+.1f dBFS)", over,
                  20 * std::log10(peak));
    EXPECT_NE(r24.output.find(expected), std::string::npos) << r24.output << "\nwanted: " << expected;
    EXPECT_EQ(std::count(r24.output.begin(), r24.output.end(), '\n'), 1) << r24.output;
    std::snprintf(expected, sizeof expected, "note: %lld samples above full scale", over);
    EXPECT_NE(rFloat.output.find(expected), std::string::npos) << rFloat.output;

    const SoundFile pcm = readSoundFile(clipped);
    EXPECT_EQ(pcm.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    float pcmPeak = 0;
    for (float s : pcm.samples) pcmPeak = std::max(pcmPeak, std::fabs(s));
    EXPECT_LE(pcmPeak, 1.0f);  // clipped, not wrapped round
    // The largest positive 24-bit value reads back as 8388607 / 8388608, just below 1, so the
    // bound is set slightly under full scale.
    EXPECT_GT(pcmPeak, 0.999f);
}

TEST_F(Renderer, SampleFormatsAndContainers) {
    const std::string short_song = write("short.mid", midiFile({0x00, 0x90, 48, 90, 0x60, 0x80, 48, 0, 0x00, 0xFF, 0x2F, 0x00}));
    // The first row gives no option and so pins the default, 24 bits. The upper-case suffix in the
    // third shows that the container is chosen without regard to case.
    const struct {
        const char* name;
        const char* option;
        int format;
    } cases[] = {
        {"a.wav", "", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {"b.wav", "--format 16", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"c.WAV", "--format float", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"d.flac", "--format 16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"e.flac", "--format 24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    };
    for (const auto& c : cases) {
        const CommandResult r = run(zorvek + " " + short_song + " " + (out / c.name).string() + " --tail 0.5 " + c.option);
        ASSERT_EQ(r.status, 0) << r.output;
        const SoundFile sound = readSoundFile(out / c.name);
        EXPECT_EQ(sound.info.format, c.format) << c.name;
        EXPECT_EQ(sound.info.frames, 44100) << c.name;  // half a second of song, half a second of tail
    }
}

TEST_F(Renderer, ASilentRenderIsWrittenWithAWarningThatNamesTheLikelyCause) {
    const std::string short_song = write("short.mid", midiFile({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}));
    // Nothing but an end of track after 96 ticks: a song with a length and no notes.
    const std::string noNotes = write("none.mid", midiFile({0x60, 0xFF, 0x2F, 0x00}));
    const fs::path file = out / "silent.wav";
    const CommandResult r = run(lumbra + " " + short_song + " " + file.string() + " --tail 0.5", withoutEngine());
    EXPECT_EQ(r.status, 0);
    // the bridge's own line says what it missed, the renderer's names it as the likely cause
    EXPECT_NE(r.output.find("lumbra: no engine, so no sound:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("warning: the whole render is silent: " + lumbra +
                            " made no sound for the song's 1 notes; most likely it lacks something outside itself "
                            "(Lumbra: its engine"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 2) << r.output;
    // The silent file is still written in full: 22050 frames of song and 22050 of tail.
    EXPECT_EQ(readSoundFile(file).info.frames, 44100);

    // With no notes in the song the silence is no fault of the plug-in, so the warning blames the
    // song and leaves the plug-in unnamed.
    const CommandResult empty = run(zorvek + " " + noNotes + " " + file.string());
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.output, "vosk-render: warning: the whole render is silent: the song plays no notes\n");
}

// Lumbra says on one line of the host's error output what it looked for, where, and what failed.
TEST_F(Renderer, LumbraWithoutAnEngineSaysWhatItLookedForAndWhere) {
    const std::string short_song = write("short.mid", midiFile({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}));
    const fs::path settings = out / "cases" / "Orbalux" / "Shared" / "Paths.conf";
    const std::string searched = "lumbra: no engine, so no sound: PTEngine.so is not in the library search path, and ";
    const struct {
        const char* contents;  // nullptr: no settings file
        std::string message;
    } cases[] = {
        {nullptr, "there is no settings file " + settings.string() + " (with a line \"PT Studio engine=/full/path/to/PTEngine.so\")"},
        {"Other=1\n", settings.string() + " has no line \"PT Studio engine=/full/path/to/PTEngine.so\""},
        {"# engine\nPT Studio engine = /x/PTEngine.so\n",
         settings.string() + " line 2 has spaces around the name or the \"=\" (write \"PT Studio engine=/full/path/to/PTEngine.so\")"},
        {"PT Studio engine=/no/such/PTEngine.so\n",
         settings.string() + " line 1 names \"/no/such/PTEngine.so\", which cannot be loaded: /no/such/PTEngine.so: "
                             "cannot open shared object file: No such file or directory"},
        {"PT Studio engine=/etc/hostname\n", settings.string() + " line 1 names \"/etc/hostname\", which cannot be loaded: "},
        {"PT Studio engine=\n", settings.string() + " line 1 names no file"},
    };
    for (const auto& c : cases) {
        // Clears the settings of the previous row, without which the order of the rows would
        // matter.
        fs::remove_all(out / "cases");
        if (c.contents) {
            fs::create_directories(settings.parent_path());
            std::ofstream(settings) << c.contents;
        }
        const CommandResult r = run(lumbra + " " + short_song + " " + (out / "x.wav").string() + " --tail 0",
                                    "XDG_CONFIG_HOME=" + (out / "cases").string());
        EXPECT_EQ(r.status, 0);
        const std::string firstLine = r.output.substr(0, r.output.find('\n'));
        // `rfind` with position 0 can match only at the start, so this is a test for a prefix.
        // Only the first line is compared, as the renderer's own warning about silence may follow
        // it.
        EXPECT_EQ(firstLine.rfind(searched + c.message, 0), 0u) << firstLine << "\nwanted: " << searched + c.message;
    }
}

TEST_F(Renderer, TheSongsProgramChangesAreNamedWhenTheyReplaceTheChosenProgramOrAreLeftOut) {
    // a program change at 0.5 s, then a note
    const std::string changing = write("changing.mid", midiFile({0x60, 0xC0, 0, 0x00, 0x90, 40, 100, 0x60, 0x80, 40, 0,
                                                                 0x00, 0xFF, 0x2F, 0x00}));
    // Returns the printed text and the samples together. It checks with EXPECT because
    // GoogleTest's ASSERT macros return without a value and so do not compile in a function that
    // returns one.
    auto render = [&](const std::string& name, const std::string& options) {
        const CommandResult r = run(zorvek + " " + changing + " " + (out / name).string() + " --tail 0.5 " + options);
        EXPECT_EQ(r.status, 0) << r.output;
        return std::make_pair(r.output, readSoundFile(out / name).samples);
    };
    const auto [slapOutput, slap] = render("slap.wav", "--program \"BASS Slap\"");
    const auto [metal, metalSamples] = render("metal.wav", "--program 0");
    const auto [keptOutput, kept] = render("kept.wav", "--program \"BASS Slap\" --ignore-program-changes");
    EXPECT_EQ(slapOutput, "vosk-render: warning: the song changes programs 1 times (at 0.5 s), which replaces --program; "
                          "--ignore-program-changes keeps them\n");
    // The change to program 0 comes before the only note, so the program chosen on the command
    // line is never heard and the two files must match sample for sample.
    EXPECT_EQ(slap, metalSamples);  // the song chose program 0 either way
    EXPECT_EQ(keptOutput, "");
    // Shows that the option really takes effect: with the song's change left out, the note sounds
    // with the chosen program.
    EXPECT_NE(kept, slap);
    const auto [paramOutput, parameter] = render("param.wav", "--param Drive=0.9");
    EXPECT_NE(paramOutput.find("which replaces --param;"), std::string::npos) << paramOutput;
    EXPECT_EQ(render("plain.wav", "").first, "");  // the song's own programs are wanted
}

TEST_F(Renderer, NamesAreMatchedWithoutRegardToCaseAndAnUnknownOneOffersTheNearOnes) {
    const std::string shortSong = write("short.mid", midiFile({0x00, 0x90, 48, 90, 0x60, 0x80, 48, 0, 0x00, 0xFF, 0x2F, 0x00}));
    const std::string wav = (out / "x.wav").string();
    for (const char* options : {"--program \"bass slap\"", "--param \"drive=0.3\"", "--param \"FX PAR1=0.3\""}) {
        const CommandResult r = run(zorvek + " " + shortSong + " " + wav + " --tail 0 " + options);
        EXPECT_EQ(r.status, 0) << options << ": " << r.output;
    }
    const std::string listing = " (vosk-render --list " + zorvek + " lists them all)\n";
    // The whole output is compared, so the order of the suggestions counts as well. "Loudness" is
    // near no parameter's name and gets only the pointer to the list.
    const std::pair<const char*, std::string> refused[] = {
        {"--program \"bas slap\"", "unknown program \"bas slap\": did you mean \"BASS Slap\", \"BASS Slap2\" or \"BASS Slap3\"?"},
        {"--param Drvie=0.5", "unknown parameter \"Drvie\": did you mean \"Drive\"?"},
        {"--param Loudness=0.5", "unknown parameter \"Loudness\""},
    };
    for (const auto& [options, message] : refused) {
        const CommandResult r = run(zorvek + " " + shortSong + " " + wav + " " + options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, "vosk-render: " + message + listing);
    }
}

TEST_F(Renderer, ListShowsEveryParameterWithItsDisplayAndEveryProgram) {
    const CommandResult z = run("--list " + zorvek);
    EXPECT_EQ(z.status, 0) << z.output;
    // The spaces are part of what is checked, as they fix the columns. Rows that end in spaces
    // check that an entry is there but not its value.
    for (const char* line : {"Zorvek by Vosk", "28 parameters, 64 programs", "   13  Drive                    35%",
                             "   12  Amp type                 ", "   24  Aid                      ", "    0  POWER Metal",
                             "   63  "})
        EXPECT_NE(z.output.find(line), std::string::npos) << line << "\n" << z.output;
    const CommandResult l = run("--list " + lumbra, withEngine());
    EXPECT_EQ(l.status, 0) << l.output;
    for (const char* line : {"Plumotrack VSTi (multi) by Orbalux", "    0  Default",
                             "sounds chosen by a MIDI program change in the song (channel 1):", "    0  Sine Lead",
                             "    7  Sub Bass"})
        EXPECT_NE(l.output.find(line), std::string::npos) << line << "\n" << l.output;
    // plugin_info prints the same
    FILE* pipe = popen((std::string(PLUGIN_INFO_PATH) + " " + zorvek + " 2>&1").c_str(), "r");
    // Read with a pipe of its own because `run` can start only the renderer, and adds `--quiet`.
    // The two programs' outputs must then agree byte for byte.
    std::string info;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) info += buffer;
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(info, z.output);
}

TEST_F(Renderer, AUsageErrorNamesTheWrongArgumentBeforeTheUsage) {
    const std::pair<std::string, std::string> cases[] = {
        {"--bogus " + zorvek + " " + song + " x.wav", "unknown option --bogus"},
        {zorvek + " " + song + " x.wav --rate", "option --rate needs a value"},
        {zorvek + " " + song, "missing the output after \"" + zorvek + "\" \"" + song + "\""},
        {"", "missing the plug-in, the song and the output"},
        {zorvek + " " + song + " x.wav y.wav", "one plug-in, one song and one output are wanted, not 4 files"},
        {"--list " + zorvek + " " + song, "--list wants one plug-in, not 2 files"},
    };
    for (const auto& [arguments, message] : cases) {
        const CommandResult r = run(arguments);
        // Status 2 is kept for a command line that is wrong in its form; a well-formed request
        // that cannot be carried out ends with 1, as in the tests below.
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_EQ(r.output.rfind("vosk-render: " + message, 0), 0u) << r.output;
        EXPECT_NE(r.output.find("\nusage: vosk-render"), std::string::npos) << r.output;
    }
}

TEST_F(Renderer, RendersLongerThanTheMaximumAreRefusedBeforeAnythingIsWritten) {
    // one delta time of 0x0FFFFFFF ticks: about 16 days at 120 beats per minute
    const std::string huge = write("huge.mid", midiFile({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00}));
    // The bytes 0x81 0x40 are one delta time of 1 × 128 + 64 = 192 ticks, so the note lasts
    // exactly one second.
    const std::string oneSecond = write("one.mid", midiFile({0x00, 0x90, 60, 100, 0x81, 0x40, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}));
    const fs::path file = out / "long.wav";
    const std::pair<std::string, std::string> refused[] = {
        {huge + " " + file.string(), "the render would last 16.2 days, longer than --max-length 1.0 hours allows"},
        {oneSecond + " " + file.string() + " --tail 2 --max-length 2.5", "the render would last 3.0 s, longer than --max-length 2.5 s allows"},
    };
    for (const auto& [arguments, message] : refused) {
        const CommandResult r = run(zorvek + " " + arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, "vosk-render: " + message + "\n");
        EXPECT_FALSE(fs::exists(file));
    }
    // One second of song and two of tail come to exactly the limit, so the limit itself is still
    // allowed.
    const CommandResult allowed = run(zorvek + " " + oneSecond + " " + file.string() + " --tail 2 --max-length 3");
    EXPECT_EQ(allowed.status, 0) << allowed.output;
    EXPECT_EQ(readSoundFile(file).info.frames, 3 * 44100);
}

TEST_F(Renderer, ErrorsAreOneLineWithAFailingStatus) {
    const std::string wav = (out / "x.wav").string();
    const std::string noTracks = write("empty.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 0, 0, 96});
    // The numeric rows sit just outside the range where they can: 64 for programs 0–63, 28 for
    // parameters 0–27, 3601 for a tail of up to 3600 seconds. Messages are matched in part, but
    // each error must take exactly one line.
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent.so " + song + " " + wav, "no such plug-in file"},
        {"/etc/hostname " + song + " " + wav, "not a loadable library"},
        {zorvek + " /etc/hostname " + wav, "not a Standard MIDI File"},
        {zorvek + " /nonexistent.mid " + wav, "cannot read"},
        {zorvek + " " + noTracks + " " + wav, "empty.mid: no tracks"},
        {zorvek + " " + song + " " + wav + " --program \"No Such Program\"", "unknown program"},
        {zorvek + " " + song + " " + wav + " --program 64", "program 64 is out of range 0–63"},
        {zorvek + " " + song + " " + wav + " --param 28=0.5", "parameter 28 is out of range 0–27"},
        {zorvek + " " + song + " " + wav + " --block 100000", "block size 100000 is out of range 1–65536"},
        {zorvek + " " + song + " " + wav + " --block 2.5", "block size 2.5 is not a whole number"},
        {zorvek + " " + song + " " + wav + " --block many", "block size \"many\" is not a number"},
        {zorvek + " " + song + " " + wav + " --tail 3601", "tail 3601 is out of range 0–3600 seconds"},
        {zorvek + " " + song + " " + wav + " --param \"Bogus=0.5\"", "unknown parameter"},
        {zorvek + " " + song + " " + wav + " --param \"Drive=7\"", "from 0 to 1"},
        {zorvek + " " + song + " " + wav + " --rate 44100.5", "must be a whole number of hertz"},
        {zorvek + " " + song + " " + wav + " --rate 1000", "sample rate 1000 is out of range 8000–384000 Hz"},
        {zorvek + " " + song + " " + wav + " --format 32", "--format wants 16, 24 or float"},
        {zorvek + " " + song + " " + wav + " --max-length 0", "maximum length 0 must be more than 0 seconds"},
        {zorvek + " " + song + " " + (out / "x.flac").string() + " --format float", "FLAC holds no float samples"},
        {zorvek + " " + song + " /nonexistent/dir/x.wav", "cannot write"},
        {zorvek + " " + song + " " + (out / "x.mp3").string(), ".wav or .flac"},
    };
    for (const auto& [arguments, message] : cases) {
        const CommandResult r = run(arguments);
        EXPECT_EQ(r.status, 1) << arguments;
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    // Refused runs must leave neither an output nor a temporary file, so this is checked once
    // after all the rows.
    EXPECT_FALSE(fs::exists(wav));
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(Renderer, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
    // A copy in the scratch folder, so that the demo song is not at stake if the check fails.
    const std::string songCopy = write("song.mid", midiFile({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}));
    const std::string original = contents(songCopy);
    fs::create_symlink(songCopy, out / "link.wav");
    // A hard link has no target to resolve, so comparing resolved paths would miss it; the
    // renderer has to recognise the same file under two names.
    fs::create_hard_link(songCopy, out / "hard.wav");
    fs::create_symlink(zorvek, out / "plugin.wav");
    const struct {
        std::string output;
        const char* message;
    } cases[] = {
        {(out / "link.wav").string(), "is the song"},
        {(out / "hard.wav").string(), "is the song"},
        {(out / "." / "link.wav").string(), "is the song"},
        {(out / "plugin.wav").string(), "is the plug-in"},
    };
    for (const auto& c : cases) {
        const CommandResult r = run(zorvek + " " + songCopy + " " + c.output);
        EXPECT_EQ(r.status, 1) << c.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(contents(songCopy), original) << c.output;
    }
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(Renderer, ThroughALinkTheFileItNamesIsReplacedAndTheLinkStays) {
    const std::string shortSong = write("short.mid", midiFile({0x00, 0x90, 48, 90, 0x60, 0x80, 48, 0, 0x00, 0xFF, 0x2F, 0x00}));
    std::ofstream(out / "real.wav") << "old";
    fs::create_symlink(out / "real.wav", out / "link.wav");
    const CommandResult r = run(zorvek + " " + shortSong + " " + (out / "link.wav").string() + " --tail 0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    // Putting a finished file in place under the given name would turn the link into a plain file.
    // The link has to be followed first, so that the file it names is the one replaced.
    EXPECT_TRUE(fs::is_symlink(out / "link.wav"));
    EXPECT_EQ(readSoundFile(out / "real.wav").info.frames, 44100);
    EXPECT_TRUE(temporaryFiles().empty());
}

// Each failure of the write leaves an existing output as it was, no temporary
// file, and a failing status with the system's reason.
TEST_F(Renderer, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    // An ignored signal stays ignored in the programs a shell starts, so the trap reaches the
    // renderer and the write fails with an error instead of killing it. The limit is tiny beside
    // the demo song, which runs for more than 40 seconds.
    const struct {
        const char* prefix;  // the shell's limits for the renderer
        const char* output;
        const char* reason;
    } cases[] = {
        // a full disk, as a limit on the file's size (the signal it raises ignored, so that the write fails)
        {"ulimit -f 64; trap '' XFSZ;", "out.wav", "File too large"},
        {"ulimit -f 64; trap '' XFSZ;", "out.flac", "File too large"},
        {"", "/dev/full", "No space left on device"},
    };
    for (const auto& c : cases) {
        const bool device = c.output[0] == '/';
        const fs::path output = device ? fs::path(c.output) : out / c.output;
        if (!device) std::ofstream(output) << "the old take";
        const CommandResult r = run(zorvek + " " + song + " " + output.string(), c.prefix);
        EXPECT_EQ(r.status, 1) << c.output;
        EXPECT_EQ(r.output, "vosk-render: cannot write " + output.string() + ": " + c.reason + "\n");
        // The device is left out because it has no old content to keep, and reading /dev/full
        // yields zeros without end.
        if (!device) {
            EXPECT_EQ(contents(output), "the old take");
        }
        EXPECT_TRUE(temporaryFiles().empty()) << c.output;
    }
}

TEST_F(Renderer, AnInterruptedRenderLeavesTheOldFileOrNone) {
    const fs::path output = out / "take.wav";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool existed : {true, false}) {
            if (existed) std::ofstream(output) << "the old take";
            // in blocks of one sample a long tail takes far longer than the test waits
            const pid_t child = fork();
            // The renderer is executed directly, with no shell between, so `child` is its own
            // process id and the signal reaches it. If that fails, `_exit` ends the copy at once,
            // without running the test's clean-up in a second process.
            if (child == 0) {
                execl(VOSK_RENDER_PATH, VOSK_RENDER_PATH, "--quiet", "--block", "1", "--tail", "3000", ZORVEK_PATH,
                      DEMO_SONG_PATH, output.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            ASSERT_GT(child, 0);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            int status = 0;
            // The temporary file is the sign that rendering has begun. The loop also polls for an
            // early end of the child, so a renderer that fails at once is reported without waiting
            // out the 30 seconds.
            while (temporaryFiles().empty() && std::chrono::steady_clock::now() < deadline)
                if (waitpid(child, &status, WNOHANG) == child) FAIL() << "the renderer ended on its own: " << status;
                else std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_FALSE(temporaryFiles().empty());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well into the render
            kill(child, signal);
            // Waits for the process to be gone before looking at the folder, since its clean-up
            // may still be running when `kill` returns.
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // The renderer must die of the signal itself, not exit with a code of its own, so that
            // whoever started it can tell it was interrupted.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            EXPECT_TRUE(temporaryFiles().empty()) << signal;
            if (existed) {
                EXPECT_EQ(contents(output), "the old take");
            } else {
                EXPECT_FALSE(fs::exists(output));
            }
            // Leaves no file for the next round, which matters when that round expects none to
            // exist.
            fs::remove(output);
        }
    }
}

}  // namespace
