#include "app/GameSound.h"

#include <glm/geometric.hpp>
#include <iostream>

#include "app/SoundCues.h"
#include "base/Facts.h"

namespace vorn {

namespace {

// Paint landing up to 8 units away sounds at full level; at 60 units, about as far as
// a shot carries, at an eighth of it: quieter, still heard. Beyond the far plane
// (100 units) nothing is seen and nothing fades further.
constexpr SoundPlayer::Fading kFading{8.0f, 1.0f, 100.0f};
// Enough for a burst of splats over a shot and a jingle; past that the oldest gives way.
constexpr std::size_t kSourceCount = 16;

}  // namespace

SoundPlayer openGameSound() {
  SoundPlayer sound = SoundPlayer::open(facts::soundCount, kSourceCount, kFading);
  if (!sound.on()) std::cout << "Sound is off: " << sound.offReason() << std::endl;
  for (const facts::SoundFile& file : facts::soundFiles) {
    const std::string path = facts::gamePath(file.file);
    const SoundClipRead read = readSoundClip(path);
    if (!read.error.empty())
      std::cout << "SOUND file '" << path << "' cannot be played: " << read.error << std::endl;
    else
      sound.setSound(static_cast<std::size_t>(file.sound), read.clip);
  }
  return sound;
}

void hearPass(SoundPlayer& sound, const GameEvents& events, const Camera& camera, bool muted) {
  if (!sound.on()) return;
  // Before the first game frame the camera has no direction yet: the listener waits.
  if (glm::dot(camera.direction, camera.direction) > 0.0f)
    sound.moveListener(camera.position, camera.direction, camera.up);
  sound.setMuted(muted);
  if (muted) return;
  for (const SoundCue& cue : soundCues(events)) {
    const auto id = static_cast<std::size_t>(cue.sound);
    if (cue.inWorld)
      sound.playAt(id, cue.position);
    else
      sound.playAtListener(id);
  }
}

}  // namespace vorn
