// The floating-point environment around audio processing.
#pragma once

#include <cfenv>

namespace platform {

// For the guitar's block: round toward zero, flush denormals to zero where
// the processor can; restores the caller's environment when it ends, its
// exception flags included. Audio thread, for the length of one block.
class TruncatingBlockScope {
public:
    TruncatingBlockScope();
    ~TruncatingBlockScope();
    TruncatingBlockScope(const TruncatingBlockScope&) = delete;
    TruncatingBlockScope& operator=(const TruncatingBlockScope&) = delete;

private:
#if !defined(__x86_64__)
    // the whole environment: elsewhere (on 32-bit x86 the x87 unit too) more
    // than one control register may round the engine's arithmetic
    std::fenv_t saved;
#endif
    unsigned savedControl = 0;  // MXCSR, on x86
};

// The state an outside engine is called in: pending exceptions cleared,
// round to nearest, every exception masked (and on x86 the x87 control word
// 0x037F: 64-bit precision). The flush-to-zero and denormals-are-zero modes
// belong to the host's thread: they are taken when the object is made, on
// entry to the host's request, and every apply() puts them back as they were,
// whatever an engine call in between did to them. The thread of the request.
class FloatingPointReset {
public:
    FloatingPointReset();
    void apply() const;

private:
    unsigned hostDenormalModes = 0;
};

}  // namespace platform
