#include "audio/SoundPlayer.h"

#include <AL/alext.h>
#include <alsa/asoundlib.h>

#include <cstdlib>

namespace vorn {

namespace {

// ALSA's messages, which it writes to standard error, say nothing a player can act on.
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft and ALSA write their own messages to the console while a device opens: on
// a machine without a sound card, nine lines before the game's one. They stay quiet
// unless the player asked OpenAL Soft for its log (ALSOFT_LOGLEVEL), which then gets
// ALSA's messages too. OpenAL Soft reads the variable when it first opens a device.
void quietTheSoundLibraries() {
  if (std::getenv("ALSOFT_LOGLEVEL")) return;
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  snd_lib_error_set_handler(dropAlsaMessage);
}

// Why no device opened, as it is: OpenAL Soft reports any failure to open as "Out of
// Memory", so the answer comes from the machine (its sound cards) and the device asked for.
std::string noDeviceReason() {
  int card = -1;
  if (snd_card_next(&card) == 0 && card < 0) return "this machine has no sound card";
  const ALCchar* device = alcGetString(nullptr, ALC_DEFAULT_ALL_DEVICES_SPECIFIER);
  if (!device || !*device) return "no sound device could be opened";
  return std::string("the sound device \"") + device + "\" could not be opened";
}

// What OpenAL Soft calls the device of its null backend: it mixes, and plays nothing.
constexpr const char* kSilentDeviceName = "No Output";

std::string alcErrorText(ALCdevice* device) {
  const ALCenum error = alcGetError(device);
  const ALCchar* text = alcGetString(device, error);
  return text ? text : "error " + std::to_string(error);
}

std::string deviceName(ALCdevice* device) {
  const ALCenum which = alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT") ? ALC_ALL_DEVICES_SPECIFIER
                                                                                : ALC_DEVICE_SPECIFIER;
  const ALCchar* name = alcGetString(device, which);
  return name ? name : "";
}

}  // namespace

// ---- device -------------------------------------------------------------------------

SoundDevice::~SoundDevice() { close(); }

SoundDevice::SoundDevice(SoundDevice&& other) noexcept
    : device_(std::exchange(other.device_, nullptr)), context_(std::exchange(other.context_, nullptr)) {}

SoundDevice& SoundDevice::operator=(SoundDevice&& other) noexcept {
  if (this != &other) {
    close();
    device_ = std::exchange(other.device_, nullptr);
    context_ = std::exchange(other.context_, nullptr);
  }
  return *this;
}

void SoundDevice::close() {
  if (context_) {
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
  context_ = nullptr;
  device_ = nullptr;
}

// ---- player -------------------------------------------------------------------------

SoundPlayer SoundPlayer::open(std::size_t soundCount, std::size_t sourceCount, const Fading& fading) {
  SoundPlayer player;
  quietTheSoundLibraries();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    player.offReason_ = noDeviceReason();
    return player;
  }
  const std::string name = deviceName(device);
  if (name == kSilentDeviceName) {
    alcCloseDevice(device);
    player.offReason_ = "the only sound device is \"" + name + "\", which plays nothing";
    return player;
  }
  // A limiter on the mix: however many sounds coincide, the output does not clip.
  const bool limiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter");
  const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  ALCcontext* context = alcCreateContext(device, limiter ? attributes : nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    player.offReason_ = "the sound device \"" + name + "\" did not start (OpenAL: " + alcErrorText(device) + ")";
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return player;
  }
  player.device_ = SoundDevice(device, context);
  player.buffers_ = SoundBuffers(soundCount);
  player.sources_ = SoundSources(sourceCount);
  player.loaded_.assign(soundCount, false);
  player.startedAt_.assign(sourceCount, 0);

  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  for (std::size_t i = 0; i < player.sources_.size(); ++i) {
    const ALuint source = player.sources_[i];
    alSourcef(source, AL_REFERENCE_DISTANCE, fading.reference);
    alSourcef(source, AL_ROLLOFF_FACTOR, fading.rolloff);
    alSourcef(source, AL_MAX_DISTANCE, fading.farthest);
  }
  return player;
}

SoundPlayer& SoundPlayer::operator=(SoundPlayer&& other) noexcept {
  if (this != &other) {
    sources_ = std::move(other.sources_);
    buffers_ = std::move(other.buffers_);
    device_ = std::move(other.device_);
    loaded_ = std::move(other.loaded_);
    startedAt_ = std::move(other.startedAt_);
    plays_ = other.plays_;
    muted_ = other.muted_;
    volume_ = other.volume_;
    offReason_ = std::move(other.offReason_);
  }
  return *this;
}

void SoundPlayer::setSound(std::size_t id, const SoundClip& clip) {
  if (!on() || id >= buffers_.size() || clip.samples.empty()) return;
  alGetError();  // only this upload's error counts below
  alBufferData(buffers_[id], AL_FORMAT_MONO16, clip.samples.data(),
               static_cast<ALsizei>(clip.samples.size() * sizeof(clip.samples[0])), clip.sampleRate);
  loaded_[id] = alGetError() == AL_NO_ERROR;
}

void SoundPlayer::moveListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
  if (!on()) return;
  const ALfloat orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  alListenerfv(AL_ORIENTATION, orientation);
}

void SoundPlayer::setMuted(bool muted) {
  if (!on() || muted == muted_) return;
  muted_ = muted;
  applyGain();
}

void SoundPlayer::setVolume(float volume) {
  if (!on() || volume == volume_) return;
  volume_ = volume;
  applyGain();
}

void SoundPlayer::applyGain() { alListenerf(AL_GAIN, muted_ ? 0.0f : volume_); }

void SoundPlayer::playAtListener(std::size_t id) { play(id, true, glm::vec3(0.0f)); }

void SoundPlayer::playAt(std::size_t id, const glm::vec3& position) { play(id, false, position); }

void SoundPlayer::play(std::size_t id, bool relative, const glm::vec3& position) {
  if (!on() || id >= loaded_.size() || !loaded_[id] || sources_.size() == 0) return;
  const std::size_t slot = freeSource();
  const ALuint source = sources_[slot];
  alSourceStop(source);  // a source that still plays takes no new buffer
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers_[id]));
  alSourcei(source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
  alSource3f(source, AL_POSITION, position.x, position.y, position.z);
  alSourcePlay(source);
  startedAt_[slot] = ++plays_;
}

std::size_t SoundPlayer::freeSource() {
  std::size_t oldest = 0;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return i;
    if (startedAt_[i] < startedAt_[oldest]) oldest = i;
  }
  return oldest;
}

}  // namespace vorn
