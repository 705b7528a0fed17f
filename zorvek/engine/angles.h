// π, once for the instrument, and the shortened forms of it that the sound
// was tuned with. Those are not π: the sine table, the effects' phases and
// the filters' frequencies were voiced with exactly these digits, so they
// keep them. Constants: any thread.
#pragma once

namespace zorvek {

// To full precision: the filter designs and the editor's knob angles.
constexpr double kPi = 3.14159265358979323846;

// The sound design's full turn: phases in turns to radians, and the sine table.
constexpr double kDesignTwoPi = 6.28318;
// Its quarter turn: the cosine read from the sine table.
constexpr float kDesignQuarterTurn = static_cast<float>(kDesignTwoPi / 4.0);
// The sound design's π: the harmonic filter's and the bandpass stage's frequencies.
constexpr float kDesignPi = 3.14159f;

}  // namespace zorvek
