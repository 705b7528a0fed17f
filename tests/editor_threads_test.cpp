// Editors of two instances of the built plug-in, each opened, driven and
// closed on a user-interface thread of its own at the same time, as a host
// with a thread per plug-in window does. What the editors share (the X
// connections and their error handling, the window-class count, the bridge's
// pictures) must hold: scripts/run-tests --sanitize runs this under the
// thread sanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor_host/host_window.h"
#include "tests/testhost/test_host.h"

// Last: Xlib defines macros such as None.
#include "tests/platform/x11_test_display.h"

namespace {

constexpr int kCycles = 6;
constexpr int kIdleCalls = 15;

struct Plugin {
    const char* name;
    std::string path;
};

void PrintTo(const Plugin& plugin, std::ostream* out) { *out << plugin.name; }

// The test host makes one instance at a time, as hosts do.
std::mutex making;

// One user-interface thread: its instance, its host window, its editor opened
// and closed again, with idle calls and parameter changes between.
void runEditor(const std::string& path, int seed, std::atomic<int>& failures) {
    testhost::TestHost host(path);
    bool made = false;
    {
        std::lock_guard<std::mutex> one(making);
        made = host.loaded() && host.instantiate();
    }
    if (!made) {
        ++failures;
        return;
    }
    host.start(44100.0f, 256);
    vst::ERect* rect = nullptr;
    if (host.dispatch(vst::effEditGetRect, 0, 0, &rect) != 1 || !rect) {
        ++failures;
        return;
    }
    auto window = editorhost::HostWindow::open(rect->right - rect->left, rect->bottom - rect->top, "Thread host");
    if (!window) {
        ++failures;
        return;
    }
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        if (host.dispatch(vst::effEditOpen, 0, 0, window->editorParent()) != 1) ++failures;
        for (int i = 0; i < kIdleCalls; ++i) {
            host.dispatch(vst::effEditIdle);
            host.dispatch(vst::effIdle);
            if (i == 5) host.plugin()->setParameter(host.plugin(), (seed + cycle) % 4, 0.25f * float(i % 4));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        host.dispatch(vst::effEditClose);
    }
    host.close();
}

class EditorsOnTwoThreads : public ::testing::TestWithParam<Plugin> {};

TEST_P(EditorsOnTwoThreads, OpenIdleAndCloseAtTheSameTime) {
    if (!x11_test::displayName()) GTEST_SKIP() << x11_test::kNoDisplay;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int seed = 0; seed < 2; ++seed) threads.emplace_back(runEditor, GetParam().path, seed, std::ref(failures));
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, EditorsOnTwoThreads,
                         ::testing::Values(Plugin{"zorvek", testhost::zorvekPath()},
                                           Plugin{"lumbra", testhost::lumbraPath()}),
                         [](const ::testing::TestParamInfo<Plugin>& param) { return std::string(param.param.name); });

}  // namespace
