// A settings folder of one test's own in place of the user's
// ($XDG_CONFIG_HOME): the bridge finds the engine's path there, and the
// sample engine writes the calls it gets to a log there (PTENGINE_LOG) when
// the test keeps one. None of the sample engine's fault switches is on. The
// folder goes, and the current directory (which linking an engine changes)
// comes back, when the object does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace engine_settings {

namespace fs = std::filesystem;

// The sample engine's switches that make it misbehave; a test turns one on with setenv.
inline const char* const kFaultSwitches[] = {"PTENGINE_THROW_ON_RENDER",    "PTENGINE_REFUSE_OUTPUTS",
                                             "PTENGINE_PROGRAM_COUNT",      "PTENGINE_THROW_ON_CREATE",
                                             "PTENGINE_MIDI_OUT_FROM_IDLE", "PTENGINE_OVERSIZED_STATE",
                                             "PTENGINE_RENDER_STALL_MS",    "PTENGINE_STATE_STALL_MS"};

enum class EngineLog { Kept, None };

class EngineSettings {
public:
    // The folder is <temp>/<prefix>-<process>-<test>.
    EngineSettings(const std::string& prefix, EngineLog log)
        : root(fs::temp_directory_path() / (prefix + "-" + std::to_string(getpid()) + "-" + testName())),
          logFile(root / "engine.log"),
          previousDirectory(fs::current_path()) {
        fs::create_directories(root / "Orbalux" / "Shared");
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        // The editors at 100 %, whatever the desktop says (a test of the sizes asks for others).
        setenv("VOSK_UI_SCALE", "1", 1);
        if (log == EngineLog::Kept)
            setenv("PTENGINE_LOG", logFile.c_str(), 1);
        else
            unsetenv("PTENGINE_LOG");
        for (const char* name : kFaultSwitches) unsetenv(name);
    }
    ~EngineSettings() {
        std::error_code ignored;
        fs::current_path(previousDirectory, ignored);
        fs::remove_all(root, ignored);
    }
    EngineSettings(const EngineSettings&) = delete;
    EngineSettings& operator=(const EngineSettings&) = delete;

    // The "PT Studio engine" value of "Software\Orbalux\Shared\Paths": where the bridge looks.
    void pointAt(const std::string& enginePath) const {
        std::ofstream(root / "Orbalux" / "Shared" / "Paths.conf") << "PT Studio engine=" << enginePath << "\n";
    }
    void forgetEngine() const { fs::remove(root / "Orbalux" / "Shared" / "Paths.conf"); }

    // The lines of the engine's log that start with `prefix`, oldest first.
    std::vector<std::string> engineCalls(const std::string& prefix) const {
        std::ifstream in(logFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    void clearEngineLog() const { fs::remove(logFile); }

    const fs::path& folder() const { return root; }
    // The current directory when the test began.
    const fs::path& originalDirectory() const { return previousDirectory; }

private:
    static std::string testName() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test ? test->name() : "none";
        for (char& c : name)
            if (c == '/') c = '_';
        return name;
    }

    fs::path root;
    fs::path logFile;
    fs::path previousDirectory;
};

}  // namespace engine_settings
