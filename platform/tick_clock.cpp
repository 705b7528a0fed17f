/*
 * Backs TickClock with the standard steady clock and a real thread sleep, through one shared
 * object made on first use.
 */
#include "platform/tick_clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
class SystemClock : public TickClock {
public:
    std::uint32_t now() override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        // Narrowing keeps the low 32 bits, so unsigned differences stay right across a wrap.
        return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    void sleep(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};
}  // namespace

TickClock& systemClock() {
    static SystemClock clock;
    return clock;
}

}  // namespace platform
