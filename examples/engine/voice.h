// One note of a channel of the sample engine: an oscillator of the channel's
// program under an envelope. Nothing it does jumps: a new note on a sounding
// voice (the same key struck again, or a voice taken for another key) goes on
// from the voice's phase and level, and the oscillators are band-limited.
// Everything here runs on the audio thread (the engine's MidiIn and Render).
#pragma once

namespace sample_engine {

constexpr int kProgramCount = 8;

class Voice {
public:
    bool sounding() const { return note >= 0; }
    int noteNumber() const { return note; }
    // How loud it is now, to choose the voice to take when all are busy.
    float loudness() const { return level * gain; }

    void start(int noteNumber, float velocity);
    void release() { held = false; }
    // Adds `frames` samples into left and right, scaled by the two gains.
    void render(int program, double sampleRate, float* left, float* right, int frames, float leftGain, float rightGain);

private:
    int note = -1;
    bool held = false;
    bool rising = false;  // attack: level, gain and fades move to their targets
    double phase = 0.0, phase2 = 0.0;  // phase2: the bell's modulator, the pad's second saw, the sub-octave
    double frequency = 0.0;
    float level = 0.0f;       // the attack and release envelope, 0..1
    float gain = 0.0f;        // follows the velocity
    float velocity = 0.0f;
    float fade = 1.0f;        // the program's own dying away (pluck, bell)
    float brightness = 1.0f;  // the bell's modulation depth, dying away faster
};

}  // namespace sample_engine
