#pragma once
// The game's sounds, synthesised: envelopes over noise and tones, the same samples on
// every run. Short and never loud: every sound peaks well below full scale, and the
// player's limiter keeps many at once from clipping.
#include <string>
#include <vector>

#include "base/Facts.h"

namespace vorn::assets {

inline constexpr int kSoundSampleRate = 22050;

// Notes that mark the result jingles, in Hz: each opens its jingle, held for
// kJingleOpeningSeconds, and no other sound dwells on them. The tests that listen to
// the game tell the jingles apart by them.
inline constexpr double kWonOpeningHz = 1046.5;  // C6, struck twice
inline constexpr double kLostOpeningHz = 392.0;  // G4
inline constexpr double kJingleOpeningSeconds = 0.3;

// Mono samples in -1..1 at kSoundSampleRate.
std::vector<float> synthesiseSound(facts::Sound sound);

// Writes mono samples as 16-bit FLAC through libsndfile; false (with a partial file
// removed) when the library refuses.
bool saveSound(const std::vector<float>& samples, const std::string& path);

}  // namespace vorn::assets
