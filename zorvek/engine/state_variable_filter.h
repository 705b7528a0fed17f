// The two-integrator state-variable filter of the strings' "Harmonic"
// filter, the amplifier's band sections, the resonator, the talkbox's
// formants and the leslie's rotors: one step gives its lowpass, bandpass and
// highpass outputs. `frequency` is 2 sin(π f / rate); `damping` scales the
// band output fed back; the resonator also scales the band state after the
// step (by the level of the loudest string).
#pragma once

namespace zorvek {

struct StateVariableFilter {
    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;

    [[gnu::always_inline]] void step(float input, float frequency, float damping, float bandScale = 1.0f) {
        low += frequency * band;
        high = input - low - damping * band;
        band = (band + frequency * high) * bandScale;
    }
};

}  // namespace zorvek
