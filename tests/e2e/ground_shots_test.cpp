// Shots into the ground, as a player fires them from the start: at every pitch from
// shallow to steep, one green ball paints the landscape, in live frames and in frames of
// a tenth and of a quarter of a second, each of which holds several physics steps. A
// fresh game for each shot, since the landscape counts only once.
//
// The slow frames are the timer's answers, not the machine's slowness: the game runs
// under the stepped clock (tests/steppedclock), whose timer moves the frame's length at
// every swap and which holds each frame that long in real time, so that the test plays
// in them as in a live game on any machine. What is checked where:
// - the live and the stepped run: the ball paints the ground, on the screen;
// - the stepped run: every frame time the game reports is the step, so every frame of
//   the shot held several physics steps;
// - the stepped run's recording, played by the game itself as a timedemo: in step to
//   the end, so that the game players get reached the stepped run's state (the painted
//   meshes among it) every second and at the end, and wrote its lines, the frame times
//   among them, line for line. The picture of that state is not looked at again.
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

// The frames a case plays in: live (as fast as the machine draws them), or of a fixed
// length by the stepped clock.
struct Frames {
  const char* name;
  double milliseconds;  // 0: live
};
constexpr Frames kLive{"", 0.0};
// How closely a reported frame time is the step: a recording keeps times in ticks of
// 1/65536 s, and the game sees them rounded so.
constexpr double kTickMilliseconds = 1000.0 / 65536.0;

class GroundShotsTest : public tm_test::GameSession,
                        public ::testing::WithParamInterface<std::tuple<Frames, float>> {
 protected:
  // Waits for the next `count` culled-count lines: each ends a second of game frames.
  bool waitForGameSeconds(int count) {
    for (int second = 0; second < count; ++second)
      if (game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30), game->lines().size()) < 0)
        return false;
    return true;
  }

  // Whether most of the ground left of the rifle, below the horizon, shows the
  // landscape painted green (the grass is a paler, yellower green).
  bool groundPainted() {
    const int left = kWidth / 10, top = kHeight * 55 / 100;
    const int width = kWidth * 35 / 100, height = kHeight * 30 / 100;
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
  const auto [frames, pitch] = GetParam();
  const bool stepped = frames.milliseconds > 0.0;
  if (stepped) runner = {TM_STEPPED_CLOCK_BINARY, "--step", std::to_string(frames.milliseconds / 1000.0), "--paced"};
  const autoplayer::ScreenReader screen(kWidth, kHeight);
  launchIntoGame();
  x->keyTap("F2");  // frame times on the console
  ASSERT_GE(game->waitForExactLine("Frametime enabled!", Seconds(10)), 0);
  const std::size_t reportsFrom = game->lines().size();
  x->keyTap("3");  // green
  ASSERT_GT(waitForScreen([&](const Image& image) { return screen.selectedColour(image) == "green"; }, Seconds(10)).width, 0)
      << "green was not selected";

  // Down by the pitch; two game seconds later the turn has surely reached the view.
  x->moveBy(0, static_cast<int>(std::lround(pitch / vorn::cameraTuning.mouseSpeed)));
  ASSERT_TRUE(waitForGameSeconds(2));
  ASSERT_FALSE(groundPainted()) << "the ground looks painted before the shot";
  // The button stays down until the ground shows green: a ball is fired once per press.
  x->buttonDown(1);
  bool painted = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!painted && std::chrono::steady_clock::now() < deadline && game->running()) painted = groundPainted();
  x->buttonUp(1);
  if (!painted) saveScreenshot(screenshot(), "ground-shot-lost");
  EXPECT_TRUE(painted) << "the ball fired " << pitch << " rad down did not paint the landscape";

  std::vector<double> frameTimes = reportedFrameTimes(reportsFrom);
  ASSERT_FALSE(frameTimes.empty());
  if (stepped) {
    for (const double frameTime : frameTimes)
      EXPECT_NEAR(frameTime, frames.milliseconds, kTickMilliseconds) << "a frame was not the stepped clock's";
  } else {
    std::sort(frameTimes.begin(), frameTimes.end());
    std::cout << "live: median frame " << frameTimes[frameTimes.size() / 2] << " ms" << std::endl;
  }
  x->keyTap("Escape");
  ASSERT_EQ(game->waitForExit(Seconds(30)), 0);
  if (!stepped) return;

  const std::vector<std::string> recorded = game->lines();
  playRecording("--timedemo");
  expectPlayedInStep(recorded);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Frames, float>>& info) {
  const auto [frames, pitch] = info.param;
  return std::string("800x600_") + frames.name + std::to_string(static_cast<int>(std::lround(pitch * 10))) +
         "tenthsRad";
}

INSTANTIATE_TEST_SUITE_P(Pitches, GroundShotsTest,
                         ::testing::Combine(::testing::Values(kLive, Frames{"100msFrames_", 100.0},
                                                              Frames{"250msFrames_", 250.0}),
                                            ::testing::Values(0.3f, 0.6f, 0.9f, 1.2f)),
                         caseName);

}  // namespace
