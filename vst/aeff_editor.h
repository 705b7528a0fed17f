// Base class of a plug-in editor. Every entry runs on the host's
// user-interface thread.
#pragma once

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
        if (updateFlag) {
            updateFlag = false;
            update();
        }
    }
    virtual void update() {}
    virtual void postUpdate() { updateFlag = true; }
    // The answer goes to the host: −1 when the key was not used.
    virtual int32_t onKeyDown(VstKeyCode&) { return -1; }
    virtual int32_t onKeyUp(VstKeyCode&) { return -1; }
    virtual bool setKnobMode(int32_t) { return false; }
    virtual bool onWheel(float) { return false; }

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
    bool updateFlag = false;
};

}  // namespace vst
