// Loading shared libraries at run time. Any thread; the loader serialises itself.
#pragma once

#include <string>

namespace platform {

using LibraryHandle = void*;

// The file that the loaded library of that name (file name or soname) came from, as the loader
// recorded it (a full path unless it was loaded by a relative one); "" when no
// such library is loaded.
std::string loadedLibraryPath(const std::string& name);
// Loads the library (RTLD_NOW | RTLD_LOCAL); nullptr on failure. A name with a
// slash is a path, a bare name goes through the system's library search.
LibraryHandle loadLibrary(const std::string& name);
// The loader's reason for the last failed load on this thread ("" when none).
std::string lastLoadError();
void* librarySymbol(LibraryHandle library, const char* name);
void unloadLibrary(LibraryHandle library);
bool fileExists(const std::string& path);
// "dir/PTEngine.so" → "dir/PTEngine_Copy.so": the suffix goes before the extension.
std::string withNameSuffix(const std::string& name, const std::string& suffix);
// The folder part of a path ("" when it has none).
std::string directoryOf(const std::string& path);
bool changeCurrentDirectory(const std::string& path);

// The process's current directory when the object was made, to go back to
// (by the directory itself, so a long or since renamed path does not matter).
class SavedCurrentDirectory {
public:
    SavedCurrentDirectory();
    ~SavedCurrentDirectory();
    SavedCurrentDirectory(const SavedCurrentDirectory&) = delete;
    SavedCurrentDirectory& operator=(const SavedCurrentDirectory&) = delete;
    bool restore() const;

private:
    int directory = -1;
};

}  // namespace platform
