#include "engine_link.h"

#include "platform/settings_store.h"
#include "test_plug.h"

namespace lumbra {

namespace {

constexpr int32_t kHostCode = 15;
constexpr int32_t kProgramNamesChanged = 0;
constexpr size_t kSettingCapacity = 260;  // the text of the 261-byte value

int32_t notify(HostInstance* host, int32_t code, int32_t, int32_t) {
    auto* bridge = reinterpret_cast<BridgeHostInstance*>(host);
    if (code == kProgramNamesChanged && bridge->owner) bridge->owner->programNamesChanged();
    return 0;
}

int32_t midiOut(HostInstance* host, uint32_t data, int32_t deltaFrames) {
    auto* bridge = reinterpret_cast<BridgeHostInstance*>(host);
    if (bridge->owner) bridge->owner->QueueMidiOut(data, deltaFrames);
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
    instance.AppWindow = 0;  // no desktop connection is made at load time
    instance.Title = title.c_str();
    instance.AudioOutputName = "(VSTi) Plugin audio output";
    instance.MidiOutputName = "(VSTi) Plugin MIDI output";
    instance.Plug = plug;
}

platform::LibraryHandle loadEngineCandidate(const std::string& name) {
    std::string chosen = name;
    if (platform::isLibraryLoaded(name)) {
        const std::string copy = platform::withNameSuffix(name, "_Copy");
        if (platform::fileExists(copy)) chosen = copy.find('/') == std::string::npos ? "./" + copy : copy;
    }
    return platform::loadLibrary(chosen);
}

int32_t linkEngine(HostInstance* host, EngineInstance** engine, platform::LibraryHandle* library) {
    *library = loadEngineCandidate(kEngineFileName);
    if (!*library) {
        if (std::optional<std::string> path = platform::readSetting(kEngineSettingsKey, kEngineSettingsValue)) {
            std::string file = path->substr(0, std::min(path->find('\0'), kSettingCapacity));
            if (!file.empty()) {
                platform::changeCurrentDirectory(platform::directoryOf(file));
                *library = loadEngineCandidate(file);
            }
        }
    }
    if (!*library) return -1;
    auto create = reinterpret_cast<CreatePlumoInstanceFunction>(
        platform::librarySymbol(*library, "CreatePlumoInstance"));
    if (!create) return -1;
    return create(host, engine);
}

}  // namespace lumbra
