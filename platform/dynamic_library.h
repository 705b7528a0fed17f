// Loading shared libraries at run time. Any thread; the loader serialises itself.
#pragma once

#include <string>

namespace platform {

using LibraryHandle = void*;

// True when a library of that name (file name or soname) is already in the process.
bool isLibraryLoaded(const std::string& name);
// Loads the library (RTLD_NOW | RTLD_LOCAL); nullptr on failure. A name with a
// slash is a path, a bare name goes through the system's library search.
LibraryHandle loadLibrary(const std::string& name);
void* librarySymbol(LibraryHandle library, const char* name);
void unloadLibrary(LibraryHandle library);
bool fileExists(const std::string& path);
// "dir/PTEngine.so" → "dir/PTEngine_Copy.so": the suffix goes before the extension.
std::string withNameSuffix(const std::string& name, const std::string& suffix);
// The folder part of a path ("" when it has none).
std::string directoryOf(const std::string& path);
bool changeCurrentDirectory(const std::string& path);

}  // namespace platform
