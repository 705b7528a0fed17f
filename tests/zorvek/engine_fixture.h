// A sound engine at 44.1 kHz driven one 220-sample control slice at a time,
// as the block driver would, with the strings' output in `left`.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "zorvek/engine/guitar_engine.h"

namespace zorvektest {

class EngineFixture : public ::testing::Test {
protected:
    static constexpr int kSliceFrames = 220;

    // A recorded pluck ("6String1") in the given play mode; the first slice
    // takes in the play mode, which releases every string.
    void startEngine(zorvek::PlayMode mode) {
        controls.sampleRate = 44100.0f;
        engine.setSampleRate(44100.0f);
        engine.reset();
        set(zorvek::kPlugType, 1.0f / 6.0f);
        set(zorvek::kAid, static_cast<float>(mode) * 0.2f);
        slice();
    }
    void set(int index, float value) { controls.paramValues[index] = value; }
    void slice() {
        engine.updateStringEnvelopes();
        std::fill(std::begin(left), std::end(left), 0.0f);
        std::fill(std::begin(right), std::end(right), 0.0f);
        float* outs[2] = {left, right};
        engine.renderStrings(outs, 0, kSliceFrames);
    }
    zorvek::StringBank& bank() { return engine.stringBank(); }
    const zorvek::StringVoice& voice(int i) { return engine.stringBank().voice(i); }

    zorvek::EngineControls controls;
    zorvek::GuitarEngine engine{controls};
    float left[kSliceFrames], right[kSliceFrames];
};

}  // namespace zorvektest
