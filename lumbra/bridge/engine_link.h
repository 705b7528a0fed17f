// Finding, loading and releasing the engine library, and the host instance
// through which the engine calls back. User-interface thread (construction
// and destruction of the plug-in), with the bridge lock held.
#pragma once

#include <cstdint>
#include <string>

#include "engine_interface.h"
#include "platform/dynamic_library.h"

namespace lumbra {

// What the engine's calls back reach of the bridge. Any thread: the engine
// calls whenever it likes.
class EngineCallbacks {
public:
    // The engine's Notify with code 0: its program names changed.
    virtual void programNamesChanged() = 0;
    // The engine's MidiOut: one event at a sample offset of the current block.
    virtual void engineMidiOut(uint32_t data, int32_t deltaFrames) = 0;

protected:
    ~EngineCallbacks() = default;
};

constexpr const char* kEngineFileName = "PTEngine.so";
constexpr const char* kEngineSettingsKey = "Software\\Orbalux\\Shared\\Paths";
constexpr const char* kEngineSettingsValue = "PT Studio engine";

// The engine's view of the bridge. The C layout comes first, so the engine's
// HostInstance pointer is a pointer to this object.
struct BridgeHostInstance {
    HostInstance instance;
    std::string title;
    EngineCallbacks* owner;

    BridgeHostInstance(EngineCallbacks* plug, const std::string& hostProduct);
    BridgeHostInstance(const BridgeHostInstance&) = delete;
    BridgeHostInstance& operator=(const BridgeHostInstance&) = delete;
};

// Loads a candidate file: when a library of that name is already loaded and
// its "_Copy" twin exists beside the loaded file, the twin is loaded instead.
platform::LibraryHandle loadEngineCandidate(const std::string& name);

// Links an engine: the library by its file name, else from the settings
// store (whose folder becomes the current directory when an engine comes of
// it); then its entry point. Answers the entry's result, or −1 when there is
// no library, no entry, or the entry throws (the engine pointer is then null).
// Without an engine, `whyNone` says what was looked for where and what failed.
int32_t linkEngine(HostInstance* host, EngineInstance** engine, platform::LibraryHandle* library,
                   std::string& whyNone);

}  // namespace lumbra
