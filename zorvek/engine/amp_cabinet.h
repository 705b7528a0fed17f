// The amplifier (four amp types with a three-band tone stack), the cabinet
// (four types) and the 2 kHz resonator that feeds the strings through the
// feedback ring. Mono in channel 0, result on both channels. Audio thread.
#pragma once

#include "biquad.h"
#include "engine_controls.h"
#include "engine_links.h"
#include "engine_tables.h"
#include "ladder_lowpass.h"
#include "rate_scaling.h"
#include "remembered.h"
#include "state_variable_filter.h"

namespace zorvek {

struct CabinetModel {
    float delaySamples;  // at 44.1 kHz
    float frequency;
    float resonance;
    float mix;
    float level;
};

constexpr CabinetModel kCabinets[4] = {
    {20.0f, 0.2f, 0.0f, 0.0f, 0.7f},   // Dry
    {64.0f, 0.25f, 0.5f, 1.0f, 1.2f},  // British
    {32.0f, 0.17f, 0.6f, 1.0f, 1.4f},  // Combo
    {48.0f, 0.33f, 0.5f, 1.0f, 1.0f},  // StaX
};

// The amplifier's stages before the cabinet: DC blocking, the three shaped
// lowpass stages or the three resonant band sections, and the tone stack.
// A value type, so that a render call runs it in locals.
struct Preamp {
    // The per-call values of the stages.
    struct Settings {
        float comp, compHalf, compQuarter, drive, k, c, keep;
        SvfTuning::Setting band;  // the "Bandpass" sections' tuning
        Smoothing dcTrack;
        const float* sine;  // the shared sine table
    };

    Biquad tone[3];  // "EQ low" shelf, "EQ mid" peak, "EQ high" shelf
    float dcIn = 0.0f;
    float stageLow[3]{};
    StateVariableFilter band[3];  // the "Bandpass" type's sections

    // One sample x of the strings, with fbIn of the resonator added at the input.
    template <AmpType kType>
    [[gnu::always_inline]] inline float tick(float x, float fbIn, const Settings& a);

private:
    float toneStack(float x) { return tone[2].tick(tone[1].tick(tone[0].tick(x))); }
    // the three shaped lowpass stages that follow stageLow[0]
    [[gnu::always_inline]] inline float shapeChain(const Settings& a);
};

class AmpCabinet {
public:
    AmpCabinet(const EngineControls& controls, const RateScales& scales);

    // Redesigns the tone stack and the cabinet shelves; once per render call.
    void designFilters();
    // Channel 0 of [offset, offset + frames) through the amplifier and the
    // cabinet onto both channels; the resonator writes into the feedback ring,
    // damped by the level of the loudest string.
    void process(float* left, float* right, int offset, int frames, FeedbackRing& feedback, float loudestLevel);

    const Biquad& slot(int index) const { return index < 3 ? preamp.tone[index] : shelves[index - 3]; }

    // Whether every recursive state is a finite number (the cabinet line only
    // carries what its filter passed); clearing them, the line too, leaves
    // the designs as they are.
    bool finite() const;
    void clearState();

private:
    static constexpr int kCabLineSize = 512;
    static constexpr int kCabLineMask = kCabLineSize - 1;

    // The chosen cabinet's values for a call.
    struct Cabinet {
        int delayWhole;
        float delayFraction;  // the delay is as long ago as at 44.1 kHz: between two samples when that falls there
        float frequency, resonance, dryMix, mix, level;
        bool wet, dry;  // the mix all wet or all dry
        SvfTuning::Setting resonator;  // the resonator's tuning
        float loudest;                 // and its damping by the level of the loudest string
        LadderLowpass::Setting filter;  // the cabinet filter's, for its frequency and resonance
    };
    // What a call's inputs make of the settings: the parameters it reads,
    // the rate and the level of the loudest string.
    struct CallValues {
        Preamp::Settings settings;
        Cabinet cab;
        float fbScale;
    };
    static constexpr int kCallInputs = 10;
    CallValues callValues(const float (&inputs)[kCallInputs]);
    // The amplifier, the cabinet, the resonator and the output stage over
    // left[0..frames), onto both channels.
    // At 44.1 kHz the cabinet's filter and delay take their simpler forms.
    template <AmpType kType, bool kFeedback, bool kDesignRate>
    void runAmp(float* left, float* right, int frames, const Preamp::Settings& settings, float fbScale,
                const Cabinet& cab, FeedbackRing& feedback);
    template <AmpType kType, bool kFeedback>
    void runAmpAtRate(float* left, float* right, int frames, const Preamp::Settings& settings, float fbScale,
                      const Cabinet& cab, FeedbackRing& feedback);

    const EngineControls& controls;
    const RateScales& scales;
    Preamp preamp;
    Biquad shelves[2];  // the cabinet's low and high shelf
    double designedRate = 0.0;  // the inputs of the current designs
    float designedEq[3]{};
    float dcOut = 0.0f;
    LadderLowpass cabFilter;
    float cabLine[kCabLineSize]{};
    int cabIndex = 0;
    StateVariableFilter resonator;  // the 2 kHz resonator that feeds the strings
    Remembered<2> bandFrequency;
    Remembered<1> resonatorFrequency;
    // a small host block would otherwise compute them every few samples
    Remembered<kCallInputs, CallValues> called;
};

// sin(0.785 · v) of v clipped to ±1, from the shared table.
inline float shape(const float* sine, float v) {
    const float clipped = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    return sine[static_cast<int>(clipped * 0.785f * kSineIndexPerRadian) & kSineTableMask];
}

}  // namespace zorvek
