/*
 * Keeps settings as "name=value" lines in one text file for each key path. Readers and the writer
 * get the file's name from settingsFile and scan it line by line, dropping a carriage return at
 * the end. Nothing is cached, so each call sees the file as it is then. writeSetting rebuilds the
 * whole file in memory and renames a new copy over the old one.
 */
#include "settings_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

namespace {

// An XDG_CONFIG_HOME that is set but empty counts as unset.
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
    // Tested after empty parts are gone, so "\Software\Vendor" loses it too; the match is
    // case-sensitive.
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
        // The name must match exactly, and the first such line wins. The split is at the first
        // "=", so "Path=a=b" gives "a=b".
        if (equals != std::string::npos && line.compare(0, equals, name) == 0 && equals == name.size())
            return line.substr(equals + 1);
    }
    return std::nullopt;
}

std::optional<std::string> readSetting(const std::string& keyPath, const std::string& name, size_t bufferSize) {
    std::optional<std::string> value = readSetting(keyPath, name);
    // With a bufferSize of 4, "abc" fits beside its terminator and "abcd" gives none.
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
        // An "=" at the very start has no name before it, and equals - 1 below would wrap around.
        if (equals == std::string::npos || equals == 0) continue;
        if (equals == name.size() && line.compare(0, equals, name) == 0) {
            if (!place.line) place.line = number;
            continue;
        }
        // Trims the name: in "  Path = x" the "=" is at 7, first is 2 and last is 5, leaving the
        // four characters of "Path".
        const size_t first = line.find_first_not_of(" \t");
        const size_t last = line.find_last_not_of(" \t", equals - 1);
        if (first != std::string::npos && last != std::string::npos && first <= last &&
            line.compare(first, last - first + 1, name) == 0 && last - first + 1 == name.size() && !place.lineWithSpaces)
            place.lineWithSpaces = number;
    }
    // An exact line is the one readSetting uses, so a near miss no longer matters.
    if (place.line) place.lineWithSpaces = 0;
    return place;
}

bool writeSetting(const std::string& keyPath, const std::string& name, const std::string& value) {
    // A name holding "=" would be split in the wrong place on reading, and a line break would
    // start another line.
    if (name.empty() || name.find_first_of("=\n\r") != std::string::npos ||
        value.find_first_of("\n\r") != std::string::npos)
        return false;
    // The results of mkdir are not checked: a folder that exists already is no failure, and one
    // that could not be made shows when the temporary file does not open.
    const std::string path = settingsFile(keyPath);
    // Every folder on the way, as the user's own (others may read the settings).
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    std::vector<std::string> lines;
    bool replaced = false;
    {
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            std::string bare = line;
            if (!bare.empty() && bare.back() == '\r') bare.pop_back();
            if (bare.size() > name.size() && bare[name.size()] == '=' && bare.compare(0, name.size(), name) == 0) {
                if (replaced) continue;  // one line for the name
                line = name + "=" + value;
                replaced = true;
            }
            // Other lines go back with any carriage return they had; only the comparison used the
            // bare copy.
            lines.push_back(line);
        }
    }
    if (!replaced) lines.push_back(name + "=" + value);
    // In the same folder as the target, so that the rename stays on one file system; the process
    // id keeps two writing processes apart.
    const std::string temporary = path + ".new" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& line : lines) out << line << "\n";
        // Flushing first brings out write errors still held in the buffer, before the old file is
        // replaced.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
