#include "amp_cabinet.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "angles.h"
#include "finite_state.h"
#include "rate_scaling.h"

namespace zorvek {

namespace {
// A sample's chain of operations is shortened where it scales by a power of
// two: halving twice is one step, and a halving moves onto a constant of the
// call. Scaling by a power of two is exact, so the numbers stay the same.
constexpr float kQuarter = 0.25f;
}  // namespace

inline float Preamp::shapeChain(const Settings& a) {
    float y = shape(a.sine, stageLow[0] * a.k);
    stageLow[1] = a.c * y + a.keep * stageLow[1];
    y = shape(a.sine, stageLow[1] * a.k);
    stageLow[2] = a.c * y + a.keep * stageLow[2];
    return shape(a.sine, stageLow[2] * a.k);
}

template <AmpType kType>
inline float Preamp::tick(float x, float fbIn, const Settings& a) {
    if constexpr (kType == kAmpBandpass) {
        // three resonant sections of damping 1 in series, each shaped
        float input = x + fbIn + 0.001f;
        float out = 0.0f;
        for (auto& section : band) {
            section.step(input, a.band.frequency, a.band.damping);
            out = shape(a.sine, section.band * a.k);
            input = out + 0.001f;
        }
        return toneStack(out + kAntiDenormal) * a.compHalf * 0.7f;
    } else {
        a.dcTrack.tick(dcIn, x);
        const float u = x - dcIn;
        if constexpr (kType == kAmpDry) {
            return toneStack(u + kAntiDenormal) * a.comp * a.drive * 3.0f;
        } else if constexpr (kType == kAmpValvue) {
            // three shaped lowpass stages, then the tone stack
            stageLow[0] = a.c * (u + fbIn) + a.keep * stageLow[0];
            const float y = shapeChain(a);
            return toneStack(y + kAntiDenormal) * a.compQuarter;
        } else {
            // the tone stack first, then the three shaped stages
            const float e = toneStack(u + fbIn + kAntiDenormal) * a.comp;
            stageLow[0] = a.c * e + a.keep * stageLow[0];
            return shapeChain(a) * kQuarter;
        }
    }
}

AmpCabinet::AmpCabinet(const EngineControls& engineControls, const RateScales& rateScales)
    : controls(engineControls), scales(rateScales) {}

bool AmpCabinet::finite() const {
    // every part checked, without a branch for each part (see allFinite())
    bool finite = cabFilter.finite() & allFinite({preamp.dcIn, dcOut, resonator.low, resonator.band, resonator.high}) &
                  allFinite(preamp.stageLow, 3);
    for (const Biquad& b : preamp.tone) finite &= b.finite();
    for (const Biquad& b : shelves) finite &= b.finite();
    for (const StateVariableFilter& f : preamp.band) finite &= allFinite({f.low, f.band, f.high});
    return finite;
}

void AmpCabinet::clearState() {
    for (Biquad& b : preamp.tone) b.clearState();
    for (Biquad& b : shelves) b.clearState();
    for (StateVariableFilter& f : preamp.band) f = StateVariableFilter{};
    cabFilter.reset();
    preamp.dcIn = dcOut = 0.0f;
    resonator = StateVariableFilter{};
    for (float& v : preamp.stageLow) v = 0.0f;
    std::fill(std::begin(cabLine), std::end(cabLine), 0.0f);
}

void AmpCabinet::designFilters() {
    const double sampleRate = static_cast<double>(controls.sampleRate);
    // The designs depend only on the three EQ values and the rate: a small
    // host block would otherwise pay for five designs every few samples.
    const float eq[3] = {controls.param(kEqLow), controls.param(kEqMid), controls.param(kEqHigh)};
    if (designedRate == sampleRate && eq[0] == designedEq[0] && eq[1] == designedEq[1] && eq[2] == designedEq[2]) return;
    designedRate = sampleRate;
    std::copy(eq, eq + 3, designedEq);
    preamp.tone[0].design(BiquadType::LowShelf, static_cast<double>(eq[0] * 20.0f - 10.0f), 500.0, sampleRate, 0.0);
    preamp.tone[1].design(BiquadType::Peaking, static_cast<double>(eq[1] * 20.0f - 10.0f), 1000.0, sampleRate, 1.5);
    preamp.tone[2].design(BiquadType::HighShelf, static_cast<double>(eq[2] * 20.0f - 10.0f), 2500.0, sampleRate, 0.0);
    shelves[0].design(BiquadType::LowShelf, 10.0, 90.0, sampleRate, 0.0);
    shelves[1].design(BiquadType::HighShelf, 8.0, sampleRate < 24000.0 ? 0.4 * sampleRate : 12000.0, sampleRate, 0.0);
}

// The cabinet's two shelves, DC removal and the output gain.
struct OutputStage {
    Biquad lowShelf, highShelf;
    float dc;
    Smoothing dcTrack;
    float gain;

