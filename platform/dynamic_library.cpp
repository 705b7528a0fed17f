/*
 * Wraps the system's loader, file status and current-directory calls, turning their failures into
 * empty strings, null handles or false.
 */
#include "dynamic_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string loadedLibraryPath(const std::string& name) {
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return "";
    std::string path;
    struct link_map* map = nullptr;
    // The path is copied here because the link map belongs to the loader and may go once the
    // reference is closed.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = map->l_name;
    dlclose(handle);  // NOLOAD took a reference of its own
    return path;
}

LibraryHandle loadLibrary(const std::string& name) { return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL); }

std::string lastLoadError() {
    // dlerror clears the message as it returns it, so a second call gives an empty string.
    const char* why = dlerror();
    return why ? why : "";
}

void* librarySymbol(LibraryHandle library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void unloadLibrary(LibraryHandle library) {
    if (library) dlclose(library);
}

bool fileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string withNameSuffix(const std::string& name, const std::string& suffix) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot in a folder name is no extension: "lib.d/engine" with "_Copy" becomes
    // "lib.d/engine_Copy".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool changeCurrentDirectory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

SavedCurrentDirectory::SavedCurrentDirectory() : directory(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

SavedCurrentDirectory::~SavedCurrentDirectory() {
    if (directory >= 0) close(directory);
}

// False if the folder could not be opened at construction. The current directory is the process's,
// so this changes it for other threads too.
bool SavedCurrentDirectory::restore() const { return directory >= 0 && fchdir(directory) == 0; }

}  // namespace platform
