/*
 * Gets an engine library loaded, calls its entry point and supplies the table through which the
 * engine calls back. linkEngine tries the bare file name first and reads the settings store only
 * when that loads nothing; both attempts pass through loadEngineCandidate, which may swap in the
 * twin. Callbacks arrive in notify and midiOut, which turn the host pointer back into a
 * BridgeHostInstance and forward to its owner.
 */
#include "engine_link.h"

#include "platform/application_window.h"
#include "platform/settings_store.h"
#include "test_plug.h"

namespace lumbra {

namespace {

constexpr int32_t kHostCode = 15;
constexpr int32_t kProgramNamesChanged = 0;
constexpr size_t kSettingBufferSize = 261;  // the registry value is read into this many bytes

int32_t notify(HostInstance* host, int32_t code, int32_t, int32_t) {
    auto* bridge = reinterpret_cast<BridgeHostInstance*>(host);
    if (code == kProgramNamesChanged && bridge->owner) bridge->owner->programNamesChanged();
    return 0;
}

int32_t midiOut(HostInstance* host, uint32_t data, int32_t deltaFrames) {
    auto* bridge = reinterpret_cast<BridgeHostInstance*>(host);
    if (bridge->owner) bridge->owner->engineMidiOut(data, deltaFrames);
    return 0;
}

constexpr HostOps kHostOps = {notify, midiOut};

}  // namespace

BridgeHostInstance::BridgeHostInstance(TTestPlug* plug, const std::string& hostProduct)
    : instance{}, title("communication plugin"), owner(plug) {
    if (!hostProduct.empty()) title += " in " + hostProduct;
    instance.ops = &kHostOps;
    instance.reserved = 0;
    instance.HostCode = kHostCode;
    instance.AppWindow = platform::discoverApplicationWindow();
    // Taken only once the title is complete: a later append could move the text and leave the
    // engine with a dangling pointer.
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
        // A bare twin name gets "./" so that the dynamic loader takes it as a path instead of
        // searching its library directories.
        if (platform::fileExists(copy)) chosen = copy.find('/') == std::string::npos ? "./" + copy : copy;
    }
    return platform::loadLibrary(chosen);
}

namespace {

int32_t createEngine(platform::LibraryHandle library, HostInstance* host, EngineInstance** engine) {
    auto create = reinterpret_cast<CreatePlumoInstanceFunction>(platform::librarySymbol(library, "CreatePlumoInstance"));
    if (!create) return -1;
    try {
        return create(host, engine);
    } catch (...) {
        *engine = nullptr;  // whatever it stored before throwing is not an engine to use
        return -1;
    }
}

}  // namespace

int32_t linkEngine(HostInstance* host, EngineInstance** engine, platform::LibraryHandle* library) {
    *library = loadEngineCandidate(kEngineFileName);
    // A library that loads settles the choice: even if its entry is missing or throws, the
    // settings store is not consulted.
    if (*library) return createEngine(*library, host, engine);

    const std::optional<std::string> path =
        platform::readSetting(kEngineSettingsKey, kEngineSettingsValue, kSettingBufferSize);
    if (!path) return -1;
    // Cuts the value at its first zero byte; without one, find answers npos and the whole text is
    // kept.
    const std::string file = path->substr(0, path->find('\0'));
    if (file.empty()) return -1;
    // The engine's folder becomes the process's current directory (engines may
    // rely on it), but only when an engine comes of it.
    const platform::SavedCurrentDirectory previousDirectory;
    platform::changeCurrentDirectory(platform::directoryOf(file));
    *library = loadEngineCandidate(file);
    const int32_t result = *library ? createEngine(*library, host, engine) : -1;
    // The pointer decides, not the result. It must be null on entry, because a failed load or a
    // missing entry leaves it untouched.
    if (!*engine) previousDirectory.restore();
    return result;
}

}  // namespace lumbra
