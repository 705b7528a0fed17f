#include "amp_cabinet.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "rate_scaling.h"

namespace zorvek {

AmpCabinet::AmpCabinet(const EngineControls& engineControls, EngineShared& engineShared)
    : controls(engineControls), shared(engineShared) {}

void AmpCabinet::designFilters() {
    const double rate = controls.sampleRate;
    // The designs depend only on the three EQ values and the rate: a small
    // host block would otherwise pay for five designs every few samples.
    const float eq[3] = {controls.param(kEqLow), controls.param(kEqMid), controls.param(kEqHigh)};
    if (designedRate == rate && eq[0] == designedEq[0] && eq[1] == designedEq[1] && eq[2] == designedEq[2]) return;
    designedRate = rate;
    std::copy(eq, eq + 3, designedEq);
    slots[0].design(BiquadType::LowShelf, eq[0] * 20.0f - 10.0f, 500.0, rate, 0.0);
    slots[1].design(BiquadType::Peaking, eq[1] * 20.0f - 10.0f, 1000.0, rate, 1.5);
    slots[2].design(BiquadType::HighShelf, eq[2] * 20.0f - 10.0f, 2500.0, rate, 0.0);
    slots[3].design(BiquadType::LowShelf, 10.0, 90.0, rate, 0.0);
    slots[4].design(BiquadType::HighShelf, 8.0, rate < 24000.0 ? 0.4 * rate : 12000.0, rate, 0.0);
}

bool AmpCabinet::finite() const {
    for (const Biquad& b : slots)
        if (!b.finite()) return false;
    return cabFilter.finite() && allFinite({dcIn, dcOut, resLow, resBand, resHigh}) && allFinite(stageLow, 3) &&
           allFinite(bandLow, 3) && allFinite(bandBand, 3) && allFinite(bandHigh, 3);
}

void AmpCabinet::clearState() {
    for (Biquad& b : slots) b.clearState();
    cabFilter.reset();
    dcIn = dcOut = resLow = resBand = resHigh = 0.0f;
    for (int i = 0; i < 3; ++i) stageLow[i] = bandLow[i] = bandBand[i] = bandHigh[i] = 0.0f;
    std::fill(std::begin(cabLine), std::end(cabLine), 0.0f);
}

float AmpCabinet::shapeChain(float c, float k) {
    float y = shape(stageLow[0] * k);
    stageLow[1] = c * y + (1.0f - c) * stageLow[1];
    y = shape(stageLow[1] * k);
    stageLow[2] = c * y + (1.0f - c) * stageLow[2];
    return shape(stageLow[2] * k);
}

float AmpCabinet::valveStage(float u, float fbIn, float c, float k, float comp) {
    stageLow[0] = c * (u + fbIn) + (1.0f - c) * stageLow[0];
    const float y = shapeChain(c, k);
    return toneStack(y + kAntiDenormal) * comp * 0.5f;
}

float AmpCabinet::eqValveStage(float u, float fbIn, float c, float k, float comp) {
    const float e = toneStack(u + fbIn + kAntiDenormal) * comp;
    stageLow[0] = c * e + (1.0f - c) * stageLow[0];
    return shapeChain(c, k) * 0.5f;
}

float AmpCabinet::bandpassStage(float x, float fbIn, SvfTuning::Setting band, float k, float comp) {
    const float g = band.frequency;
    float input = x + fbIn + 0.001f;
    float out = 0.0f;
    for (int i = 0; i < 3; ++i) {
        bandLow[i] += g * bandBand[i];
        bandHigh[i] = input - bandLow[i] - band.damping * bandBand[i];
        bandBand[i] += g * bandHigh[i];
        out = shape(bandBand[i] * k);
        input = out + 0.001f;
    }
    return toneStack(out + kAntiDenormal) * comp * 0.7f;
}

void AmpCabinet::process(float* left, float* right, int offset, int frames) {
    const float eqSum = controls.param(kEqLow) + controls.param(kEqMid) + controls.param(kEqHigh);
    const float comp = (3.5f - eqSum) * 0.5f;
    const float drive = controls.param(kDrive) * 0.5f + 0.25f;
    const float k = drive * drive * 32.0f + 1.0f;
    const float presence = controls.param(kPresence);
    const float c = lowpassAtRate(presence * presence * presence * 0.9f + 0.05f, shared.rateScale);
    const float feedback = controls.param(kFeedback);
    const float fbScale = 0.1f * feedback * feedback;
    const SvfTuning::Setting band = shared.svfDamping1.at(
        svfCoefficient((presence * presence * 2000.0f + 300.0f) * shared.designInvRate * 3.14159f, kSvfLimitDamping1));
    const Smoothing dcTrack = smoothingAtRate(0.995f, 0.005f, shared.rateScale);
    const int ampType = controls.choice(kAmpType, 4);

    const CabinetModel& cab = kCabinets[controls.choice(kCabType, 4)];
    // as long ago as at 44.1 kHz, between two samples when that falls there
    const float delay = cab.delaySamples / shared.rateScale;
    const int delayWhole = static_cast<int>(delay);
    const float delayFraction = delay - static_cast<float>(delayWhole);
    const SvfTuning::Setting resonator =
        shared.svfDamping07.at(svfCoefficient(12566.36f * shared.designInvRate, kSvfLimitDamping07));
    const float kr = resonator.frequency;
    const float resDamping = resonator.damping;
    const float outGain = controls.volume * controls.expression * 1.3f;
    // scales the resonator's state every sample: a damping per 44.1 kHz sample
    const float loudest = poleAtRate(shared.loudestLevel, shared.rateScale);
    float* ring = shared.feedbackRing;
    int writeIndex = shared.fbWriteIndex;

    for (int n = offset; n < offset + frames; ++n) {
        const float x = left[n];
        const float fbIn = fbScale * resBand;
        float pre;
        if (ampType == kAmpBandpass) {
            pre = bandpassStage(x, fbIn, band, k, comp) * 0.5f;
        } else {
            dcTrack.tick(dcIn, x);
            const float u = x - dcIn;
            if (ampType == kAmpDry)
                pre = toneStack(u + kAntiDenormal) * comp * drive * 3.0f;
            else if (ampType == kAmpValvue)
                pre = valveStage(u, fbIn, c, k, comp) * 0.5f;
            else
                pre = eqValveStage(u, fbIn, c, k, comp) * 0.5f;
        }

        const float l = cabFilter.tick(pre, cab.frequency, cab.resonance, shared.ladderTuning) * 0.25f;
        cabLine[cabIndex & kCabLineMask] = l;
        const float delayed = cabLine[(cabIndex - delayWhole) & kCabLineMask];
        const float s = l + delayed + delayFraction * (cabLine[(cabIndex - delayWhole - 1) & kCabLineMask] - delayed);
        cabIndex = (cabIndex + 1) & kCabLineMask;
        const float cabOut = cab.level * (pre * (1.0f - cab.mix) + cab.mix * s);

        resLow += kr * resBand;
        resHigh = 0.7f * cabOut - resLow - resDamping * resBand;
        resBand = (resBand + kr * resHigh) * loudest;
        ring[writeIndex] = 8.0f * resBand;
        writeIndex = (writeIndex + 1) & kFeedbackRingMask;

        const float y = slots[4].tick(slots[3].tick(cabOut));
        dcTrack.tick(dcOut, y);
        const float out = (y - dcOut) * outGain;
        left[n] = out;
        right[n] = out;
    }
    shared.fbWriteIndex = writeIndex;
}

}  // namespace zorvek
