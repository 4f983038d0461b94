#include "tools/assets/Sounds.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace vorn::assets {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kRate = kSoundSampleRate;
constexpr double kFadeOutSeconds = 0.005;  // the last samples ramp to silence: no click at the end
constexpr double kInaudible = 1e-4;        // an envelope below this has ended

// Integer hash of a sample index: the only source of randomness, so every run makes
// the same sounds. White noise in -1..1.
float noise(int i, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u + static_cast<std::uint32_t>(seed) * 40503u;
  h = (h ^ (h >> 15)) * 2246822519u;
  h = (h ^ (h >> 13)) * 3266489917u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}

// Rises linearly over `attack` seconds, holds full for `hold`, then decays with the
// time constant `decay`.
struct Envelope {
  double attack;
  double hold;
  double decay;

  double at(double t) const {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    if (t < attack + hold) return 1.0;
    return std::exp(-(t - attack - hold) / decay);
  }
  bool over(double t) const { return t > attack + hold && at(t) < kInaudible; }
};

// A tone's partials: multiples of its pitch and their levels.
struct Partial {
  double multiple;
  double level;
};
using Partials = std::initializer_list<Partial>;

constexpr Partials kPure = {{1.0, 1.0}};
constexpr Partials kBright = {{1.0, 1.0}, {2.0, 0.2}, {3.0, 0.08}};
constexpr Partials kBell = {{1.0, 1.0}, {2.76, 0.25}, {5.4, 0.08}};
constexpr Partials kHollow = {{1.0, 1.0}, {2.0, 0.15}, {3.0, 0.35}};

class Sketch {
 public:
  explicit Sketch(double seconds) : samples_(static_cast<std::size_t>(seconds * kRate), 0.0f) {}

  // A tone from `start` seconds, gliding from `hz` to `endHz` as its envelope decays.
  Sketch& tone(double start, double hz, double level, Envelope envelope, Partials partials = kPure,
               double endHz = 0.0) {
    if (endHz <= 0.0) endHz = hz;
    double phase = 0.0;
    for (std::size_t i = first(start); i < samples_.size(); ++i) {
      const double t = static_cast<double>(i) / kRate - start;
      if (envelope.over(t)) break;
      const double glide = envelope.at(t) < 1.0 && t > envelope.attack ? 1.0 - envelope.at(t) : 0.0;
      phase += kTau * (hz + (endHz - hz) * glide) / kRate;
      double value = 0.0;
      for (const Partial& partial : partials) value += partial.level * std::sin(phase * partial.multiple);
      samples_[i] += static_cast<float>(level * envelope.at(t) * value);
    }
    return *this;
  }

  // Noise from `start` seconds, band-limited by one-pole filters: above `highpassHz`
  // (0: none) and below `lowpassHz`.
  Sketch& burst(double start, double level, Envelope envelope, double lowpassHz, double highpassHz, int seed) {
    const double low = 1.0 - std::exp(-kTau * lowpassHz / kRate);
    const double high = highpassHz > 0.0 ? 1.0 - std::exp(-kTau * highpassHz / kRate) : 0.0;
    double lowState = 0.0, highState = 0.0;
    for (std::size_t i = first(start); i < samples_.size(); ++i) {
      const double t = static_cast<double>(i) / kRate - start;
      if (envelope.over(t)) break;
      lowState += low * (noise(static_cast<int>(i), seed) - lowState);
      highState += high * (lowState - highState);
      samples_[i] += static_cast<float>(level * envelope.at(t) * (lowState - highState));
    }
    return *this;
  }

  // Scaled so that the loudest sample is `peak`, the end faded to silence.
  std::vector<float> finished(double peak) {
    const std::size_t fade = static_cast<std::size_t>(kFadeOutSeconds * kRate);
    for (std::size_t i = 0; i < fade && i < samples_.size(); ++i)
      samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    float loudest = 0.0f;
    for (float sample : samples_) loudest = std::max(loudest, std::abs(sample));
    if (loudest > 0.0f)
      for (float& sample : samples_) sample *= static_cast<float>(peak) / loudest;
    return std::move(samples_);
  }

 private:
  std::size_t first(double start) const { return static_cast<std::size_t>(std::max(0.0, start) * kRate); }
  std::vector<float> samples_;
};

// A struck note: quick rise, short ring.
Envelope strike(double decay) { return {0.003, 0.0, decay}; }
// A held note: soft rise, held, quick release.
Envelope held(double seconds, double release) { return {0.012, seconds, release}; }

}  // namespace

