// Base class of a plug-in editor. Every entry runs on the host's
// user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "aeffect.h"

namespace vst {

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* owner) : effect(owner) {}
    virtual ~AEffEditor() = default;

    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* parentWindow) {
        systemWindow = parentWindow;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() const { return systemWindow != nullptr; }
    virtual void idle() {
        if (updateFlag.exchange(false, std::memory_order_relaxed)) {
            update();
        }
    }
    virtual void update() {}
    virtual void postUpdate() { updateFlag.store(true, std::memory_order_relaxed); }
    // The answer goes to the host: −1 when the key was not used.
    virtual int32_t onKeyDown(VstKeyCode&) { return -1; }
    virtual int32_t onKeyUp(VstKeyCode&) { return -1; }
    virtual bool setKnobMode(int32_t) { return false; }
    virtual bool onWheel(float) { return false; }

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
    // Raised from any thread (a parameter changed on the audio thread), taken at idle.
    std::atomic<bool> updateFlag{false};
};

}  // namespace vst
