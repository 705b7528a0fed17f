// Both plug-ins in a real host, as VST 2 plug-ins and as LV2 bundles: Ardour
// 7 without a display or sound card (its Lua session tool, the "None (Dummy)"
// back-end, its plug-in scanner and its exporter). Ardour scans the built
// plug-ins, a session gets one MIDI track per plug-in playing a few notes
// through it, each track is exported and its sound measured; the session is saved
// with a changed parameter and, in Lumbra's chunk, a changed time offset,
// loaded again, and both are found restored.
//
// The plug-ins are a table: another format's build of them is one more row
// (its type as Ardour's Lua names it, and the name Ardour lists it by).
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLuaSession = "/usr/bin/ardour7-lua";
constexpr const char* kScanner = "/usr/lib/ardour7/ardour-vst-scanner";
constexpr const char* kArdourLibraries = "/usr/lib/ardour7";
// Ardour's own "WAV @ session-rate" export preset.
constexpr const char* kWavPreset = "75969a1c-3133-4694-864b-a1fa50e43348";
// Each of Ardour's runs ends well within this, or it is taken as hung.
constexpr int kRunSeconds = 180;
constexpr int kRate = 48000;
constexpr double kSessionSeconds = 3.0;

struct Note {
    int key;
    double start, length;  // seconds of the timeline
    double hertz;          // the pitch it must sound at
};

struct PluginRow {
    std::string key;       // the track's name and the export's file name
    std::string type;      // ARDOUR.PluginType's name
    std::string name;      // as Ardour lists the plug-in
    std::string file;      // what the scanner scans
    std::vector<Note> notes;      // in time order, apart from each other
    std::map<int, float> params;  // set when the session is built, checked after it is loaded again
};

// Zorvek plays one string per key (Aid "None", Latch off) through no amp,
// cabinet, effect or feedback, with Drive moved from its program's 35 %; like
// a guitar it sounds an octave below the written note. Lumbra's sample engine
// plays its first sound, a sine. Each track plays three notes at different
// pitches, with a gap of 0.3 s after each.
const std::vector<Note> kZorvekNotes = {{57, 0.5, 0.5, 110.0}, {52, 1.3, 0.5, 82.407}, {64, 2.1, 0.5, 164.814}};
const std::vector<Note> kLumbraNotes = {{69, 0.5, 0.5, 440.0}, {64, 1.3, 0.5, 329.628}, {72, 2.1, 0.5, 523.251}};

std::vector<PluginRow> plugins() {
    const std::map<int, float> zorvekParams = {{24, 0.0f}, {26, 0.0f}, {12, 0.0f}, {19, 0.0f}, {20, 0.0f}, {15, 0.0f}, {13, 0.8f}};
    return {
        {"zorvek", "LXVST", "Zorvek", ZORVEK_PATH, kZorvekNotes, zorvekParams},
        {"lumbra", "LXVST", "Plumotrack VSTi (multi)", LUMBRA_PATH, kLumbraNotes, {}},
        // the LV2 bundles, found on LV2_PATH; their control ports are numbered as the VST 2 parameters
        {"zorvek-lv2", "LV2", "Zorvek", LV2_BUNDLE_ROOT "/zorvek.lv2", kZorvekNotes, zorvekParams},
        {"lumbra-lv2", "LV2", "Plumotrack VSTi (multi)", LV2_BUNDLE_ROOT "/lumbra.lv2", kLumbraNotes, {}},
    };
}

struct Result {
    int status;
    std::string output;
};

