// Shots into the ground, as a player fires them from the start: at every pitch from
// shallow to steep, one green ball paints the landscape, in a small window and in one
// large enough that every frame holds several physics steps. A fresh game for each
// shot, since the landscape counts only once.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "support/GameSession.h"
#include "tests/autoplayer/ScreenReader.h"
#include "view/Camera.h"

namespace {

using tm_test::Image;
using tm_test::Seconds;

struct WindowSize {
  int width, height;
};
// Large enough that a frame takes well over 50 ms here, so that each frame holds
// several physics steps; the display is made to fit it.
constexpr WindowSize kLarge{3200, 2400};

class GroundShotsTest : public tm_test::GameSession,
                        public ::testing::WithParamInterface<std::tuple<WindowSize, float>> {
 protected:
  GroundShotsTest() {
    const WindowSize size = std::get<0>(GetParam());
    if (size.width > 1600 || size.height > 1200)
      screen = std::to_string(size.width) + "x" + std::to_string(size.height) + "x24";
  }

  // Waits for the next `count` culled-count lines: each ends a second of game frames.
  bool waitForGameSeconds(int count) {
    for (int second = 0; second < count; ++second)
      if (game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30), game->lines().size()) < 0)
        return false;
    return true;
  }

  // Whether most of the ground left of the rifle, below the horizon, shows the
  // landscape painted green (the grass is a paler, yellower green).
  bool groundPainted(const WindowSize& size) {
    const int left = size.width / 10, top = size.height * 55 / 100;
    const int width = size.width * 35 / 100, height = size.height * 30 / 100;
    const Image ground = x->capture(window, left, top, width, height);
    if (ground.width == 0) return false;
    return ground.countNear(0, 0, ground.width, ground.height, {0, 255, 0}, 110) > ground.width * ground.height / 2;
  }

  // The frame times the game reported with F2 on, in milliseconds.
  std::vector<double> reportedFrameTimes(std::size_t from) {
    std::vector<double> times;
    for (std::size_t line = from; line < game->lines().size(); ++line)
      if (game->lines()[line].rfind("frametime:", 0) == 0)
        times.push_back(std::stod(game->lines()[line].substr(std::string("frametime:").size())));
    return times;
  }
};

// The landscape is greenery: a green ball that touches it paints it all.
TEST_P(GroundShotsTest, OneGreenBallLookingDownPaintsTheLandscape) {
  const auto [size, pitch] = GetParam();
  const autoplayer::ScreenReader screen(size.width, size.height);
  launchIntoGame({std::to_string(size.width), std::to_string(size.height)});
  x->keyTap("F2");  // frame times on the console
  ASSERT_GE(game->waitForExactLine("Frametime enabled!", Seconds(10)), 0);
  const std::size_t reportsFrom = game->lines().size();
  x->keyTap("3");  // green
  ASSERT_GT(waitForScreen([&](const Image& image) { return screen.selectedColour(image) == "green"; }, Seconds(10)).width, 0)
      << "green was not selected";

  // Down by the pitch; two game seconds later the turn has surely reached the view.
  x->moveBy(0, static_cast<int>(std::lround(pitch / vorn::cameraTuning.mouseSpeed)));
  ASSERT_TRUE(waitForGameSeconds(2));
  ASSERT_FALSE(groundPainted(size)) << "the ground looks painted before the shot";
  // The button stays down until the ground shows green: a ball is fired once per press.
  x->buttonDown(1);
  bool painted = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!painted && std::chrono::steady_clock::now() < deadline && game->running()) painted = groundPainted(size);
  x->buttonUp(1);
  if (!painted) saveScreenshot(screenshot(), "ground-shot-lost");
  EXPECT_TRUE(painted) << "the ball fired " << pitch << " rad down did not paint the landscape";

  std::vector<double> frameTimes = reportedFrameTimes(reportsFrom);
  ASSERT_FALSE(frameTimes.empty());
  std::sort(frameTimes.begin(), frameTimes.end());
  const double median = frameTimes[frameTimes.size() / 2];
  std::cout << size.width << " x " << size.height << ": median frame " << median << " ms" << std::endl;
  if (size.width == kLarge.width) {
    EXPECT_GT(median, 50.0) << "frames were too quick to hold several physics steps; the slow case was not tested";
  }
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<WindowSize, float>>& info) {
  const auto [size, pitch] = info.param;
  return std::to_string(size.width) + "x" + std::to_string(size.height) + "_" +
         std::to_string(static_cast<int>(std::lround(pitch * 10))) + "tenthsRad";
}

INSTANTIATE_TEST_SUITE_P(Pitches, GroundShotsTest,
                         ::testing::Combine(::testing::Values(WindowSize{800, 600}, kLarge),
                                            ::testing::Values(0.3f, 0.6f, 0.9f, 1.2f)),
                         caseName);

}  // namespace
