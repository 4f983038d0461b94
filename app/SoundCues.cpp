/*
 * Maps each event of one pass to a cue, then drops listener sounds already in the list; no state
 * is kept from pass to pass.
 */
#include "app/SoundCues.h"

#include <algorithm>

namespace vorn {

namespace {

using Kind = GameEvent::Kind;
using facts::Sound;

SoundCue cueOf(const GameEvent& event) {
  switch (event.kind) {
    case Kind::GameStarted: return {Sound::GameStart};
    case Kind::Shot: return {Sound::Shot};
    case Kind::DryFire: return {Sound::DryClick};
    case Kind::ColourSelected: return {Sound::ColourClick};
    case Kind::PaintScored: return {Sound::SplatScored, true, event.position};
    case Kind::PaintTaken: return {Sound::Splat, true, event.position};
    case Kind::PaintRefused: return {Sound::SplatWasted, true, event.position};
    case Kind::OthersPaint: return {Sound::Splat, true, event.position};
    case Kind::PickedUp: return {Sound::PickUp};
    case Kind::CountdownTick: return {Sound::Tick};
    case Kind::Won: return {Sound::Won};
    case Kind::Lost: return {Sound::Lost};
  }
  // Reached only by a kind without a case above, so that the function still returns a cue.
  return {Sound::Tick};
}

}  // namespace

std::vector<SoundCue> soundCues(const GameEvents& events) {
  std::vector<SoundCue> cues;
  for (const GameEvent& event : events) {
    const SoundCue cue = cueOf(event);
    // Placed cues skip the search, as each has its own position: two Shots and two PaintTaken
    // events give one Shot and two Splats.
    const bool heardAlready = !cue.inWorld && std::any_of(cues.begin(), cues.end(), [&](const SoundCue& earlier) {
      return !earlier.inWorld && earlier.sound == cue.sound;
    });
    if (!heardAlready) cues.push_back(cue);
  }
  return cues;
}

std::string switchSound(bool& muted) {
  // Flipped first, so the text names the new state: false becomes true, "Sound muted!".
  muted = !muted;
  return muted ? "Sound muted!" : "Sound on!";
}

}  // namespace vorn
