// What the tests of the guitar editor on the X server share: the host's idle
// calls as a host paces them, the host's edit calls as text, and the editor
// kept at the size a test asks for, whatever the desktop or a size the user
// kept says. User-interface thread.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/testhost/test_host.h"

namespace editor_idle {

constexpr int kPatience = 400;  // idle passes of 5 ms before a wait gives up

inline void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

// `idle` is one idle call of the host, with the window synced after it.
inline bool idleUntil(const std::function<void()>& idle, const std::function<bool()>& done) {
    for (int i = 0; i < kPatience; ++i) {
        idle();
        if (done()) return true;
        pause();
    }
    return false;
}

inline void idleFor(const std::function<void()>& idle, int passes) {
    for (int i = 0; i < passes; ++i) {
        idle();
        pause();
    }
}

// The host calls about editing among `calls`, in order: "begin 35", "automate 24 0.6", "end 35".
inline std::vector<std::string> editCalls(const std::vector<testhost::HostCall>& calls) {
    std::vector<std::string> seen;
    for (const auto& c : calls) {
        if (c.opcode == vst::audioMasterBeginEdit) seen.push_back("begin " + std::to_string(c.index));
        if (c.opcode == vst::audioMasterEndEdit) seen.push_back("end " + std::to_string(c.index));
        if (c.opcode == vst::audioMasterAutomate) {
            char value[32];
            std::snprintf(value, sizeof value, "%.6g", double(c.opt));
            seen.push_back("automate " + std::to_string(c.index) + " " + value);
        }
    }
    return seen;
}

// A settings folder of the test's own, so that no kept size applies, and the
// size through the environment ("1", "1.5" or "2").
inline void openEditorsAt(const char* factor) {
    static char folder[] = "/tmp/zorvek-editor-test-XXXXXX";
    static const bool made = mkdtemp(folder) != nullptr;
    if (made) setenv("XDG_CONFIG_HOME", folder, 1);
    setenv("VOSK_UI_SCALE", factor, 1);
}

}  // namespace editor_idle
