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

}  // namespace platform
