/*
 * Sets up OpenAL Soft to write its mix to a wave file in a scratch folder, then measures what was
 * written. The configuration has to be in place, and its environment passed on, before the game
 * starts its sound. Reads reopen the file and split it into two float channels. The analysis cuts
 * those samples into windows, judges each one loud or quiet, or holding a note or not, and lets
 * runsOf join the hits into stretches.
 */
#include "support/SoundRecording.h"

#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <thread>

namespace tm_test {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLevelWindowSeconds = 0.01;
constexpr int kNoteWindow = 2048;  // about 93 ms: tells notes a semitone apart
// Windows overlap by half, because the Hann weight nearly silences a window's edges and the
// neighbouring window covers them.
constexpr int kNoteHop = kNoteWindow / 2;
constexpr double kNoteShare = 0.5;
constexpr double kNoteLevel = 0.003;  // RMS below which a window holds no note

// Closes the file on every way out.
struct OpenWave {
  SF_INFO info{};  // before `file`: sf_open fills it in
  SNDFILE* file = nullptr;
  explicit OpenWave(const std::filesystem::path& path) : file(sf_open(path.c_str(), SFM_READ, &info)) {}
  ~OpenWave() {
    if (file) sf_close(file);
  }
};

// Share of the window's sound carried at `hz`: 1 for a pure tone there, near 0 for
// noise or other notes. Hann window, Goertzel's recurrence.
double noteShare(const std::vector<float>& mono, std::size_t from, double hz) {
  const double step = 2.0 * kPi * hz / SoundRecording::kRate;
  double previous = 0.0, beforePrevious = 0.0, windowed = 0.0;
  for (int n = 0; n < kNoteWindow; ++n) {
    const double weight = 0.5 - 0.5 * std::cos(2.0 * kPi * n / (kNoteWindow - 1));
    const double x = mono[from + n] * weight;
    windowed += x * x;
    const double current = x + 2.0 * std::cos(step) * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
  }
  // 0.375 is the mean square of a Hann window, so the level limit is scaled to the weighted
  // samples: 0.003 squared times 0.375 is about 3.4e-6. It also keeps silence from dividing by
  // zero below.
  if (windowed / kNoteWindow < kNoteLevel * kNoteLevel * 0.375) return 0.0;
  const double power = previous * previous + beforePrevious * beforePrevious -
                       2.0 * std::cos(step) * previous * beforePrevious;
  // The factor 3 brings a pure tone to 1. With amplitude A and N samples, power is about A²N²/16
  // and windowed about 3A²N/16, so 3 * power / (N * windowed) gives 1.
  return 3.0 * power / (kNoteWindow * windowed);
}

// Runs of true windows, each window `hop` frames on from the last and `length`
// frames long, with gaps of up to `bridge` windows closed.
std::vector<Burst> runsOf(const std::vector<bool>& windows, long hop, long length, std::size_t bridge) {
  std::vector<Burst> runs;
  std::size_t gap = bridge + 1;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (!windows[i]) {
      ++gap;
      continue;
    }
    const long start = static_cast<long>(i) * hop;
    // With a bridge of 1, a hop of 1024 and a length of 2048, hits in windows 0 and 2 join into
    // frames [0, 4096); two misses between hits start a new run.
    if (!runs.empty() && gap <= bridge)
      runs.back().end = start + length;
    else
      runs.push_back({start, start + length});
    gap = 0;
  }
  return runs;
}

}  // namespace

SoundRecording::SoundRecording(Output output) {
  std::string pattern = (std::filesystem::temp_directory_path() / "teblin-sound-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return;
  folder_ = pattern;
  wave_ = folder_ / "game.wav";
  std::ofstream conf(folder_ / "alsoft.conf");
  if (output == Output::NoDevice) {
    conf << "[general]\ndrivers = no-such-output\n";
    return;
  }
  conf << "[general]\ndrivers = wave\nchannels = stereo\nfrequency = " << kRate
       << "\nsample-type = int16\ndither = false\nhrtf = false\n[wave]\nfile = " << wave_.string() << "\n";
}

SoundRecording::~SoundRecording() {
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::map<std::string, std::string> SoundRecording::environment() const {
  return {{"ALSOFT_CONF", (folder_ / "alsoft.conf").string()}};
}

long SoundRecording::frames() const {
  const OpenWave wave(wave_);
  return wave.file ? static_cast<long>(wave.info.frames) : 0;
}

bool SoundRecording::waitForFrames(long count, Seconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (frames() < count) {
    // The deadline is checked after counting, so even a zero timeout looks at the file once.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

StereoSamples SoundRecording::read(long from, long to) const {
  StereoSamples samples;
  const OpenWave wave(wave_);
  if (!wave.file || wave.info.channels != 2) return samples;
  const long end = to < 0 ? static_cast<long>(wave.info.frames) : std::min(to, static_cast<long>(wave.info.frames));
  if (end <= from || sf_seek(wave.file, from, SEEK_SET) < 0) return samples;
  std::vector<float> interleaved(static_cast<std::size_t>(end - from) * 2);
  // The read may deliver fewer frames than asked for, so both channels are sized by what came.
  const sf_count_t got = sf_readf_float(wave.file, interleaved.data(), end - from);
  samples.left.resize(static_cast<std::size_t>(got));
  samples.right.resize(static_cast<std::size_t>(got));
  for (sf_count_t i = 0; i < got; ++i) {
    samples.left[i] = interleaved[2 * i];
    samples.right[i] = interleaved[2 * i + 1];
  }
  return samples;
}

long framesOf(double seconds) { return std::lround(seconds * SoundRecording::kRate); }
double secondsOf(long frames) { return static_cast<double>(frames) / SoundRecording::kRate; }

double energy(const std::vector<float>& channel, long from, long to) {
  double sum = 0.0;
  for (long i = std::max(0L, from); i < std::min(to, static_cast<long>(channel.size())); ++i)
    sum += static_cast<double>(channel[i]) * channel[i];
  return sum;
}

std::vector<Burst> bursts(const StereoSamples& samples, double threshold, double bridge) {
  // 0.01 s is 220.5 frames, which rounds to a window of 221. A tail shorter than a window is not
  // measured.
  const long window = framesOf(kLevelWindowSeconds);
  std::vector<bool> loud;
  for (long start = 0; start + window <= static_cast<long>(samples.left.size()); start += window) {
    // The louder channel decides, so a sound panned to one side is not diluted by the quiet other
    // side.
    const double most =
        std::max(energy(samples.left, start, start + window), energy(samples.right, start, start + window));
    loud.push_back(std::sqrt(most / window) > threshold);
  }
  return runsOf(loud, window, window, static_cast<std::size_t>(bridge / kLevelWindowSeconds));
}

std::vector<Burst> heldNotes(const StereoSamples& samples, double hz, double minimum) {
  std::vector<float> mono(samples.left.size());
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (samples.left[i] + samples.right[i]);
  std::vector<bool> held;
  for (std::size_t from = 0; from + kNoteWindow <= mono.size(); from += kNoteHop)
    held.push_back(noteShare(mono, from, hz) >= kNoteShare);
  std::vector<Burst> notes;
  // One missed window inside a note is bridged. A run counts whole windows, so even a single hit
  // measures 2048 / 22050, about 0.093 s.
  for (const Burst& run : runsOf(held, kNoteHop, kNoteWindow, 1))
    if (secondsOf(run.end - run.start) >= minimum) notes.push_back(run);
  return notes;
}

}  // namespace tm_test
