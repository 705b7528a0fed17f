#include "factory_bank.h"

namespace zorvek {

// Values by parameter index: plug, pickup type, pickup pos, formant, slap, fret,
// harmonic, damp, vel V, vel D, -, -, amp, drive, presence, feedback, EQ low,
// mid, high, cab, FX, FX par1, FX par2, -, aid, timing, latch, -.
const ProgramRecord kFactoryBank[kProgramCount] = {
    // the tabled default: noise pluck power chords through a driven valve amp
    {"POWER Metal", {0.0f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.3535f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.5f, 0.3649f, 1.0f, 0.0f}},
    // the tabled chorus variant
    {"POWER Chorused", {0.0f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 0.0f, 0.3032f, 0.1791f, 1.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.3654f, 0.5538f, 1.0f, 1.0f, 0.633f, 0.7474f, 1.0f, 0.6f, 0.2232f, 0.4239f, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f}},
    // dull, heavily damped power chords, dark tone
    {"POWER Dumb", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.1f, 0.55f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.45f, 0.5538f, 0.3f, 0.8609f, 0.4f, 0.2f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.5f, 0.1f, 1.0f, 0.0f}},
    // clean-ish crunch power chords, bright single pickup
    {"POWER Dire Straits", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.25f, 0.7f, 0.2f, 0.8609f, 0.55f, 0.7f, 0.3333f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.5f, 0.2f, 0.0f, 0.0f}},
    // power chords into the fuzz box
    {"POWER Fuzzy Flange", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.4f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 1.0f, 0.4f, 0.6f, 0.05f, 0.0f, 0.5f, 0.15f, 1.0f, 0.0f}},
    // heavy power chords through the master phaser
    {"POWER Heavy Phazor", {0.0f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.8f, 0.5538f, 1.0f, 0.9f, 0.3621f, 0.5947f, 1.0f, 0.7333f, 0.08f, 0.6f, 0.0f, 0.5f, 0.1f, 1.0f, 0.0f}},
    // warm power chords through a slow rotating speaker
    {"POWER Old Leslie", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.3f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.45f, 0.6667f, 0.8f, 0.25f, 0.4f, 0.0f, 0.5f, 0.25f, 1.0f, 0.0f}},
    // power chords with the phaser before the amp
    {"POWER Phaser Amp", {0.0f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.5f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 0.0667f, 0.05f, 0.5f, 0.0f, 0.5f, 0.2f, 1.0f, 0.0f}},
    // tight rhythm power chords, short strum, no latch
    {"POWER Rhythm Guitar", {0.1667f, 0.5f, 0.1222f, 0.5f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.4f, 0.5538f, 0.4f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.5f, 0.05f, 0.0f, 0.0f}},
    // classic rock crunch power chords
    {"POWER Rock", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.55f, 0.6f, 1.0f, 0.7f, 0.6f, 0.6f, 0.3333f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.5f, 0.15f, 1.0f, 0.0f}},
    // rock power chords with tempo-synced multitap echoes
    {"POWER Rock Taps", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.55f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 1.0f, 0.5f, 0.35f, 0.0f, 0.5f, 0.15f, 1.0f, 0.0f}},
    // power chords pulsing with the master tremolo
    {"POWER Tremolo", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.35f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.8667f, 0.6f, 0.7f, 0.0f, 0.5f, 0.2f, 1.0f, 0.0f}},
    // clean automatic chords, soft strum
    {"AUTO Natural", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.05f, 0.5538f, 0.2f, 0.8609f, 0.3621f, 0.55f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.2f, 0.15f, 1.0f, 0.0f}},
    // clean automatic chords with a wide chorus
    {"AUTO Chorus chords", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.1f, 0.5538f, 0.1f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.6f, 0.3f, 0.6f, 0.0f, 0.2f, 0.2f, 1.0f, 0.0f}},
    // funky automatic chords through the envelope wah
    {"AUTO Easy Wah", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.2f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.2f, 0.4f, 0.6f, 0.0f, 0.2f, 0.1f, 1.0f, 0.0f}},
    // automatic chords through a slow flanger
    {"AUTO Flanger Chords", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.15f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 1.0f, 0.6667f, 0.2f, 0.7f, 0.0f, 0.2f, 0.2f, 1.0f, 0.0f}},
    // organ-like automatic chords through the rotating speaker
    {"AUTO Leslie", {0.5f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.2f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.8f, 0.6f, 0.5f, 0.0f, 0.2f, 0.1f, 1.0f, 0.0f}},
    // automatic chords through the master phaser
    {"AUTO Phaser Chords", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.2f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.7333f, 0.04f, 0.3f, 0.0f, 0.2f, 0.2f, 1.0f, 0.0f}},
    // slowly rolled automatic chords
    {"AUTO Rolling", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.1f, 0.5538f, 0.2f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.2f, 0.6f, 1.0f, 0.0f}},
    // very slowly rolled bright chords with a dub echo
    {"AUTO Rolling2", {0.5f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.1f, 0.5538f, 0.1f, 0.8609f, 0.3621f, 0.5947f, 1.0f, 0.9333f, 0.5f, 0.4239f, 0.0f, 0.2f, 0.9f, 1.0f, 0.0f}},
    // automatic chords through the talkbox
    {"AUTO TalkBox", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.3f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.5333f, 0.4f, 0.5f, 0.0f, 0.2f, 0.2f, 1.0f, 0.0f}},
    // electric bass, single notes, round tone
    {"BASS Ebass", {0.8334f, 1.0f, 0.3f, 0.3f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.2f, 0.5538f, 0.0f, 0.8f, 0.3621f, 0.4f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    // brighter electric bass with some grit
    {"BASS Ebass2", {0.8334f, 0.5f, 0.2f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.4f, 0.5538f, 0.0f, 0.75f, 0.3621f, 0.6f, 0.3333f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    // plugged-in bass, noise pluck tuned low, dry amp
    {"BASS Plug", {0.8334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.15f, 0.5538f, 0.0f, 0.8609f, 0.3621f, 0.5947f, 1.0f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    // fretless bass, soft attack, warm
    {"BASS Fretless", {1.0f, 1.0f, 0.35f, 0.6f, 0.4193f, 0.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.15f, 0.5538f, 0.0f, 0.8609f, 0.3621f, 0.35f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    // bass with the sub-octave harmonizer
    {"BASS Harmonizer", {0.8334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.2f, 0.5538f, 0.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.4667f, 0.1f, 0.7f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    // bass harmonizer with octave up and down
    {"BASS Harmonizer2", {1.0f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.25f, 0.5538f, 0.0f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 0.4667f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    // punchy slap-free electric bass, compressed mids
    {"BASS Punch", {0.8334f, 0.5f, 0.1f, 0.2f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.5f, 0.5538f, 0.0f, 0.9f, 0.7f, 0.5947f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    // slap bass, velocity layers
    {"BASS Slap", {0.6667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.5f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.2f, 0.5538f, 0.0f, 0.8f, 0.3621f, 0.7f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    // harder slap bass with more clip
    {"BASS Slap2", {0.6667f, 1.0f, 0.1222f, 0.1033f, 0.6f, 1.0f, 0.3032f, 0.1791f, 0.8f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.3f, 0.5538f, 0.0f, 0.8609f, 0.3621f, 0.75f, 1.0f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    // slap bass through an envelope wah
    {"BASS Slap3", {0.6667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.6f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.25f, 0.5538f, 0.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.2f, 0.3f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    // slapped power-fifth bass
    {"BASS Slap Power", {0.6667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.6f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.3f, 0.5538f, 0.0f, 0.8609f, 0.3621f, 0.5947f, 1.0f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f}},
    // single notes through the talkbox
    {"SINGLE TalkBox", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.45f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 0.5333f, 0.3f, 0.6f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // clean single notes with chorus
    {"SINGLE Chorus", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.1f, 0.5538f, 0.2f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.6f, 0.25f, 0.5f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // funky single notes, bright pickup, short decay
    {"SINGLE Funky", {0.1667f, 1.0f, 0.1222f, 0.8f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.2f, 0.5538f, 0.1f, 0.8609f, 0.3621f, 0.75f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // single notes through a phaser with strong feedback
    {"SINGLE PhaserFB", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.3f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 0.7333f, 0.1f, 0.95f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // muted ticking single notes, heavy damp
    {"SINGLE Ticks", {0.5f, 0.5f, 0.1222f, 0.9f, 0.4193f, 0.2f, 0.3032f, 0.8f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.15f, 0.5538f, 0.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // acoustic-like single notes, no amp, no cabinet
    {"SINGLE Unplugged", {0.5f, 0.0f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.4f, 0.5538f, 0.0f, 0.8609f, 0.3621f, 0.6f, 0.0f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // single notes through the envelope wah
    {"SINGLE WahWah1", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.4f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 0.2f, 0.5f, 0.8f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // single notes through the LFO wah
    {"SINGLE WahWah2", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.4f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 0.2667f, 0.2f, 0.9f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // twangy solo line gliding between keys
    {"SINGLE Wild West Glide", {0.3334f, 1.0f, 0.05f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.2f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.9333f, 0.8f, 0.4239f, 0.0f, 0.8f, 0.6f, 0.0f, 0.0f}},
    // distorted lead, fast picking, bright
    {"DIST Dire_Strait", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.75f, 0.7f, 1.0f, 0.8609f, 0.3621f, 0.7f, 0.3333f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // high-gain metal single notes
    {"DIST Metal", {0.0f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.95f, 0.6f, 1.0f, 0.9f, 0.2f, 0.7f, 1.0f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // screaming distortion with feedback
    {"DIST Reeth", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.9f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // distorted rhythm single notes, tight
    {"DIST Rhythm", {0.1667f, 0.5f, 0.1222f, 0.5f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.8f, 0.5538f, 0.5f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // distorted rock lead
    {"DIST Rock", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.85f, 0.5538f, 1.0f, 0.8609f, 0.6f, 0.5947f, 0.3333f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // singing distorted lead gliding between keys
    {"DIST Sololead Glide", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.9f, 0.5538f, 0.9f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 0.6f, 0.1f, 0.3f, 0.0f, 1.0f, 0.4f, 0.0f, 0.0f}},
    // distorted notes chopped by the tremolo
    {"DIST Tremolo", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.8f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 1.0f, 0.8667f, 0.8f, 0.9f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // distortion through the envelope wah
    {"DIST WahWah", {0.3334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.85f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 0.2f, 0.6f, 0.7f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // synthetic guitar, ring modulated at the note
    {"ELEKTRO Guitar 3000", {0.0f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.5f, 0.5538f, 0.3f, 0.8609f, 0.3621f, 0.5947f, 1.0f, 0.3333f, 0.5f, 0.4239f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // house stabs: automatic chords with the tremolo
    {"ELEKTRO House Music", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.2f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.0f, 0.1333f, 0.4f, 0.8f, 0.0f, 0.2f, 0.0f, 1.0f, 0.0f}},
    // choppy strumming through the multitap
    {"ELEKTRO Jungle", {0.5f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.3f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 1.0f, 0.3f, 0.5f, 0.0f, 0.6f, 0.1f, 1.0f, 0.0f}},
    // pumping synthetic bass with tremolo
    {"ELEKTRO Pumpy Bass", {0.8334f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.4f, 0.5538f, 0.0f, 0.8609f, 0.3621f, 0.5947f, 1.0f, 0.1333f, 0.3f, 0.9f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // soft plucks through a wide flanger
    {"ETHNO Rainwoods", {0.5f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.7f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.05f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.0f, 0.6667f, 0.1f, 0.8f, 0.0f, 0.6f, 0.3f, 1.0f, 0.0f}},
    // buzzy sitar-like strings, double pickup, resonant harmonic
    {"ETHNO Sitar like", {0.5f, 1.0f, 0.02f, 0.1033f, 0.4193f, 0.8f, 0.9f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.3f, 0.5538f, 0.0f, 0.8609f, 0.3621f, 0.5947f, 0.0f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // sitar-like notes through the talkbox
    {"ETHNO Talking India", {0.5f, 1.0f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.8f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.3535f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.5333f, 0.6f, 0.3f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // glassy bright plucks with the harmonizer up
    {"ETHNO Glass Guitar", {0.3334f, 0.5f, 0.1222f, 0.9f, 0.4193f, 1.0f, 1.0f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.05f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.0f, 0.4667f, 0.9f, 0.0f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // bit-crushed fuzz steps
    {"FX Atari 2600 Computer", {0.0f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.6f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.0f, 0.4f, 1.0f, 1.0f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // frequency-shifted noise plucks
    {"FX Mad photons", {0.0f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.5f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 1.0f, 0.0667f, 0.9f, 0.9f, 0.0f, 0.6f, 0.05f, 1.0f, 0.0f}},
    // unstable feedback-driven string model
    {"FX Mad Physical Model", {0.0f, 0.5f, 0.1222f, 0.1033f, 0.9f, 1.0f, 0.3032f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.9f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.0f, 0.1455f, 0.4239f, 0.0f, 0.0f, 0.3649f, 0.0f, 0.0f}},
    // ring-modulated solo glides
    {"FX Spaceinvaders", {0.0f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.6f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 1.0f, 0.3333f, 1.0f, 0.4239f, 0.0f, 1.0f, 0.2f, 1.0f, 0.0f}},
    // rattling strums through the dub delay
    {"FX Rattle", {0.6667f, 0.5f, 0.1222f, 0.1033f, 0.8f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.5f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.3333f, 0.9333f, 0.3f, 0.4239f, 0.0f, 0.6f, 0.05f, 1.0f, 0.0f}},
    // warped glides through the flanger
    {"FX Warp", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3333f, 0.7f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 1.0f, 0.6667f, 0.9f, 1.0f, 0.0f, 0.8f, 0.8f, 1.0f, 0.0f}},
    // off-beat skank chords with the dub delay
    {"FX Sunshine Reggae", {0.1667f, 0.5f, 0.1222f, 0.1033f, 0.4193f, 1.0f, 0.3032f, 0.1791f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6667f, 0.15f, 0.5538f, 1.0f, 0.8609f, 0.3621f, 0.5947f, 0.6667f, 0.9333f, 0.6f, 0.4239f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f}},
};

}  // namespace zorvek