std::vector<float> synthesiseSound(facts::Sound sound) {
  using facts::Sound;
  switch (sound) {
    case Sound::GameStart:  // two rising notes: off you go
      return Sketch(0.6).tone(0.0, 880.0, 1.0, strike(0.12), kBright).tone(0.11, 1318.5, 1.0, strike(0.14), kBright)
          .finished(0.3);
    case Sound::Shot:  // a pop: a puff of air over a falling thump
      return Sketch(0.16)
          .burst(0.0, 0.8, {0.001, 0.0, 0.018}, 3000.0, 0.0, 1)
          .tone(0.0, 200.0, 1.0, {0.001, 0.0, 0.028}, kPure, 70.0)
          .finished(0.4);
    case Sound::DryClick:  // a hammer on nothing, twice
      return Sketch(0.07)
          .burst(0.0, 1.0, {0.0003, 0.0, 0.002}, 9000.0, 2500.0, 2)
          .tone(0.0, 1900.0, 0.6, {0.0005, 0.0, 0.008})
          .burst(0.03, 0.6, {0.0003, 0.0, 0.002}, 9000.0, 2500.0, 3)
          .tone(0.03, 1900.0, 0.35, {0.0005, 0.0, 0.008})
          .finished(0.25);
    case Sound::ColourClick:  // the wheel's detent: two tiny ticks
      return Sketch(0.05)
          .tone(0.0, 3200.0, 1.0, {0.0002, 0.0, 0.003})
          .burst(0.0, 0.5, {0.0002, 0.0, 0.0015}, 10000.0, 4000.0, 4)
          .tone(0.018, 3600.0, 0.7, {0.0002, 0.0, 0.003})
          .finished(0.2);
    case Sound::Splat:  // wet paint: a squelch and a few drops
      return Sketch(0.4)
          .burst(0.0, 1.0, {0.002, 0.0, 0.07}, 1800.0, 0.0, 5)
          .tone(0.0, 300.0, 0.3, {0.002, 0.0, 0.05}, kPure, 120.0)
          .burst(0.07, 0.5, {0.0005, 0.0, 0.012}, 3500.0, 0.0, 6)
          .burst(0.12, 0.35, {0.0005, 0.0, 0.012}, 3500.0, 0.0, 7)
          .burst(0.19, 0.25, {0.0005, 0.0, 0.012}, 3500.0, 0.0, 8)
          .burst(0.26, 0.15, {0.0005, 0.0, 0.012}, 3500.0, 0.0, 9)
          .finished(0.45);
    case Sound::SplatScored:  // the splat, brighter, with a sparkle
      return Sketch(0.5)
          .burst(0.0, 1.0, {0.002, 0.0, 0.07}, 5000.0, 300.0, 5)
          .burst(0.07, 0.5, {0.0005, 0.0, 0.012}, 6000.0, 300.0, 6)
          .burst(0.12, 0.35, {0.0005, 0.0, 0.012}, 6000.0, 300.0, 7)
          .tone(0.03, 2349.3, 0.3, strike(0.09), kBell)
          .tone(0.06, 3136.0, 0.25, strike(0.09), kBell)
          .finished(0.5);
    case Sound::SplatWasted:  // a dull slap
      return Sketch(0.35)
          .burst(0.0, 1.0, {0.003, 0.0, 0.06}, 450.0, 0.0, 10)
          .tone(0.0, 120.0, 0.8, {0.002, 0.0, 0.05}, kPure, 60.0)
          .finished(0.45);
    case Sound::PickUp:  // a rising chime
      return Sketch(0.75)
          .tone(0.0, 1318.5, 1.0, strike(0.18), kBell)
          .tone(0.07, 1661.2, 1.0, strike(0.18), kBell)
          .tone(0.14, 1975.5, 1.0, strike(0.18), kBell)
          .tone(0.21, 2637.0, 1.0, strike(0.22), kBell)
          .finished(0.35);
    case Sound::Tick:  // a wood block
      return Sketch(0.08)
          .tone(0.0, 1500.0, 1.0, {0.0005, 0.0, 0.012}, {{1.0, 1.0}, {2.3, 0.4}})
          .burst(0.0, 0.3, {0.0003, 0.0, 0.003}, 9000.0, 2000.0, 11)
          .finished(0.3);
    case Sound::Won:  // ta-ta, ta-ta-taaa, upwards
      return Sketch(1.3)
          .tone(0.0, kWonOpeningHz, 1.0, {0.003, 0.05, 0.08}, kBright)
          .tone(0.15, kWonOpeningHz, 1.0, {0.003, 0.05, 0.08}, kBright)
          .tone(kJingleOpeningSeconds, 1318.5, 1.0, {0.003, 0.05, 0.08}, kBright)
          .tone(0.42, 1568.0, 1.0, {0.003, 0.05, 0.08}, kBright)
          .tone(0.54, 2093.0, 1.0, {0.003, 0.25, 0.12}, kBright)
          .finished(0.35);
    case Sound::Lost:  // wah, wah, wah, waaah, downwards
      return Sketch(1.4)
          .tone(0.0, kLostOpeningHz, 1.0, held(0.24, 0.03), kHollow)
          .tone(kJingleOpeningSeconds, 370.0, 1.0, held(0.24, 0.03), kHollow)
          .tone(0.6, 349.2, 1.0, held(0.24, 0.03), kHollow)
          .tone(0.9, 329.6, 1.0, held(0.3, 0.08), kHollow, 311.1)
          .finished(0.35);
  }
  return {};
}

bool saveSound(const std::vector<float>& samples, const std::string& path) {
  SF_INFO info{};
  info.samplerate = kSoundSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  const sf_count_t frames = static_cast<sf_count_t>(samples.size());
  const bool written = sf_writef_float(file, samples.data(), frames) == frames;
  const bool closed = sf_close(file) == 0;
  if (written && closed) return true;
  std::remove(path.c_str());
  return false;
}

}  // namespace vorn::assets
