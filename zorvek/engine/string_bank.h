// The six string voices: choosing, starting and releasing strings, the
// once-per-slice envelope ramps and the audio render of all strings.
// Every entry runs on the audio thread (or while no block is processed).
#pragma once

#include "engine_controls.h"
#include "engine_shared.h"
#include "engine_tables.h"
#include "noise_generator.h"
#include "string_voice.h"

namespace zorvek {

constexpr int kStringCount = 6;

class StringBank {
public:
    StringBank(const EngineControls& controls, EngineShared& shared);

    void clearVoices();
    void clearDelayLines();

    StringVoice& allocate(int note);
    void start(int note, float velocity, int detune, int startDelay);
    void release(int note, bool honourSustain);
    // When "Aid" has changed since the last check, releases every sounding
    // string and forgets the strum and the held keys, so that the notes that
    // follow start in the new mode. Runs before every note entry and at every
    // render; the first check after creation only takes in the mode.
    void followPlayMode();
    // Releases, for each string in order, the first sounding string on its note.
    void releaseAllSounding();
    void updateEnvelopes();
    // Adds the strings into outputs[0][offset..offset+frames) and copies the span to outputs[1].
    void render(float* const* outputs, int offset, int frames);

    const StringVoice& voice(int index) const { return strings[index]; }
    StringVoice& voice(int index) { return strings[index]; }
    int lastMode() const { return lastSeenMode; }

private:
    StringVoice* firstSounding(int note);
    void releaseVoice(StringVoice& voice);
    void renderVoice(int index, float* out, int offset, int frames, int readStart);
    // A string whose loop has gone non-finite is cleared, lines and all.
    bool voiceFinite(int index) const;
    void silenceVoice(int index);

    const EngineControls& controls;
    EngineShared& shared;
    CentsTable cents;
    float pickupSpacing[128]{};  // in 44.1 kHz samples
    StringVoice strings[kStringCount];
    int lastSeenMode = -1;
    int32_t previousSustainWord = 1;
    float previousBendRatio = 0.0f;
    float fretNoisePhase = 0.0f;
    ResampledNoise noise;
    float harmLow[kStringCount]{};
    float harmBand[kStringCount]{};
    float harmHigh[kStringCount]{};
};

}  // namespace zorvek
