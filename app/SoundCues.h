#pragma once
// What a player hears of a pass of the frame loop: the sound of each event, and
// whether it is placed in the world (paint landing, heard from its side and fading
// with distance) or heard at the listener (the rifle, the clicks, the chime, the
// ticks, the jingles); and the M key's switch. Does: decide. Does not: play
// (app/GameSound does).
#include <string>
#include <vector>

#include "app/GameEvents.h"
#include "base/Facts.h"

namespace vorn {

struct SoundCue {
  facts::Sound sound;
  bool inWorld = false;      // placed at `position`; otherwise heard at the listener
  glm::vec3 position{0.0f};  // world units, where inWorld
};

// The cues of a pass's events, in their order. A sound heard at the listener comes
// at most once a pass: the same click twice at one instant is only one louder click.
std::vector<SoundCue> soundCues(const GameEvents& events);

// The M key: flips `muted` and returns the console's confirmation.
std::string switchSound(bool& muted);

}  // namespace vorn
