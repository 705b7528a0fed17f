// The X server goes away while an editor of the built plug-in is open: the
// host goes on. Each case starts an X server of its own (Xvfb), opens the
// editor in a host's window on it, stops the server with a kill, and keeps
// giving the editor idle time, then closes it and the plug-in. Xlib's
// default answer to a broken connection ends the process; the plug-ins'
// connections must not.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

#include "tests/testhost/test_host.h"

// Last: Xlib defines macros such as None.
#include <X11/Xlib.h>

namespace {

// An Xvfb of the test's own, on a display number it picks itself.
class OwnServer {
public:
    OwnServer() {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(ready[1], 3);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        char number[32] = {};
        const ssize_t got = pid > 0 ? read(ready[0], number, sizeof number - 1) : -1;
        close(ready[0]);
        if (got > 0) display = ":" + std::string(number, number + std::strcspn(number, "\n"));
    }
    ~OwnServer() { stop(); }
    bool started() const { return !display.empty(); }
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    std::string display;

private:
    pid_t pid = -1;
};

struct Plugin {
    const char* name;
    std::string path;
};

void PrintTo(const Plugin& plugin, std::ostream* out) { *out << plugin.name; }

class ServerGone : public ::testing::TestWithParam<Plugin> {};

TEST_P(ServerGone, TheHostGoesOnAndTheEditorClosesQuietly) {
    OwnServer server;
    if (!server.started()) GTEST_SKIP() << "no Xvfb could be started";
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before ? before : "";
    setenv("DISPLAY", server.display.c_str(), 1);

    // The host's own connection and window. What the host does when its own
    // connection breaks is its business: this one only lets it go at the end.
    Display* hostDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(hostDisplay, nullptr);
    XSetIOErrorExitHandler(hostDisplay, [](Display*, void*) {}, nullptr);
    const ::Window parent =
        XCreateSimpleWindow(hostDisplay, DefaultRootWindow(hostDisplay), 0, 0, 400, 540, 0, 0, 0);
    XMapWindow(hostDisplay, parent);
    XSync(hostDisplay, False);

    testhost::TestHost host(GetParam().path);
    ASSERT_TRUE(host.loaded()) << host.error();
    ASSERT_NE(host.instantiate(), nullptr);
    host.start(44100.0f, 256);
    ASSERT_EQ(host.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    for (int i = 0; i < 20; ++i) {
        host.dispatch(vst::effEditIdle);
        host.dispatch(vst::effIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    server.stop();
    for (int i = 0; i < 20; ++i) {
        host.dispatch(vst::effEditIdle);
        host.dispatch(vst::effIdle);
    }
    host.processReplacing(256);  // the sound goes on too
    host.dispatch(vst::effEditClose);
    // A new open on the dead display fails quietly; the plug-in still answers.
    host.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(parent));
    host.dispatch(vst::effEditIdle);
    host.dispatch(vst::effEditClose);
    EXPECT_FALSE(host.dispatchText(vst::effGetEffectName).empty());  // the process lives and answers
    host.close();
    const XIOErrorHandler hostHandler = XSetIOErrorHandler([](Display*) { return 0; });
    XCloseDisplay(hostDisplay);
    XSetIOErrorHandler(hostHandler);
    if (before)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, ServerGone,
                         ::testing::Values(Plugin{"zorvek", testhost::zorvekPath()},
                                           Plugin{"lumbra", testhost::lumbraPath()}),
                         [](const ::testing::TestParamInfo<Plugin>& param) { return std::string(param.param.name); });

}  // namespace