    [[gnu::always_inline]] float tick(float x) {
        const float y = highShelf.tick(lowShelf.tick(x));
        dcTrack.tick(dc, y);
        return (y - dc) * gain;
    }
};

template <AmpType kType, bool kFeedback, bool kDesignRate>
void AmpCabinet::runAmp(float* __restrict left, float* __restrict right, int frames, const Preamp::Settings& a,
                        float fbScale, const Cabinet& cab, FeedbackRing& feedback) {
    // locals: the stores into the channels and the rings cannot touch them
    Preamp stages = preamp;
    LadderLowpass filter = cabFilter;
    StateVariableFilter res = resonator;
    // the output's DC removal tracks as the input's does
    OutputStage output{shelves[0], shelves[1], dcOut, a.dcTrack, controls.volume * controls.expression * 1.3f};
    int index = cabIndex;
    float* __restrict line = cabLine;
    float* __restrict ring = feedback.samples;
    int writeIndex = feedback.writeIndex;

    const LadderTuning& tuning = scales.ladderTuning;
    const LadderLowpass::Setting& cabSetting = cab.filter;
    // at 44.1 kHz the delay is whole samples
    const bool betweenSamples = !kDesignRate && cab.delayFraction != 0.0f;
    auto cabinetAndResonator = [&](float pre) {
        const float l = filter.tick<kDesignRate>(pre, cabSetting, tuning);
        line[index & kCabLineMask] = l;
        const float delayed = line[(index - cab.delayWhole) & kCabLineMask];
        float s = l + delayed;
        if (betweenSamples) s += cab.delayFraction * (line[(index - cab.delayWhole - 1) & kCabLineMask] - delayed);
        index = (index + 1) & kCabLineMask;
        // A cabinet is all dry or all wet: the mix of the other is skipped
        // (its product by 0 is a zero), a branch that the sample's chain does
        // not wait on.
        float mixed;
        if (cab.wet)
            mixed = s;
        else if (cab.dry)
            mixed = pre;
        else
            mixed = pre * cab.dryMix + cab.mix * s;
        const float cabOut = cab.level * mixed;
        res.step(0.7f * cabOut, cab.resonator.frequency, cab.resonator.damping, cab.loudest);
        ring[writeIndex] = 8.0f * res.band;
        writeIndex = (writeIndex + 1) & kFeedbackRingMask;
        return cabOut;
    };
    // The output stage runs in the same loop as the stages before it: its
    // recursion then overlaps theirs instead of following it.
    auto out = [&](int n, float cabOut) { left[n] = right[n] = output.tick(cabOut); };

    if constexpr (kFeedback) {
        // the resonator feeds the amplifier's input: one sample at a time through all of it
        for (int n = 0; n < frames; ++n) out(n, cabinetAndResonator(stages.tick<kType>(left[n], fbScale * res.band, a)));
    } else {
        // nothing flows back: the preamp runs over the whole span, then the rest
        for (int n = 0; n < frames; ++n) left[n] = stages.tick<kType>(left[n], 0.0f, a);
        for (int n = 0; n < frames; ++n) out(n, cabinetAndResonator(left[n]));
    }

    preamp = stages;
    cabFilter = filter;
    resonator = res;
    cabIndex = index;
    feedback.writeIndex = writeIndex;
    shelves[0] = output.lowShelf;
    shelves[1] = output.highShelf;
    dcOut = output.dc;
}

template <AmpType kType, bool kFeedback>
void AmpCabinet::runAmpAtRate(float* left, float* right, int frames, const Preamp::Settings& settings,
                              float fbScale, const Cabinet& cab, FeedbackRing& feedback) {
    if (scales.ladderTuning.atDesignRate())
        runAmp<kType, kFeedback, true>(left, right, frames, settings, fbScale, cab, feedback);
    else
        runAmp<kType, kFeedback, false>(left, right, frames, settings, fbScale, cab, feedback);
}

AmpCabinet::CallValues AmpCabinet::callValues(const float (&inputs)[kCallInputs]) {
    // named one by one: the lambdas below capture some of them, which C++17 allows of variables only
    const float eqLow = inputs[0], eqMid = inputs[1], eqHigh = inputs[2], driveParam = inputs[3];
    const float presence = inputs[4], feedbackParam = inputs[5], cabParam = inputs[6], designInvRate = inputs[7];
    const float rateScale = inputs[8], loudestLevel = inputs[9];
    const float eqSum = eqLow + eqMid + eqHigh;
    const float drive = driveParam * 0.5f + 0.25f;
    const float c = lowpassAtRate(presence * presence * presence * 0.9f + 0.05f, rateScale);
    Preamp::Settings settings;
    settings.comp = (3.5f - eqSum) * 0.5f;
    settings.compHalf = settings.comp * 0.5f;
    settings.compQuarter = settings.comp * kQuarter;
    settings.drive = drive;
    settings.k = drive * drive * 32.0f + 1.0f;
    settings.c = c;
    settings.keep = 1.0f - c;
    const float bandCoefficient = bandFrequency.get({presence, designInvRate}, [&] {
        return svfCoefficient((presence * presence * 2000.0f + 300.0f) * designInvRate * kDesignPi, kSvfLimitDamping1);
    });
    settings.band = scales.svfDamping1.at(bandCoefficient);
    settings.dcTrack = smoothingAtRate(0.995f, 0.005f, rateScale);
    settings.sine = sineTable();
    const float fbScale = 0.1f * feedbackParam * feedbackParam;

    const CabinetModel& model = kCabinets[choiceIndex(cabParam, kParameters[kCabType].choiceCount)];
    Cabinet cab;
    const float delay = model.delaySamples / rateScale;
    cab.delayWhole = static_cast<int>(delay);
    cab.delayFraction = delay - static_cast<float>(cab.delayWhole);
    cab.frequency = model.frequency;
    cab.resonance = model.resonance;
    cab.dryMix = 1.0f - model.mix;
    cab.mix = model.mix;
    cab.wet = cab.dryMix == 0.0f && cab.mix == 1.0f;
    cab.dry = cab.dryMix == 1.0f && cab.mix == 0.0f;
    cab.level = model.level;
    const float resonatorCoefficient = resonatorFrequency.get(
        {designInvRate}, [&] { return svfCoefficient(12566.36f * designInvRate, kSvfLimitDamping07); });
    cab.resonator = scales.svfDamping07.at(resonatorCoefficient);
    // scales the resonator's state every sample: a damping per 44.1 kHz sample
    cab.loudest = poleAtRate(loudestLevel, rateScale);
    // the filter's output at a quarter, folded into its output gain (exact, as above)
    cab.filter = cabFilter.setting(cab.frequency, cab.resonance, scales.ladderTuning);
    cab.filter.outputGain *= kQuarter;
    return {settings, cab, fbScale};
}

void AmpCabinet::process(float* left, float* right, int offset, int frames, FeedbackRing& feedback,
                         float loudestLevel) {
    const float inputs[kCallInputs] = {
        controls.param(kEqLow),    controls.param(kEqMid),   controls.param(kEqHigh),
        controls.param(kDrive),    controls.param(kPresence), controls.param(kFeedback),
        controls.param(kCabType),  scales.designInvRate,      scales.rateScale,
        loudestLevel,
    };
    const CallValues& values = called.get(inputs, [&] { return callValues(inputs); });
    const Preamp::Settings& settings = values.settings;
    const Cabinet& cab = values.cab;
    const float fbScale = values.fbScale;

    // Without "Feedback" the resonator's signal reaches the input multiplied
    // by zero; the stages then run one after another.
    float* x = left + offset;
    float* y = right + offset;
    const bool fed = fbScale != 0.0f;
    switch (controls.ampType()) {
        case kAmpDry: runAmpAtRate<kAmpDry, false>(x, y, frames, settings, fbScale, cab, feedback); break;
        case kAmpValvue:
            fed ? runAmpAtRate<kAmpValvue, true>(x, y, frames, settings, fbScale, cab, feedback)
                : runAmpAtRate<kAmpValvue, false>(x, y, frames, settings, fbScale, cab, feedback);
            break;
        case kAmpEq:
            fed ? runAmpAtRate<kAmpEq, true>(x, y, frames, settings, fbScale, cab, feedback)
                : runAmpAtRate<kAmpEq, false>(x, y, frames, settings, fbScale, cab, feedback);
            break;
        case kAmpBandpass:
            fed ? runAmpAtRate<kAmpBandpass, true>(x, y, frames, settings, fbScale, cab, feedback)
                : runAmpAtRate<kAmpBandpass, false>(x, y, frames, settings, fbScale, cab, feedback);
            break;
    }
}

}  // namespace zorvek
