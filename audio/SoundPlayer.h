#pragma once
// Plays short sounds through OpenAL: one device with its context, one buffer per
// sound, a small pool of sources. A sound is either heard at the listener (the same
// in both ears, wherever the listener stands) or placed in the world, where it comes
// from its side and fades with distance. The output is limited: many sounds at once
// never clip.
//
// Does: the device, the buffers, the sources, the listener and the master gain. Does
// not: know which sounds a game has or when they play, or read files (SoundClip).
//
// OpenAL keeps one current context per process: only one player with a device may
// live at a time. A player without a device (made by default, or when none opens) is
// off: every call does nothing.
#include <AL/al.h>
#include <AL/alc.h>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundClip.h"

namespace vorn {

// A device opened for playing and its one context, current while it lives.
class SoundDevice {
 public:
  SoundDevice() = default;
  SoundDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  ~SoundDevice();
  SoundDevice(SoundDevice&& other) noexcept;
  SoundDevice& operator=(SoundDevice&& other) noexcept;
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  bool open() const { return context_ != nullptr; }

 private:
  void close();
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
};

// Names of OpenAL objects of one kind (buffers or sources), made and deleted together
// in the current context.
template <void (*Generate)(ALsizei, ALuint*), void (*Delete)(ALsizei, const ALuint*)>
class AlNames {
 public:
  AlNames() = default;
  explicit AlNames(std::size_t count) : names_(count, 0) {
    if (count > 0) Generate(static_cast<ALsizei>(count), names_.data());
  }
  ~AlNames() { release(); }
  AlNames(AlNames&& other) noexcept : names_(std::exchange(other.names_, {})) {}
  AlNames& operator=(AlNames&& other) noexcept {
    if (this != &other) {
      release();
      names_ = std::exchange(other.names_, {});
    }
    return *this;
  }
  AlNames(const AlNames&) = delete;
  AlNames& operator=(const AlNames&) = delete;

  std::size_t size() const { return names_.size(); }
  ALuint operator[](std::size_t i) const { return names_[i]; }

 private:
  void release() {
    if (!names_.empty()) Delete(static_cast<ALsizei>(names_.size()), names_.data());
    names_.clear();
  }
  std::vector<ALuint> names_;
};

using SoundBuffers = AlNames<alGenBuffers, alDeleteBuffers>;
using SoundSources = AlNames<alGenSources, alDeleteSources>;

class SoundPlayer {
 public:
  // How placed sounds fade, in world units: full up to `reference`, then
  // reference / (reference + rolloff * (distance - reference)), and no further beyond
  // `farthest`.
  struct Fading {
    float reference = 1.0f;
    float rolloff = 1.0f;
    float farthest = 100.0f;
  };

  SoundPlayer() = default;  // off
  // Opens the system's default device for `soundCount` sounds with `sourceCount`
  // sources. When no device opens, or the only one is OpenAL Soft's "No Output" (which
  // plays nothing), the player is off and offReason() says why, in the library's words.
  static SoundPlayer open(std::size_t soundCount, std::size_t sourceCount, const Fading& fading);

  SoundPlayer(SoundPlayer&&) noexcept = default;
  // Releases this player's sources, buffers and device, in that order, first.
  SoundPlayer& operator=(SoundPlayer&& other) noexcept;
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;
  ~SoundPlayer() = default;  // members go sources, buffers, device: the order OpenAL needs

  bool on() const { return device_.open(); }
  const std::string& offReason() const { return offReason_; }

  // Sound `id` plays `clip` from now on. Ids outside the count are ignored.
  void setSound(std::size_t id, const SoundClip& clip);
  // The listener: position in world units, the unit direction it faces and its up.
  void moveListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
  // Muted, nothing is heard, the sounds already playing included.
  void setMuted(bool muted);
  // The master volume: 0 silent, 1 the sounds as they were made (the start). Muting
  // silences whatever the volume.
  void setVolume(float volume);
  // Starts sound `id`; a sound never set stays silent. When every source is busy the
  // one started longest ago gives way.
  void playAtListener(std::size_t id);
  void playAt(std::size_t id, const glm::vec3& position);

 private:
  void play(std::size_t id, bool relative, const glm::vec3& position);
  void applyGain();
  std::size_t freeSource();

  SoundDevice device_;
  SoundBuffers buffers_;
  SoundSources sources_;
  std::vector<bool> loaded_;              // by sound id
  std::vector<std::uint64_t> startedAt_;  // by source: the play count when it last started
  std::uint64_t plays_ = 0;
  bool muted_ = false;
  float volume_ = 1.0f;
  std::string offReason_;
};

}  // namespace vorn
