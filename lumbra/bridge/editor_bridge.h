// What the editor strip sees of the bridge: the time offset its wheel edits,
// the engine's show command, and which thread the strip's controls belong to.
// The bridge plug-in implements it; the editor and its form know nothing else
// of it.
#pragma once

#include <cstdint>

namespace lumbra {

// The time offset in every host but the two that pass the song position as the
// engine expects it: where the plug-in starts, and the wheel's default value.
constexpr int32_t kOrdinaryTimeOffset = -8;

class EditorBridge {
public:
    // Any thread: the time offset in quarter notes added to the song position.
    virtual int32_t timeOffset() const = 0;
    // User-interface thread: the wheel's new value.
    virtual void setTimeOffset(int32_t offset) = 0;
    // User-interface thread: the show button's command to the engine; false
    // without an engine.
    virtual bool showEngine() = 0;
    // Any thread: whether the caller is the host's user-interface thread.
    virtual bool onUserInterfaceThread() const = 0;
    // User-interface thread: the editor's form opened on the calling thread.
    virtual void userInterfaceIsHere() = 0;

protected:
    ~EditorBridge() = default;
};

}  // namespace lumbra
