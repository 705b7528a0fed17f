// The command-line renderer, run as users run it.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CommandResult {
    int status;
    std::string output;
};

CommandResult run(const std::string& arguments) {
    const std::string command = std::string(VOSK_RENDER_PATH) + " --quiet " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class Renderer : public ::testing::Test {
protected:
    fs::path out = fs::temp_directory_path() / ("vosk-render-test-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(out); }
    void TearDown() override { fs::remove_all(out); }
    const std::string zorvek = ZORVEK_PATH;
    const std::string song = DEMO_SONG_PATH;
};

TEST_F(Renderer, RendersTheDemoSongToWavAndFlac) {
    for (const char* name : {"demo.wav", "demo.flac"}) {
        const std::string file = (out / name).string();
        const CommandResult r = run(zorvek + " " + song + " " + file + " --rate 48000 --block 300 --tail 1 --program 12 --param \"Drive=0.2\" --param 21=0.5");
        ASSERT_EQ(r.status, 0) << r.output;
        SF_INFO info{};
        SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(info.samplerate, 48000);
        EXPECT_EQ(info.channels, 2);
        EXPECT_GT(info.frames, 48000 * 40);
        std::vector<float> samples(static_cast<size_t>(info.frames) * 2);
        sf_readf_float(f, samples.data(), info.frames);
        sf_close(f);
        double energy = 0;
        for (float s : samples) energy += s * s;
        EXPECT_GT(energy, 100.0) << name;
    }
}

TEST_F(Renderer, ErrorsAreOneLineWithAFailingStatus) {
    const std::string wav = (out / "x.wav").string();
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent.so " + song + " " + wav, "no such plug-in file"},
        {"/etc/hostname " + song + " " + wav, "not a loadable library"},
        {zorvek + " /etc/hostname " + wav, "not a Standard MIDI File"},
        {zorvek + " /nonexistent.mid " + wav, "cannot read"},
        {zorvek + " " + song + " " + wav + " --program \"No Such Program\"", "unknown program"},
        {zorvek + " " + song + " " + wav + " --program 64", "unknown program"},
        {zorvek + " " + song + " " + wav + " --param \"Bogus=0.5\"", "unknown parameter"},
        {zorvek + " " + song + " " + wav + " --param \"Drive=7\"", "from 0 to 1"},
        {zorvek + " " + song + " /nonexistent/dir/x.wav", "cannot write"},
        {zorvek + " " + song + " " + (out / "x.mp3").string(), ".wav or .flac"},
    };
    for (const auto& [arguments, message] : cases) {
        const CommandResult r = run(arguments);
        EXPECT_EQ(r.status, 1) << arguments;
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

}  // namespace
