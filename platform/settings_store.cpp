#include "settings_store.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

namespace {

std::string configHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t equals = line.find('=');
        if (equals != std::string::npos && line.compare(0, equals, name) == 0 && equals == name.size())
            return line.substr(equals + 1);
    }
    return std::nullopt;
}

std::optional<std::string> readSetting(const std::string& keyPath, const std::string& name, size_t bufferSize) {
    std::optional<std::string> value = readSetting(keyPath, name);
    if (value && value->size() >= bufferSize) return std::nullopt;
    return value;
}

SettingPlace findSetting(const std::string& keyPath, const std::string& name) {
    SettingPlace place;
    std::ifstream file(settingsFile(keyPath));
    place.fileExists = file.is_open();
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        if (equals == name.size() && line.compare(0, equals, name) == 0) {
            if (!place.line) place.line = number;
            continue;
        }
        const size_t first = line.find_first_not_of(" \t");
        const size_t last = line.find_last_not_of(" \t", equals - 1);
        if (first != std::string::npos && last != std::string::npos && first <= last &&
            line.compare(first, last - first + 1, name) == 0 && last - first + 1 == name.size() && !place.lineWithSpaces)
            place.lineWithSpaces = number;
    }
    if (place.line) place.lineWithSpaces = 0;
    return place;
}

}  // namespace platform
