// The headless back-end of the window interface: windows in memory, for tests.
// A test plays the host and the user: it makes parent windows, sets the
// pointer, the buttons and the modifiers, posts events (delivered, as from a
// real display, only when the window dispatches its events) and reads the
// pixels that reached the "screen". User-interface thread (the test's).
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/window.h"

namespace platform {

class HeadlessWindow;

class HeadlessWindowSystem : public WindowSystem {
public:
    HeadlessWindowSystem() = default;
    HeadlessWindowSystem(const HeadlessWindowSystem&) = delete;
    HeadlessWindowSystem& operator=(const HeadlessWindowSystem&) = delete;
    ~HeadlessWindowSystem() override;

    // A host window at `origin` on the screen; its handle is what a host passes to the editor.
    NativeWindow makeParent(Point origin = {100, 100});
    // The host destroys its window: the windows inside it are gone; each learns
    // it (windowDestroyed) at its next dispatch, as with a real display.
    void destroyParent(NativeWindow parent);

    std::unique_ptr<Window> createWindow(const WindowOptions& options, WindowListener* listener) override;

    // The screen that dialogs without a known owner are placed on.
    static constexpr Rect kScreen{0, 0, 1920, 1080};

    // The windows that exist now, in the order they were made.
    const std::vector<HeadlessWindow*>& windows() const { return live; }
    HeadlessWindow* lastWindow() const { return live.empty() ? nullptr : live.back(); }
    int windowsMade() const { return made; }

private:
    friend class HeadlessWindow;
    struct Parent {
        NativeWindow handle;
        Point origin;
        bool alive;
    };
    const Parent* findParent(NativeWindow handle) const;
    // Where a dialog of that size goes: the middle of its owner, or of the screen.
    Rect placeDialog(const WindowOptions& options);
    void forget(HeadlessWindow* window);

    std::vector<Parent> parents;
    std::vector<HeadlessWindow*> live;
    NativeWindow nextHandle = 0x4000;
    int made = 0;
};

class HeadlessWindow : public Window {
public:
    HeadlessWindow(HeadlessWindowSystem& owner, const WindowOptions& options, WindowListener* listener,
                   NativeWindow handle, Point parentOrigin);
    ~HeadlessWindow() override;

    NativeWindow handle() const override { return ownHandle; }
    bool isAlive() const override { return alive; }
    int width() const override { return backBuffer.width(); }
    int height() const override { return backBuffer.height(); }
    PixelSurface& surface() override { return backBuffer; }
    void present() override;
    PointerState pointer() override { return {pointerPosition, pointerButtons}; }
    // Pointer events carry the buttons set when they were posted (the
    // pressed button down, the released one up).
    int eventButtons() override { return handledState >= 0 ? handledState : pointerButtons; }
    Point screenOrigin() override;
    void dispatchEvents(EventScope scope) override;
    void show() override { visible = true; }
    void hide() override { visible = false; }
    void moveTo(Point position) override;
    bool grabInput() override;
    void releaseInput() override { grabbed = false; }
    void setCursor(PointerShape shape) override { cursor = shape; customCursor = false; }
    void setCursorImage(const PixelSurface& image, Pixel key, Point hotSpot) override;
    void warpPointer(Point position) override { pointerPosition = position; }

    // What the test reads.
    const WindowOptions& options() const { return made; }
    // What reached the screen: the pixels presented so far (black before any).
    Pixel shownPixel(int x, int y) const { return screen.pixel(x, y); }
    const PixelSurface& shown() const { return screen; }
    int presentCount() const { return presents; }
    bool isVisible() const { return visible; }
    std::size_t pendingEvents() const { return queue.size(); }
    bool hasInputGrab() const { return grabbed; }
    PointerShape cursorShape() const { return cursor; }
    bool hasCursorImage() const { return customCursor; }
    Point cursorHotSpot() const { return hotSpot; }
    // Refuse the next grabs (another program holds the pointer).
    void refuseGrabs(bool refuse) { grabsRefused = refuse; }

    // What the test sets: pointer position (window coordinates) and the PointerBits.
    void setPointer(Point position) { pointerPosition = position; }
    void setButtons(int buttons) { pointerButtons = buttons; }

    // Events, delivered at the next dispatch.
    void postExpose(const Rect& area);
    void postButtonPress(MouseButton button, Point position);
    void postButtonRelease(MouseButton button, Point position);
    void postPointerMotion(Point position);
    void postScroll(Point position, float distance);
    void postKey(const KeyStroke& key, bool pressed = true);
    void postCloseRequest();
    // A whole drag: enter; when accepted, over and drop, else leave. The effect
    // the window answered to the drag-over is recorded in lastDropEffect.
    void postDrop(const DropOffer& offer, const DropData& data, Point position, int buttons = 0);
    DropEffect lastDropEffect() const { return dropEffect; }

private:
    friend class HeadlessWindowSystem;
    struct Event {
        bool keepsWindowDrawn;  // delivered by a PaintOnly dispatch too
        std::function<void()> deliver;
    };
    void parentDestroyed();
    void deliverWithState(int state, const std::function<void()>& deliver);

    HeadlessWindowSystem* system;
    WindowOptions made;
    WindowListener* listener;
    NativeWindow ownHandle;
    Point parentOrigin;
    PixelSurface backBuffer;
    PixelSurface screen;
    std::deque<Event> queue;
    Point pointerPosition;
    int pointerButtons = 0;
    int handledState = -1;
    int presents = 0;
    bool alive = true;
    bool nativeGone = false;  // destroyed from outside, not yet dispatched
    bool visible = true;
    DropEffect dropEffect = DropEffect::Refused;
    bool grabbed = false;
    bool grabsRefused = false;
    PointerShape cursor = PointerShape::Arrow;
    bool customCursor = false;
    Point hotSpot;
};

}  // namespace platform
