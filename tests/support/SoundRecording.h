#pragma once
// What the game plays, recorded: OpenAL Soft writes its mix to a wave file instead of
// a device when the configuration file that ALSOFT_CONF names says so. A recording is
// a scratch folder with that configuration and the file, which grows in real time
// while the game runs (stereo, 16-bit, kRate frames a second). Its measures: levels
// over short windows, bursts of sound, and the runs of a held note.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tm_test {

using Seconds = std::chrono::duration<double>;

struct StereoSamples {
  std::vector<float> left, right;  // full scale 1
};

// A stretch of a recording: frames [start, end).
struct Burst {
  long start = 0;
  long end = 0;
};

class SoundRecording {
 public:
  static constexpr int kRate = 22050;
  enum class Output { WaveFile, NoDevice };

  // NoDevice names an output driver that does not exist: the game finds no device.
  explicit SoundRecording(Output output = Output::WaveFile);
  ~SoundRecording();
  SoundRecording(const SoundRecording&) = delete;
  SoundRecording& operator=(const SoundRecording&) = delete;

  // The environment that makes a game play into this recording.
  std::map<std::string, std::string> environment() const;
  // Frames recorded so far; 0 before the game opened its device.
  long frames() const;
  // Waits until the recording holds `count` frames; false when `timeout` passes first.
  bool waitForFrames(long count, Seconds timeout) const;
  // Frames [from, to) of the recording; `to` < 0 reads to the end so far.
  StereoSamples read(long from = 0, long to = -1) const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path wave_;
};

long framesOf(double seconds);
double secondsOf(long frames);

// The stretches in which either channel's level over 10-ms windows is above
// `threshold` (RMS), with gaps shorter than `bridge` seconds closed; frames relative
// to the start of `samples`.
std::vector<Burst> bursts(const StereoSamples& samples, double threshold = 0.003, double bridge = 0.1);
// Sum of the squares of `channel` over frames [from, to).
double energy(const std::vector<float>& channel, long from, long to);
// The stretches of at least `minimum` seconds in which a note of `hz` carries at
// least half of the sound of both channels together.
std::vector<Burst> heldNotes(const StereoSamples& samples, double hz, double minimum);

}  // namespace tm_test
