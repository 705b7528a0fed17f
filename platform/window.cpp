/*
 * Picks the window back-end, X11 while the atomic pointer is null, and counts the users of each
 * window class. The three counting functions share one map and take the same lock. The class name
 * is built from the library's load address.
 */
#include "platform/window.h"

#include <dlfcn.h>

#include <cinttypes>
#include <cstdio>
#include <atomic>
#include <map>
#include <mutex>

#include "platform/x11_window.h"

namespace platform {

namespace {
std::atomic<WindowSystem*> chosenSystem{nullptr};

// Editors on several user-interface threads register and unregister classes.
std::mutex classLock;
std::map<std::string, int>& classUseCounts() {
    static std::map<std::string, int> counts;
    return counts;
}
}  // namespace

WindowSystem& windowSystem() {
    WindowSystem* chosen = chosenSystem.load();
    return chosen ? *chosen : x11WindowSystem();
}

void useWindowSystem(WindowSystem* system) { chosenSystem.store(system); }

int registerWindowClass(const std::string& name) {
    std::lock_guard<std::mutex> hold(classLock);
    return ++classUseCounts()[name];
}

int unregisterWindowClass(const std::string& name) {
    std::lock_guard<std::mutex> hold(classLock);
    auto& counts = classUseCounts();
    const auto found = counts.find(name);
    if (found == counts.end()) return 0;
    // From 2 this returns 1 and keeps the entry; from 1 it returns 0 and erases it.
    const int left = --found->second;
    if (left <= 0) counts.erase(found);
    return left > 0 ? left : 0;
}

int windowClassUseCount(const std::string& name) {
    std::lock_guard<std::mutex> hold(classLock);
    const auto& counts = classUseCounts();
    const auto found = counts.find(name);
    return found == counts.end() ? 0 : found->second;
}

std::uintptr_t moduleAddress() {
    Dl_info info{};
    // dladdr finds the library that contains this very function; its base address is the result,
    // or 0 when the lookup fails.
    if (dladdr(reinterpret_cast<void*>(&moduleAddress), &info) == 0) return 0;
    return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

std::string moduleWindowClassName() {
    // Even 16 hexadecimal digits need only 23 bytes with "Plugin" and the terminator.
    char name[32];
    std::snprintf(name, sizeof name, "Plugin%08" PRIxPTR, moduleAddress());
    return name;
}

}  // namespace platform
