// What the tests of the guitar editor on the X server share: the host's idle
// calls as a host paces them, and the editor kept at the size a test asks for,
// whatever the desktop or a size the user kept says. User-interface thread.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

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

// A settings folder of the test's own, so that no kept size applies, and the
// size through the environment ("1", "1.5" or "2").
inline void openEditorsAt(const char* factor) {
    static char folder[] = "/tmp/zorvek-editor-test-XXXXXX";
    static const bool made = mkdtemp(folder) != nullptr;
    if (made) setenv("XDG_CONFIG_HOME", folder, 1);
    setenv("VOSK_UI_SCALE", factor, 1);
}

}  // namespace editor_idle
