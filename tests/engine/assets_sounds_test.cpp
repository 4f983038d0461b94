// The builder's sounds as the game reads them: short, audible, never near full scale,
// quiet at both ends; the splats brighter when they score and duller when wasted. And
// the reader's refusals: a file that is not one clean mono sound is not played.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "audio/SoundClip.h"
#include "base/Facts.h"
#include "support/ScratchDir.h"
#include "tools/assets/Sounds.h"

namespace {

namespace fs = std::filesystem;
using vorn::facts::Sound;

constexpr double kFullScale = 32768.0;

vorn::SoundClip readTreeSound(Sound sound) {
  const vorn::SoundClipRead read =
      vorn::readSoundClip(vorn::facts::treePath(vorn::facts::soundFiles[static_cast<int>(sound)].file));
  EXPECT_EQ(read.error, "") << static_cast<int>(sound);
  return read.clip;
}

double peak(const vorn::SoundClip& clip) {
  int loudest = 0;
  for (std::int16_t sample : clip.samples) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  return loudest / kFullScale;
}

// How fast the wave moves against how loud it is: grows with the share of high
// frequencies.
double brightness(const vorn::SoundClip& clip) {
  double level = 0.0, change = 0.0;
  for (std::size_t i = 1; i < clip.samples.size(); ++i) {
    level += static_cast<double>(clip.samples[i]) * clip.samples[i];
    const double step = static_cast<double>(clip.samples[i]) - clip.samples[i - 1];
    change += step * step;
  }
  return std::sqrt(change / level);
}

TEST(AssetsSounds, EverySoundIsShortAudibleFarFromClippingAndQuietAtItsEnds) {
  for (const vorn::facts::SoundFile& file : vorn::facts::soundFiles) {
    SCOPED_TRACE(file.file);
    const vorn::SoundClip clip = readTreeSound(file.sound);
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_EQ(clip.sampleRate, vorn::assets::kSoundSampleRate);
    const double seconds = static_cast<double>(clip.samples.size()) / clip.sampleRate;
    EXPECT_GE(seconds, 0.03);
    EXPECT_LE(seconds, 1.5);
    EXPECT_GE(peak(clip), 0.15);
    EXPECT_LE(peak(clip), 0.55);
    EXPECT_LT(std::abs(clip.samples.front()) / kFullScale, 0.01);
    EXPECT_LT(std::abs(clip.samples.back()) / kFullScale, 0.01);
  }
}

TEST(AssetsSounds, AScoringSplatIsBrighterThanAPlainOneAndAWastedOneDuller) {
  const double scored = brightness(readTreeSound(Sound::SplatScored));
  const double plain = brightness(readTreeSound(Sound::Splat));
  const double wasted = brightness(readTreeSound(Sound::SplatWasted));
  EXPECT_GT(scored, plain * 1.3);
  EXPECT_GT(plain, wasted * 1.3);
}

// Writes `frames` of a quiet tone in `channels` channels as 16-bit FLAC.
std::string writeFlac(const tm_test::ScratchDir& scratch, const std::string& name, int channels, int frames) {
  const std::string path = (scratch.path() / name).string();
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = channels;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
  sf_writef_float(file, samples.data(), frames);
  sf_close(file);
  return path;
}

TEST(AssetsSounds, TheReaderRefusesAnythingButOneWholeMonoSound) {
  tm_test::ScratchDir scratch;
  const std::string good = writeFlac(scratch, "good.flac", 1, 22050);
  const std::string stereo = writeFlac(scratch, "stereo.flac", 2, 22050);
  const std::string tooLong = writeFlac(scratch, "long.flac", 1, 22050 * 11);
  const std::string cut = writeFlac(scratch, "cut.flac", 1, 22050);
  fs::resize_file(cut, fs::file_size(cut) / 2);
  // Bytes changed inside the audio frames: FLAC's checksums catch them.
  const std::string changed = writeFlac(scratch, "changed.flac", 1, 22050);
  {
    std::fstream bytes(changed, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp(static_cast<std::streamoff>(fs::file_size(changed) * 6 / 10));
    bytes.write("\x5a\xa5\x5a\xa5\x5a\xa5\x5a\xa5", 8);
  }
  const std::string empty = scratch.write("empty.flac", "");
  const std::string text = scratch.write("text.flac", "not a sound at all, only words");

  EXPECT_EQ(vorn::readSoundClip(good).error, "");
  EXPECT_EQ(vorn::readSoundClip(good).clip.samples.size(), 22050u);
  const std::string missing = (scratch.path() / "none.flac").string();
  for (const std::string& path : {stereo, tooLong, cut, changed, empty, text, missing}) {
    const vorn::SoundClipRead read = vorn::readSoundClip(path);
    EXPECT_NE(read.error, "") << path;
    EXPECT_TRUE(read.clip.samples.empty()) << path;
  }
}

}  // namespace
