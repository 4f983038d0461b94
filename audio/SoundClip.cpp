#include "audio/SoundClip.h"

#include <sndfile.h>

namespace vorn {

namespace {

// Closes the file on every way out.
struct OpenSoundFile {
  SNDFILE* file = nullptr;
  ~OpenSoundFile() {
    if (file) sf_close(file);
  }
};

constexpr sf_count_t kReadChunkFrames = 4096;

}  // namespace

SoundClipRead readSoundClip(const std::string& path) {
  SoundClipRead result;
  SF_INFO info{};
  OpenSoundFile open{sf_open(path.c_str(), SFM_READ, &info)};
  if (!open.file) {
    result.error = sf_strerror(nullptr);
    return result;
  }
  if (info.channels != 1) {
    result.error = "has " + std::to_string(info.channels) + " channels, not one";
    return result;
  }
  const sf_count_t maxFrames = static_cast<sf_count_t>(maxClipSeconds * info.samplerate);
  if (info.samplerate <= 0 || info.frames <= 0 || info.frames > maxFrames) {
    result.error = "holds no short sound";
    return result;
  }
  // Read in chunks rather than trusting the header's length for the allocation.
  // The library reports a damaged frame with the read that meets it, and may not by
  // the end: every read is checked.
  std::vector<std::int16_t>& samples = result.clip.samples;
  sf_count_t read = 0;
  do {
    samples.resize(static_cast<std::size_t>(samples.size() + kReadChunkFrames));
    read = sf_readf_short(open.file, samples.data() + samples.size() - kReadChunkFrames, kReadChunkFrames);
    samples.resize(static_cast<std::size_t>(samples.size() - kReadChunkFrames + read));
    if (sf_error(open.file) != SF_ERR_NO_ERROR) result.error = sf_strerror(open.file);
  } while (result.error.empty() && read == kReadChunkFrames && static_cast<sf_count_t>(samples.size()) <= info.frames);
  if (result.error.empty() && static_cast<sf_count_t>(samples.size()) != info.frames) {
    result.error =
        "ends after " + std::to_string(samples.size()) + " of its " + std::to_string(info.frames) + " samples";
  }
  if (!result.error.empty()) {
    samples.clear();
    return result;
  }
  result.clip.sampleRate = info.samplerate;
  return result;
}

}  // namespace vorn
