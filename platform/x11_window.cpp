#include "platform/x11_window.h"

namespace platform {

namespace {
class X11WindowSystem : public WindowSystem {
public:
    std::unique_ptr<Window> createWindow(const WindowOptions&, WindowListener*) override { return nullptr; }
};
}  // namespace

WindowSystem& x11WindowSystem() {
    static X11WindowSystem system;
    return system;
}

}  // namespace platform
