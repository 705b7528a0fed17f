/*
 * Simulates a desktop whose windows exist only in memory. The system hands out handles and lists
 * the live windows without owning them; a window takes itself off the list as it is destroyed. The
 * post methods queue closures, and nothing reaches the listener until dispatchEvents runs them;
 * input and expose events check at that moment whether the window is still alive. Drawing collects
 * in the back buffer, and present copies the damaged part to the surface that represents the
 * screen.
 */
#include "platform/headless_window.h"

#include <algorithm>

namespace platform {

HeadlessWindowSystem::~HeadlessWindowSystem() {
    // A window may outlive the system; with its pointer cleared, its destructor does not call back
    // into it.
    for (HeadlessWindow* window : live) window->system = nullptr;
}

NativeWindow HeadlessWindowSystem::makeParent(Point origin) {
    // Parents and windows draw on one counter, so they do not share handles.
    const NativeWindow handle = nextHandle++;
    parents.push_back({handle, origin, true});
    return handle;
}

void HeadlessWindowSystem::destroyParent(NativeWindow parent) {
    for (Parent& p : parents)
        if (p.handle == parent) p.alive = false;
    // parentDestroyed only queues an event, so no listener runs and the list does not change
    // during this walk.
    for (HeadlessWindow* window : live)
        if (window->made.parent == parent) window->parentDestroyed();
}

const HeadlessWindowSystem::Parent* HeadlessWindowSystem::findParent(NativeWindow handle) const {
    for (const Parent& p : parents)
        if (p.handle == handle) return &p;
    return nullptr;
}

Rect HeadlessWindowSystem::placeDialog(const WindowOptions& options) {
    Rect around = kScreen;
    for (HeadlessWindow* window : live)
        if (window->handle() == options.owner) {
            const Point origin = window->screenOrigin();
            around = {origin.x, origin.y, origin.x + window->width(), origin.y + window->height()};
        }
    const int w = options.area.width(), h = options.area.height();
    // A 300 × 200 dialog over an owner at (100, 100) measuring 500 × 400 gets left = 100 + (500 -
    // 300) / 2 = 200 and top = 200. One larger than its owner sticks out evenly on both sides.
    const int left = around.left + (around.width() - w) / 2, top = around.top + (around.height() - h) / 2;
    return {left, top, left + w, top + h};
}

std::unique_ptr<Window> HeadlessWindowSystem::createWindow(const WindowOptions& requested, WindowListener* listener) {
    WindowOptions options = requested;
    if (options.dialog && options.parent == 0) options.area = placeDialog(options);
    Point origin{0, 0};
    if (options.parent != 0) {
        const Parent* parent = findParent(options.parent);
        if (!parent || !parent->alive) return nullptr;
        origin = parent->origin;
    }
    if (options.area.width() <= 0 || options.area.height() <= 0) return nullptr;
    auto window = std::make_unique<HeadlessWindow>(*this, options, listener, nextHandle++, origin);
    // The caller owns the window; this plain pointer stays valid because the window's destructor
    // has it removed through forget.
    live.push_back(window.get());
    ++made;
    return window;
}

void HeadlessWindowSystem::forget(HeadlessWindow* window) {
    live.erase(std::remove(live.begin(), live.end(), window), live.end());
}

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& owner, const WindowOptions& options, WindowListener* l,
                               NativeWindow handle, Point origin)
    : system(&owner), made(options), listener(l), ownHandle(handle), parentOrigin(origin),
      backBuffer(options.area.width(), options.area.height()),
      screen(options.area.width(), options.area.height()) {}

HeadlessWindow::~HeadlessWindow() {
    if (system) system->forget(this);
}

void HeadlessWindow::present() {
    const Rect damage = backBuffer.damage();
    backBuffer.clearDamage();
    ++presents;
    // Once the parent is gone the screen keeps its last contents, though the damage is cleared and
    // the call counted all the same.
    if (nativeGone || !alive || damage.isEmpty()) return;
    screen.copyFrom(backBuffer, damage, damage.topLeft());
}

Point HeadlessWindow::screenOrigin() {
    // The parent's origin is the one noted at creation; without a parent it is (0, 0), so the area
    // is already in screen coordinates.
    return {parentOrigin.x + made.area.left, parentOrigin.y + made.area.top};
}

void HeadlessWindow::moveTo(Point position) {
    const int w = made.area.width(), h = made.area.height();
    made.area = {position.x, position.y, position.x + w, position.y + h};
}

bool HeadlessWindow::grabInput() {
    if (!alive || grabsRefused) return false;
    grabbed = true;
    return true;
}

