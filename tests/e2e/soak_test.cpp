// Five minutes of play: every colour's paint fired, walking and jumping, new games
// started when the countdown runs out, while the game's resident memory is sampled
// once a second. After the first minute (shader caches, first draws, the first shots)
// memory must stay flat up to noise.
//
// Disabled in the default run for its length; run it with tools/soak.sh.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "support/GameSession.h"

namespace {

using tm_test::Seconds;
using Clock = std::chrono::steady_clock;
using SoakTest = tm_test::GameSession;

constexpr double kSoakSeconds = 300;
constexpr double kWarmUpSeconds = 60;
// Allowed rise of the last minute's median over the second minute's median: the
// larger of a fraction and an absolute amount (llvmpipe's allocations come and go).
constexpr double kAllowedGrowthFraction = 0.05;
constexpr double kAllowedGrowthMiB = 6.0;

// VmRSS of a process in MiB, or a negative value once it is gone.
double residentMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

struct Sample {
  double seconds;
  double mib;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

std::vector<double> samplesBetween(const std::vector<Sample>& samples, double from, double to) {
  std::vector<double> values;
  for (const Sample& s : samples)
    if (s.seconds >= from && s.seconds < to) values.push_back(s.mib);
  return values;
}

TEST_F(SoakTest, DISABLED_FiveMinutesOfPlayKeepResidentMemoryFlat) {
  launchIntoGame();
  const pid_t pid = game->pid();
  const Clock::time_point start = Clock::now();
  const auto elapsed = [&] { return Seconds(Clock::now() - start).count(); };

  // The sampler only reads /proc; the test thread drives the game meanwhile.
  std::vector<Sample> samples;
  std::atomic<bool> sampling{true};
  std::thread sampler([&] {
    while (sampling) {
      const double mib = residentMiB(pid);
      if (mib < 0) break;
      samples.push_back({elapsed(), mib});
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  });

  while (elapsed() < kSoakSeconds && game->running()) {
    // A volley in the current colour, then the next colour: five volleys empty every colour.
    for (int shot = 0; shot < 12; ++shot) x->xdotool("mousedown 1 sleep 0.08 mouseup 1 sleep 0.08");
    x->xdotool("click 4");
    x->holdKey("w", Seconds(1.5));
    x->xdotool("keydown w keydown space sleep 0.6 keyup space keyup w");
    x->holdKey("a", Seconds(0.8));
    x->holdKey("s", Seconds(1.5));
    x->holdKey("d", Seconds(0.8));
    x->keyTap("space");
    // Enter means nothing in a game; once the countdown has run out it leads from the
    // result screen to the title and from there into the next game.
    x->holdKey("Return", Seconds(0.4));
  }
  sampling = false;
  sampler.join();
  ASSERT_TRUE(game->running()) << game->transcript();

  std::cout << "resident memory (MiB) per minute, " << samples.size() << " samples:" << std::endl;
  for (int minute = 0; minute < static_cast<int>(kSoakSeconds / 60); ++minute) {
    std::vector<double> values = samplesBetween(samples, minute * 60.0, minute * 60.0 + 60.0);
    if (values.empty()) continue;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::cout << std::fixed << std::setprecision(1) << "  minute " << minute + 1 << ": min " << *low << " median "
              << median(values) << " max " << *high << std::endl;
  }
  const double settled = median(samplesBetween(samples, kWarmUpSeconds, kWarmUpSeconds + 60));
  const double last = median(samplesBetween(samples, kSoakSeconds - 60, kSoakSeconds + 60));
  ASSERT_GT(settled, 0);
  ASSERT_GT(last, 0);
  const double allowed = std::max(kAllowedGrowthMiB, settled * kAllowedGrowthFraction);
  EXPECT_LE(last - settled, allowed) << "second minute " << settled << " MiB, last minute " << last << " MiB";

  // The run may end on any screen; closing the window ends every one of them.
  x->requestClose(window);
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

}  // namespace
