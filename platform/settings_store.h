// Per-user settings: a key path such as "Software\Vendor\Shared\Paths" is the
// file $XDG_CONFIG_HOME/Vendor/Shared/Paths.conf (default ~/.config/...),
// holding lines "name=value". User-interface thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The file that holds a key; the leading "Software" of the path is dropped.
std::string settingsFile(const std::string& keyPath);
// The value, or none when the file or the line is missing.
std::optional<std::string> readSetting(const std::string& keyPath, const std::string& name);
// As a registry read into a buffer of `bufferSize` bytes: a value that does
// not fit with its terminator is not read at all (none), never cut.
std::optional<std::string> readSetting(const std::string& keyPath, const std::string& name, size_t bufferSize);

// Where a value comes from, for messages that say why it was not used: the
// number of the line that holds it (0 when none does), and the number of a
// line that would hold it but for spaces around its name or the "=" (0 when none).
struct SettingPlace {
    bool fileExists = false;
    int line = 0;
    int lineWithSpaces = 0;
};
SettingPlace findSetting(const std::string& keyPath, const std::string& name);

// Sets the value in the key's file, keeping its other lines and making the folders it
// needs; the file is replaced whole (a temporary file renamed into place), so a reader
// never sees half of it. False when it cannot be written.
bool writeSetting(const std::string& keyPath, const std::string& name, const std::string& value);

}  // namespace platform
