// The editor base class: answers the host's editor requests, owns the frame
// while the editor is open and paces the idle work that runs while a control
// follows the mouse. User-interface thread, except setParameter, which the
// instrument calls on whichever thread changed the parameter, and the update
// flag (postUpdate, isUpdatePending) that it raises.
#pragma once

#include <cstdint>

#include "platform/tick_clock.h"
#include "vst/aeff_editor.h"
#include "zorvek/editor/geometry.h"

namespace vst {
class AudioEffectX;
}

namespace zorvek {

class EditorFrame;

class WindowedEditor : public vst::AEffEditor {
public:
    // Becomes the instrument's editor (the instrument owns and deletes it) and
    // sets the instrument's has-editor flag.
    explicit WindowedEditor(vst::AudioEffectX* instrument);
    ~WindowedEditor() override;

    // Hands out the editor's rectangle; true.
    bool getRect(vst::ERect** area) override;
    // Remembers the host's window and asks for an update; the derived editor builds the frame.
    bool open(void* window) override;
    void close() override {}
    // The host's idle time: the window's events, a pending update, then the repaint of what changed.
    void idle() override;
    void update() override {}
    // Either thread: the update runs at the next idle.
    void postUpdate() override { updateFlag.store(true, std::memory_order_relaxed); }
    // Offered to the frame's widgets; −1 without a frame.
    int32_t onKeyDown(vst::VstKeyCode& key) override;
    int32_t onKeyUp(vst::VstKeyCode& key) override;
    // Stored in knobMode; true.
    bool setKnobMode(int32_t mode) override;
    // The frame's scroll, at no particular point; false without a frame.
    bool onWheel(float distance) override;
    // Either thread: asks for an update at the next idle.
    virtual void setParameter(int index, float value);
    // Paints the whole frame now (the area is not used); nothing without a frame.
    virtual void repaint(const Rect* area);
    // Called by controls on every pass of their mouse loops: about every 50 ms
    // it repaints what changed, draws what the window asks for and gives the
    // host its idle call; otherwise it sleeps 4 ms.
    virtual void doIdleWork();

    EditorFrame* getFrame() const { return frame; }
    vst::AudioEffectX* getInstrument() const { return instrument; }
    void* getSystemWindow() const { return systemWindow; }
    std::uint32_t getNextIdleTime() const { return nextIdleTime; }
    bool isInIdle() const { return inIdle; }
    bool isUpdatePending() const { return updateFlag.load(std::memory_order_relaxed); }
    // Tests pace the editor with a clock of their own.
    void setClock(platform::TickClock& clock);

    // The last value given to setKnobMode by any editor of the library; no control reads it.
    static int knobMode;

protected:
    // Destroys the frame the derived editor made (its widgets with it); see closesLater.
    void destroyFrame();
    // A host may close the editor from its idle callback while a control
    // follows the mouse further up the stack, in this frame. Then the frame
    // stays until that window event has been handled, and close() runs again
    // from there: true. False when the frame can go now.
    bool closesLater();

    vst::AudioEffectX* instrument;
    vst::ERect rect{};
    EditorFrame* frame = nullptr;
    std::uint32_t nextIdleTime;
    bool inIdle = false;

private:
    platform::TickClock* clock;
    int dispatchDepth = 0;  // above 0 while the window's events are being handled
    bool closeDeferred = false;
};

}  // namespace zorvek