Result run(const std::string& command) {
    const std::string bounded = "timeout -k 10 " + std::to_string(kRunSeconds) + " " + command + " 2>&1";
    FILE* pipe = popen(bounded.c_str(), "r");
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    // ended by a signal: its number, negative
    return {WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000, output};
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::vector<uint8_t> fromBase64(const std::string& text) {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const char* at = std::strchr(kBase64, c);
        if (!at || !c) continue;
        bits = (bits << 6) | static_cast<uint32_t>(at - kBase64);
        if ((count += 6) >= 8) {
            count -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return bytes;
}

std::string toBase64(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        for (int k = 0; k < 4; ++k)
            text += i * 8 + static_cast<size_t>(k) * 6 < bytes.size() * 8 ? kBase64[(n >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

// Lumbra's chunk in a saved session: Ardour keeps it base64 in the plug-in's <chunk> element.
struct ChunkPlace {
    size_t from = std::string::npos, to = std::string::npos;
};
ChunkPlace chunkIn(const std::string& session) {
    ChunkPlace place;
    const size_t open = session.find("<chunk");
    if (open == std::string::npos) return place;
    place.from = session.find('>', open) + 1;
    place.to = session.find("</chunk>", place.from);
    return place;
}
constexpr size_t kTimeOffsetAt = 32;  // after version, count and one program name

int32_t timeOffsetOf(const std::string& session) {
    const ChunkPlace place = chunkIn(session);
    if (place.to == std::string::npos) return INT32_MIN;
    const std::vector<uint8_t> chunk = fromBase64(session.substr(place.from, place.to - place.from));
    int32_t offset = INT32_MIN;
    if (chunk.size() >= kTimeOffsetAt + 4) std::memcpy(&offset, chunk.data() + kTimeOffsetAt, 4);
    return offset;
}

std::vector<float> leftChannel(const fs::path& file, int& rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(f, interleaved.data(), info.frames);
    sf_close(f);
    rate = info.samplerate;
    std::vector<float> left;
    for (size_t i = 0; i < interleaved.size(); i += static_cast<size_t>(info.channels)) left.push_back(interleaved[i]);
    return left;
}

double rms(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, x.size());
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

struct Pitch {
    double hertz = 0, correlation = -1;
};
// The period near the expected one (a tenth either way, less than two semitones)
// with the highest normalised autocorrelation, refined between lags.
Pitch pitchNear(const std::vector<float>& x, size_t from, size_t length, double rate, double expected) {
    auto correlation = [&](int lag) {
        double sum = 0, a = 0, b = 0;
        for (size_t i = from; i < from + length && i + static_cast<size_t>(lag) < x.size(); ++i) {
            sum += double(x[i]) * x[i + lag];
            a += double(x[i]) * x[i];
            b += double(x[i + lag]) * x[i + lag];
        }
        return sum / std::sqrt(a * b + 1e-30);
    };
    const int period = static_cast<int>(rate / expected);
    int best = period;
    double bestValue = -2;
    for (int lag = period * 9 / 10; lag <= period * 11 / 10; ++lag)
        if (const double c = correlation(lag); c > bestValue) bestValue = c, best = lag;
    const double l = correlation(best - 1), c = bestValue, r = correlation(best + 1);
    const double shift = 0.5 * (l - r) / (l - 2 * c + r);
    return {rate / (best + shift), bestValue};
}

class InArdour : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kLuaSession) || !fs::exists(kScanner))
            GTEST_SKIP() << "Ardour 7 is not installed (scripts/install-deps installs the Debian package ardour)";
        fs::create_directories(root / "config" / "ardour7" / "scripts");
        fs::create_directories(root / "config" / "Orbalux" / "Shared");
        fs::create_directories(root / "vst");
        fs::copy_file(fs::path(SCRIPT_DIR) / "vosk_test_notes.lua", root / "config" / "ardour7" / "scripts" / "vosk_test_notes.lua");
        // Ardour looks for VST 2 plug-ins only where it is told to: the plug-ins' own folder here
        for (const PluginRow& p : rows)
            if (p.type == "LXVST") fs::create_symlink(p.file, root / "vst" / fs::path(p.file).filename());
        std::ofstream(root / "config" / "ardour7" / "config")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ardour>\n  <Config>\n"
            << "    <Option name=\"plugin-path-lxvst\" value=\"" << (root / "vst").string() << "\"/>\n"
            << "  </Config>\n</Ardour>\n";
        std::ofstream(root / "config" / "Orbalux" / "Shared" / "Paths.conf") << "PT Studio engine=" << SAMPLE_ENGINE_PATH << "\n";
        writeSetup();
        // the Ardour tools, and Lumbra inside them, read these
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        setenv("VOSK_ARDOUR_SETUP", (root / "setup.lua").c_str(), 1);
        unsetenv("LXVST_PATH");
        setenv("LV2_PATH", LV2_BUNDLE_ROOT ":/usr/lib/lv2", 1);
        unsetenv("PTENGINE_LOG");
    }
    void TearDown() override {
        std::error_code ignored;
        if (!HasFailure()) fs::remove_all(root, ignored);
    }

    void writeSetup() const {
        std::ofstream setup(root / "setup.lua");
        setup << "return {\n  script_dir = \"" << SCRIPT_DIR << "\", session_dir = \"" << session.string()
              << "\", session_name = \"vosk\", export_dir = \"" << exports.string() << "\",\n  rate = " << kRate
              << ", seconds = " << kSessionSeconds << ", wav_preset = \"" << kWavPreset << "\",\n  plugins = {\n";
        for (const PluginRow& p : rows) {
            setup << "    { key = \"" << p.key << "\", type = \"" << p.type << "\", name = \"" << p.name << "\", notes = {";
            for (const Note& n : p.notes)
                setup << " { key = " << n.key << ", start = " << n.start << ", length = " << n.length << " },";
            setup << " }, params = {";
            for (const auto& [index, value] : p.params) setup << " [" << index << "] = " << value << ",";
            setup << " } },\n";
        }
        setup << "  },\n}\n";
    }

    Result lua(const std::string& script) const {
        // line by line, so that what a run printed survives its end
        return run("stdbuf -oL -eL " + std::string(kLuaSession) + " " + (fs::path(SCRIPT_DIR) / script).string());
    }

    // Ardour 7.3's exporter corrupts its heap now and then, with or without
    // these plug-ins in the session: a later export in the same process, the
    // teardown of its export channels (ARDOUR::PortExportChannel's destructor)
    // or, more rarely, the export itself aborts. So each track is exported by
    // a run of its own, apart from the saves, which must end cleanly; an abort
    // after the export is complete is taken as done, and a run that aborted
    // before is tried again, four times at most.
    void exportSnapshot(const std::string& snapshot) const {
        setenv("VOSK_ARDOUR_SNAPSHOT", snapshot.c_str(), 1);
        fs::create_directories(exports / snapshot);
        constexpr int kAttempts = 5;
        for (const PluginRow& p : rows) {
            setenv("VOSK_ARDOUR_TRACK", p.key.c_str(), 1);
            Result exported{};
            bool finished = false, aborted = false;
            for (int attempt = 0; attempt < kAttempts && !finished; ++attempt) {
                exported = lua("export_session.lua");
                finished = exported.output.find("vosk: exported " + p.key) != std::string::npos;
                // timeout passes the abort on as its own, or as 128 + the signal
                aborted = exported.status == -SIGABRT || exported.status == -SIGSEGV ||
                          exported.status == 128 + SIGABRT || exported.status == 128 + SIGSEGV;
                if (aborted) std::printf("note: Ardour's exporter aborted (%s, %s, %s)\n", snapshot.c_str(), p.key.c_str(),
                                         finished ? "after the export" : "before the end of the export");
                if (!finished && !aborted) break;
            }
            EXPECT_TRUE(exported.status == 0 || (aborted && finished)) << "status " << exported.status << "\n" << exported.output;
            ASSERT_TRUE(finished) << exported.output;
        }
    }

    // Each track's export: each note where the generator put it, audible, at
    // its pitch, and silence before it: before the first, and in the gap
    // before each other, once the earlier note's release has ended (in both
    // plug-ins well within 0.2 s of its end).
    void checkExports(const fs::path& folder) const {
        for (const PluginRow& p : rows) {
            SCOPED_TRACE(folder.string() + " " + p.key);
            int rate = 0;
            const std::vector<float> left = leftChannel(folder / (p.key + ".wav"), rate);
            ASSERT_EQ(rate, kRate);
            ASSERT_GE(left.size(), static_cast<size_t>(kSessionSeconds * kRate) - 1);
            const auto at = [&](double seconds) { return static_cast<size_t>(seconds * kRate); };
            EXPECT_LT(rms(left, 0, at(p.notes.front().start - 0.05)), 1e-4);
            for (const Note& n : p.notes) {
                SCOPED_TRACE("note " + std::to_string(n.key) + " at " + std::to_string(n.start) + " s");
                EXPECT_LT(rms(left, at(n.start - 0.05), at(n.start)), 1e-4);
                const double level = rms(left, at(n.start + 0.1), at(n.start + n.length - 0.1));
                EXPECT_GT(20 * std::log10(level + 1e-30), -30.0);
                const Pitch pitch = pitchNear(left, at(n.start + 0.25), 8192, kRate, n.hertz);
                EXPECT_NEAR(pitch.hertz, n.hertz, n.hertz * 0.01);
                EXPECT_GT(pitch.correlation, 0.9);
            }
        }
    }

    const std::vector<PluginRow> rows = plugins();
    const fs::path root = fs::temp_directory_path() / ("vosk-ardour-" + std::to_string(getpid()));
    const fs::path session = root / "session";
    const fs::path exports = root / "export";
};

TEST_F(InArdour, ScansPlaysExportsSavesAndRestoresBothPlugins) {
    // Ardour's scanner, run as Ardour runs it, on the files where Ardour looks
    std::string scanned;
    for (const PluginRow& p : rows)
        if (p.type == "LXVST") scanned += " " + (root / "vst" / fs::path(p.file).filename()).string();
    const Result scan = run("env LD_LIBRARY_PATH=" + std::string(kArdourLibraries) + " " + kScanner + " -f -v" + scanned);
    ASSERT_EQ(scan.status, 0) << scan.output;
    for (const PluginRow& p : rows) EXPECT_NE(scan.output.find("name=\"" + p.name + "\""), std::string::npos) << scan.output;
    EXPECT_NE(scan.output.find("is_instrument=\"1\""), std::string::npos) << scan.output;

    const Result built = lua("build_session.lua");
    ASSERT_EQ(built.status, 0) << built.output;
    ASSERT_NE(built.output.find("vosk: saved"), std::string::npos) << built.output;
    exportSnapshot("vosk");
    checkExports(exports / "vosk");

    // A time offset changed in Lumbra's chunk, as its editor leaves it for the host to save.
    const fs::path saved = session / "vosk.ardour";
    std::string text = fileText(saved);
    ASSERT_EQ(timeOffsetOf(text), -8) << "Lumbra's default time offset in the saved chunk";
    const ChunkPlace place = chunkIn(text);
    std::vector<uint8_t> chunk = fromBase64(text.substr(place.from, place.to - place.from));
    const int32_t offset = 5;
    std::memcpy(chunk.data() + kTimeOffsetAt, &offset, 4);
    text.replace(place.from, place.to - place.from, toBase64(chunk));
    std::ofstream(saved, std::ios::binary) << text;

    // Loaded again: the parameters read back, a save keeps them and the
    // offset, and the engine plays at the offset.
    const Result reloaded = lua("reload_session.lua");
    ASSERT_EQ(reloaded.status, 0) << reloaded.output;
    ASSERT_NE(reloaded.output.find("vosk: saved reloaded"), std::string::npos) << reloaded.output;
    for (const PluginRow& p : rows)
        for (const auto& [index, value] : p.params) {
            char line[96];
            std::snprintf(line, sizeof line, "vosk: parameter %s %d %.6f", p.key.c_str(), index, double(value));
            EXPECT_NE(reloaded.output.find(line), std::string::npos) << line << "\n" << reloaded.output;
        }
    EXPECT_EQ(timeOffsetOf(fileText(session / "reloaded.ardour")), 5);
    const fs::path engineLog = root / "engine.log";
    setenv("PTENGINE_LOG", engineLog.c_str(), 1);
    exportSnapshot("reloaded");
    unsetenv("PTENGINE_LOG");
    checkExports(exports / "reloaded");

    // The first position an engine was told after the transport started: the
    // song position past the bridge's threshold of 3 quarter notes, plus the
    // offset of 5. (The LV2 build of Lumbra, on a track of its own, keeps its
    // state apart from the VST 2 chunk changed here, so its engine is told
    // positions at its own offset: the VST 2 instance's must be among them.)
    std::istringstream log(fileText(engineLog));
    std::vector<double> firstPositions;
    for (std::string line; std::getline(log, line);) {
        double position = 0;
        if (std::sscanf(line.c_str(), "SyncPosition %lf 1 0", &position) == 1) firstPositions.push_back(position);
    }
    ASSERT_FALSE(firstPositions.empty()) << fileText(engineLog).substr(0, 2000);
    const bool atOffset = std::any_of(firstPositions.begin(), firstPositions.end(),
                                      [&](double p) { return p > 3.0 + offset && p < 3.0 + offset + 0.5; });
    EXPECT_TRUE(atOffset) << "first positions from " << firstPositions.front();
}

}  // namespace
