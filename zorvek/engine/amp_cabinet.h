// The amplifier (four amp types with a three-band tone stack), the cabinet
// (four types) and the 2 kHz resonator that feeds the strings through the
// feedback ring. Mono in channel 0, result on both channels. Audio thread.
#pragma once

#include "biquad.h"
#include "engine_controls.h"
#include "engine_shared.h"
#include "engine_tables.h"
#include "ladder_lowpass.h"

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

class AmpCabinet {
public:
    AmpCabinet(const EngineControls& controls, EngineShared& shared);

    // Redesigns the tone stack and the cabinet shelves; once per render call.
    void designFilters();
    void process(float* left, float* right, int offset, int frames);

    const Biquad& slot(int index) const { return slots[index]; }

    // Whether every recursive state is a finite number (the cabinet line
    // only carries what its filter passed); clearing them, the line too,
    // leaves the designs as they are.
    bool finite() const;
    void clearState();

private:
    static constexpr int kCabLineSize = 512;
    static constexpr int kCabLineMask = kCabLineSize - 1;

    float toneStack(float x) { return slots[2].tick(slots[1].tick(slots[0].tick(x))); }
    float valveStage(float u, float fbIn, float c, float k, float comp);
    float eqValveStage(float u, float fbIn, float c, float k, float comp);
    float bandpassStage(float x, float fbIn, SvfTuning::Setting band, float k, float comp);
    // the three shaped lowpass stages that follow stageLow[0]
    float shapeChain(float c, float k);

    const EngineControls& controls;
    EngineShared& shared;
    Biquad slots[5];
    double designedRate = 0.0;  // the inputs of the current designs
    float designedEq[3]{};
    float dcIn = 0.0f;
    float dcOut = 0.0f;
    float stageLow[3]{};
    float bandLow[3]{};
    float bandBand[3]{};
    float bandHigh[3]{};
    LadderLowpass cabFilter;
    float cabLine[kCabLineSize]{};
    int cabIndex = 0;
    float resLow = 0.0f;
    float resBand = 0.0f;
    float resHigh = 0.0f;
};

// sin(0.785 · v) of v clipped to ±1, from the shared table.
inline float shape(float v) {
    const float clipped = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    return sineTable()[static_cast<int>(clipped * 0.785f * kSineIndexPerRadian) & kSineTableMask];
}

}  // namespace zorvek
