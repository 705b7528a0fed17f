// Milliseconds since an arbitrary start, and sleeping, for code that paces
// itself (the editors' mouse loops). Either thread. Tests hand their own clock
// to the code they drive, so pacing is checked without waiting.
#pragma once

#include <cstdint>

namespace platform {

class TickClock {
public:
    virtual ~TickClock() = default;
    // Wraps around after about 49 days, like any 32-bit tick count.
    virtual std::uint32_t now() = 0;
    virtual void sleep(std::uint32_t milliseconds) = 0;
};

// The steady clock of the system and a real sleep.
TickClock& systemClock();

}  // namespace platform