void HeadlessWindow::setCursorImage(const PixelSurface& image, Pixel, Point spot) {
    // An empty picture changes nothing: an earlier custom cursor and its hot spot stay.
    if (image.isEmpty()) return;
    customCursor = true;
    hotSpot = spot;
}

void HeadlessWindow::dispatchEvents(EventScope scope) {
    // A listener may dispatch again from inside a call (a control's mouse
    // loop), so each event leaves the queue before it is delivered.
    std::size_t skipped = 0;
    // With press, expose and key queued, a paint-only run passes over the press, delivers the
    // expose and passes over the key; both stay queued in their order. Events that a listener
    // posts meanwhile can be delivered in the same run.
    while (queue.size() > skipped) {
        auto next = queue.begin() + std::ptrdiff_t(skipped);
        if (scope == EventScope::PaintOnly && !next->keepsWindowDrawn) {
            ++skipped;
            continue;
        }
        // Moved out first, since erasing the entry destroys the function it holds.
        const std::function<void()> deliver = std::move(next->deliver);
        queue.erase(next);
        deliver();
    }
}

void HeadlessWindow::parentDestroyed() {
    if (nativeGone) return;
    // This takes effect at once, stopping present and a second notice, while alive stays true
    // until the queued event runs. Input queued earlier thus still reaches the listener in a full
    // dispatch; a paint-only one delivers this event ahead of it, and the input is then dropped.
    nativeGone = true;
    queue.push_back({true, [this] {
                         alive = false;
                         if (listener) listener->windowDestroyed();
                     }});
}

void HeadlessWindow::postExpose(const Rect& area) {
    queue.push_back({true, [this, area] {
                         if (alive && listener) listener->windowExposed(area);
                     }});
}

namespace {
int bitOf(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return kLeftButton;
        case MouseButton::Middle: return kMiddleButton;
        case MouseButton::Right: return kRightButton;
    }
    return 0;
}
}  // namespace

void HeadlessWindow::deliverWithState(int state, const std::function<void()>& deliver) {
    // The former state is put back afterwards, so an event whose listener dispatches others from
    // inside its call finds its own state again.
    const int before = handledState;
    handledState = state;
    deliver();
    handledState = before;
}

void HeadlessWindow::postButtonPress(MouseButton button, Point position) {
    // Worked out at posting, not at delivery. A press counts its own button as down and a release
    // counts it as up, but pointerButtons itself is left alone, so a motion posted next carries
    // the button only if pointerButtons has it.
    const int state = pointerButtons | bitOf(button);
    queue.push_back({false, [this, button, position, state] {
                         if (alive && listener)
                             deliverWithState(state, [&] { listener->windowButtonPressed(button, position); });
                     }});
}

void HeadlessWindow::postButtonRelease(MouseButton button, Point position) {
    const int state = pointerButtons & ~bitOf(button);
    queue.push_back({false, [this, button, position, state] {
                         if (alive && listener)
                             deliverWithState(state, [&] { listener->windowButtonReleased(button, position); });
                     }});
}

void HeadlessWindow::postPointerMotion(Point position) {
    const int state = pointerButtons;
    queue.push_back({false, [this, position, state] {
                         if (alive && listener)
                             deliverWithState(state, [&] { listener->windowPointerMoved(position); });
                     }});
}

void HeadlessWindow::postScroll(Point position, float distance) {
    queue.push_back({false, [this, position, distance] {
                         if (alive && listener) listener->windowScrolled(position, distance);
                     }});
}

void HeadlessWindow::postDrop(const DropOffer& offer, const DropData& data, Point position, int buttons) {
    // The offer and the data are copied into the event, so the caller's own need not last until
    // delivery.
    queue.push_back({false, [this, offer, data, position, buttons] {
                         if (!alive || !listener || !made.acceptDrops) return;
                         if (!listener->windowDragEntered(offer)) {
                             dropEffect = DropEffect::Refused;
                             listener->windowDragLeft();
                             return;
                         }
                         dropEffect = listener->windowDragOver(position, buttons);
                         listener->windowDropped(data, position);
                     }});
}

void HeadlessWindow::postKey(const KeyStroke& key, bool pressed) {
    queue.push_back({false, [this, key, pressed] {
                         if (!alive || !listener) return;
                         if (pressed)
                             listener->windowKeyPressed(key);
                         else
                             listener->windowKeyReleased(key);
                     }});
}

void HeadlessWindow::postCloseRequest() {
    queue.push_back({false, [this] {
                         // Child windows and popups get no close request.
                         if (alive && listener && made.parent == 0 && !made.popup) listener->windowCloseRequested();
                     }});
}

}  // namespace platform
