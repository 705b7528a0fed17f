/*
 * Finds the engine library, loads it and asks its entry point for an engine, giving it a host
 * record through which the engine calls back. linkEngine sets the order: first the bare file name,
 * then the path in the settings store. Both ways go through loadEngineCandidate, which may pick a
 * twin file, and createEngine, which calls the entry. In the other direction, notify and midiOut
 * turn the engine's C calls into calls on the owner.
 */
#include "engine_link.h"

#include "platform/application_window.h"
#include "platform/settings_store.h"

namespace lumbra {

namespace {

constexpr int32_t kHostCode = 15;
constexpr size_t kSettingBufferSize = 261;  // the registry value is read into this many bytes

// The cast holds only while HostInstance stays the first member of BridgeHostInstance; midiOut
// relies on the same layout. Codes other than the program-names one are ignored, and the answer is
// 0 either way.
int32_t notify(HostInstance* host, int32_t code, int32_t, int32_t) {
    auto* bridge = reinterpret_cast<BridgeHostInstance*>(host);
    if (code == HOST_NOTIFY_PROGRAM_NAMES && bridge->owner) bridge->owner->programNamesChanged();
    return 0;
}

int32_t midiOut(HostInstance* host, uint32_t data, int32_t deltaFrames) {
    auto* bridge = reinterpret_cast<BridgeHostInstance*>(host);
    if (bridge->owner) bridge->owner->engineMidiOut(data, deltaFrames);
    return 0;
}

// Filled by position, so the order must match the members of HostOps. Each host instance keeps a
// pointer to this table, which static storage keeps valid.
constexpr HostOps kHostOps = {notify, midiOut};

}  // namespace

BridgeHostInstance::BridgeHostInstance(EngineCallbacks* plug, const std::string& hostProduct)
    : instance{}, title("communication plugin"), owner(plug) {
    // With a product "Foo" the title reads "communication plugin in Foo"; an empty product leaves
    // the bare text.
    if (!hostProduct.empty()) title += " in " + hostProduct;
    instance.ops = &kHostOps;
    instance.reserved = 0;
    instance.HostCode = kHostCode;
    instance.AppWindow = platform::discoverApplicationWindow();
    // Points into this object's own string, so the title must be complete by now and must not
    // change afterwards.
    instance.Title = title.c_str();
    instance.AudioOutputName = "(VSTi) Plugin audio output";
    instance.MidiOutputName = "(VSTi) Plugin MIDI output";
    instance.Plug = plug;
}

platform::LibraryHandle loadEngineCandidate(const std::string& name) {
    std::string chosen = name;
    // the twin lies beside the library that is loaded, wherever the current directory is
    const std::string loaded = platform::loadedLibraryPath(name);
    if (!loaded.empty()) {
        const std::string copy = platform::withNameSuffix(loaded, "_Copy");
        // A bare name would send the loader to its search path, so "./" ties the twin to the
        // current directory, where it was just found.
        if (platform::fileExists(copy)) chosen = copy.find('/') == std::string::npos ? "./" + copy : copy;
    }
    return platform::loadLibrary(chosen);
}

namespace {

constexpr const char* kEntryName = "CreatePlumoInstance";

int32_t createEngine(platform::LibraryHandle library, const std::string& file, HostInstance* host,
                     EngineInstance** engine, std::string& whyNone) {
    auto create = reinterpret_cast<CreatePlumoInstanceFunction>(platform::librarySymbol(library, kEntryName));
    if (!create) {
        whyNone = file + " was loaded but has no entry point " + kEntryName;
        return -1;
    }
    int32_t result = -1;
    // The entry is foreign code: an exception from it becomes a −1 and a reason instead of passing
    // into the caller.
    try {
        result = create(host, engine);
    } catch (...) {
        *engine = nullptr;  // whatever it stored before throwing is not an engine to use
        whyNone = file + ": " + kEntryName + " failed with an exception";
        return -1;
    }
    // The stored pointer decides, not the result: an entry that answers 0 but stores nothing still
    // counts as a failure.
    if (!*engine) whyNone = file + ": " + kEntryName + " answered " + std::to_string(result) + " and made no engine";
    return result;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Why the settings file gave no engine path: the file, the line, a near miss.
std::string whySettingsGaveNone(const std::string& file, const platform::SettingPlace& place) {
    const std::string wanted = quoted(std::string(kEngineSettingsValue) + "=/full/path/to/" + kEngineFileName);
    if (!place.fileExists) return "there is no settings file " + file + " (with a line " + wanted + ")";
    if (place.lineWithSpaces)
        return file + " line " + std::to_string(place.lineWithSpaces) + " has spaces around the name or the \"=\" (write " +
               wanted + ")";
    // Asked only after readSetting gave nothing, so a line that does exist is taken to be too long
    // for the buffer. Line number 0 means that none was found.
    if (place.line) return file + " line " + std::to_string(place.line) + " is longer than a path may be";
    return file + " has no line " + wanted;
}

}  // namespace

// The engine pointer must be null on entry, since the checks read the caller's value when nothing
// is stored in it. The library handle can stay set although no engine was made, so the caller
// still has it to release.
int32_t linkEngine(HostInstance* host, EngineInstance** engine, platform::LibraryHandle* library,
                   std::string& whyNone) {
    *library = loadEngineCandidate(kEngineFileName);
    // Once the bare name loads, its outcome is final: the settings are not tried even if the entry
    // makes no engine.
    if (*library) return createEngine(*library, kEngineFileName, host, engine, whyNone);
    const std::string searched = std::string(kEngineFileName) + " is not in the library search path";

    const std::string settings = platform::settingsFile(kEngineSettingsKey);
    const std::optional<std::string> path =
        platform::readSetting(kEngineSettingsKey, kEngineSettingsValue, kSettingBufferSize);
    const platform::SettingPlace place = platform::findSetting(kEngineSettingsKey, kEngineSettingsValue);
    // Cuts the value at its first NUL; without one, find gives npos and the whole text is kept.
    const std::string file = path ? path->substr(0, path->find('\0')) : "";
    if (file.empty()) {
        whyNone = searched + ", and " +
                  (path ? settings + " line " + std::to_string(place.line) + " names no file"
                        : whySettingsGaveNone(settings, place));
        return -1;
    }
    // The engine's folder becomes the process's current directory (engines may
    // rely on it), but only when an engine comes of it.
    const platform::SavedCurrentDirectory previousDirectory;
    platform::changeCurrentDirectory(platform::directoryOf(file));
    *library = loadEngineCandidate(file);
    // Fetched straight after the load, before any later loader call could replace the message.
    const std::string loadError = *library ? "" : platform::lastLoadError();
    const int32_t result = *library ? createEngine(*library, file, host, engine, whyNone) : -1;
    if (!*library) {
        const bool spaced = file.front() == ' ' || file.back() == ' ';
        whyNone = searched + ", and " + settings + " line " + std::to_string(place.line) + " names " + quoted(file) +
                  (spaced ? " (with spaces around the path)" : "") + ", which cannot be loaded: " + loadError;
    }
    // Tests the engine rather than the result, so an entry that stores an engine keeps its folder
    // whatever number it answers.
    if (!*engine) previousDirectory.restore();
    return result;
}

}  // namespace lumbra
