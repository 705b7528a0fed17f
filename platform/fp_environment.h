// The floating-point environment around audio processing.
#pragma once

#include <cfenv>

namespace platform {

// For the guitar's block: round toward zero, flush denormals to zero where
// the processor can; restores the caller's environment when it ends.
class TruncatingBlockScope {
public:
    TruncatingBlockScope();
    ~TruncatingBlockScope();
    TruncatingBlockScope(const TruncatingBlockScope&) = delete;
    TruncatingBlockScope& operator=(const TruncatingBlockScope&) = delete;

private:
    std::fenv_t saved;
    unsigned savedControl = 0;
};

// Clears pending exceptions and sets round to nearest with every exception
// masked (and on x86 the x87 control word 0x037F: 64-bit precision), the
// state an outside engine is called in.
void resetFloatingPoint();

}  // namespace platform
