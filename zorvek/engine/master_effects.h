// The seven effects that process the amplifier's output and give the
// instrument its stereo image: chorus, flanger, phaser, leslie, tremolo,
// dub delay and multitap. Each keeps its own state; the phaser shares its
// shifter with the amp phaser and the tremolo its phase with the amp tremolo.
// Audio thread (construction on the user-interface thread).
#pragma once

#include "shared_effects.h"
#include "engine_controls.h"
#include "engine_links.h"
#include "finite_state.h"
#include "platform/zeroed_pages.h"
#include "rate_scaling.h"
#include "remembered.h"
#include "state_variable_filter.h"

namespace zorvek {

class MasterEffects {
public:
    // The multitap's longest delay, in samples.
    static constexpr int kMultitapLength = 262144;

    MasterEffects(const EngineControls& controls, const RateScales& scales, SharedEffects& effects);

    // False when the rings could not be allocated.
    bool ready() const { return rings.data() != nullptr; }
    // The modulated taps' span follows the rate; while no block is processed.
    void setSampleRate(float rate);
    // The chosen effect over [offset, offset + frames) of both channels, in
    // place. The engine stops calling it once its tail has died away.
    void process(int fx, float* left, float* right, int offset, int frames);
    // The longest that the effect may hold a sound before it gives it out,
    // in frames: its longest delay at the current rate and tempo.
    int heldFrames(int fx) const;

    // Whether every recursive state is a finite number; clearing them, the rings too.
    bool finite() const;
    void clearState();
    // One effect's state to silence, its rings as far as it uses them now
    // (the others stay as they are, as they do when another effect is chosen).
    void clearEffect(int fx);

private:
    // The chorus, flanger and leslie read their taps against a span of 512
    // samples at 44.1 kHz, as long in time at every rate, in a ring of the
    // next power of two.
    static constexpr int kModSpanAt44k = 512;
    static constexpr int kModCapacity = 16384;
    static constexpr int kDubSize = 32768;

    struct Chorus {
        float* ring = nullptr;
        int index = 0;
        float phase = 0.0f;
    };
    struct Flanger {
        float* ringLeft = nullptr;
        float* ringRight = nullptr;
        float smoothLeft = 0.0f;
        float smoothRight = 0.0f;
        int index = 0;
        float phase = 0.0f;
    };
    struct Leslie {
        float* ring = nullptr;
        int index = 0;
        float phase = 0.0f;
        StateVariableFilter rotor[2];  // the two rotors' resonant filters
    };
    struct DubDelay {
        float* ring = nullptr;  // kDubSize samples
        int index = 0;
    };
    struct Multitap {
        float* left = nullptr;       // the beat delay with feedback, kMultitapLength samples
        float* right = nullptr;      // the same on the right, fed by the half-beat delay
        float* half = nullptr;       // the half-beat delay, kMultitapLength / 2 + 1 samples
        float* early = nullptr;      // the short early tap, kMultitapLength samples
        int index = 0, halfIndex = 0, earlyIndex = 0;
        float halfSmooth = 0.0f;     // the smoothed half-beat delay
        float leftFeedback = 0.0f;   // the last sample of each side, fed back
        float rightFeedback = 0.0f;
    };

    void chorus(float* left, float* right, int frames);
    void flanger(float* left, float* right, int frames);
    void phaser(float* left, float* right, int frames);
    void leslie(float* left, float* right, int frames);
    void dubDelay(float* left, float* right, int frames);
    void multitap(float* left, float* right, int frames);
    // The beat delay of the multitap, its early tap and the dub delay's tap, in frames.
    int multitapFrames() const;
    int multitapSpread() const;
    int dubDelayFrames() const;

    const EngineControls& controls;
    const RateScales& scales;
    SharedEffects& effects;
    Chorus chorusState;
    Flanger flangerState;
    Leslie leslieState;
    DubDelay dubState;
    Multitap multitapState;
    // the taps' fixed parts at 44.1 kHz, in samples
    static constexpr int kChorusBaseAt44k = 100;
    static constexpr int kFlangerBaseAt44k = 30;
    float tapBase(int baseAt44k) const;
    int modSpan = kModSpanAt44k;
    float designRatio = 1.0f;  // rate / 44100
    int modMask = kModSpanAt44k - 1;
    // every effect's rings: resident only as far as they are used
    platform::ZeroedPages rings;
    // Per-call values that take a power or a division, kept while their
    // inputs (the rate, a parameter, the tempo) stay the same.
    Remembered<1, Smoothing> flangerDamping, multitapSoften;
    Remembered<2, Smoothing> multitapRecursion;
    Remembered<3, int> multitapLength;
};

}  // namespace zorvek
