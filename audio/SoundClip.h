#pragma once
// A short sound read whole from a file through libsndfile, as the player takes it:
// one channel of 16-bit samples. Does: read and check a file. Does not: play (the
// player does) or know which sounds a game has.
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

struct SoundClip {
  int sampleRate = 0;                 // samples per second
  std::vector<std::int16_t> samples;  // mono
};

// The longest clip the player takes: its sounds are short cues, and a file that
// claims more is not one of them.
inline constexpr double maxClipSeconds = 10.0;

struct SoundClipRead {
  SoundClip clip;
  std::string error;  // empty when the clip was read; else why not, in a few words
};

// Reads a whole mono sound file. Fails with the library's reason when the file does
// not open or fails the format's own checks while it is read (FLAC checks every
// frame), and with ours when it has more than one channel, no samples, more than
// maxClipSeconds of them, or ends before the length its header gives.
SoundClipRead readSoundClip(const std::string& path);

}  // namespace vorn
