/*
 * Turns a backslash-separated key into a file path and scans that file afresh on each read, so
 * nothing is cached and an edit shows at the next read.
 */
#include "settings_store.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

namespace {

std::string configHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty variable counts as unset.
    if (xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

std::vector<std::string> keyParts(const std::string& keyPath) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(keyPath);
    while (std::getline(in, part, '\\'))
        if (!part.empty() && part != "." && part != "..") parts.push_back(part);
    // Empty parts are already gone, so `\Software\A` also loses its prefix and leaves A; the
    // comparison is case-sensitive.
    if (!parts.empty() && parts.front() == "Software") parts.erase(parts.begin());
    return parts;
}

}  // namespace

std::string settingsFile(const std::string& keyPath) {
    std::string path = configHome();
    const std::vector<std::string> parts = keyParts(keyPath);
    for (const std::string& p : parts) path += "/" + p;
    return path + ".conf";
}

std::optional<std::string> readSetting(const std::string& keyPath, const std::string& name) {
    std::ifstream file(settingsFile(keyPath));
    std::string line;
    while (std::getline(file, line)) {
        // Files with CRLF line ends would otherwise leave a carriage return in the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t equals = line.find('=');
        // The line is split at its first equals sign, so `a=b=c` gives "b=c" for the name a.
        // Spaces count, and the first matching line wins.
        if (equals != std::string::npos && line.compare(0, equals, name) == 0 && equals == name.size())
            return line.substr(equals + 1);
    }
    return std::nullopt;
}

std::optional<std::string> readSetting(const std::string& keyPath, const std::string& name, size_t bufferSize) {
    std::optional<std::string> value = readSetting(keyPath, name);
    // The terminator needs one byte: a buffer of 4 takes 3 characters at most.
    if (value && value->size() >= bufferSize) return std::nullopt;
    return value;
}

}  // namespace platform
