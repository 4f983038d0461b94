// The two views that show the play: paint balls in flight (F6) and the physics world's
// shapes (F7). Both start off; each is switched like the other function keys.
#include <cmath>
#include <thread>

#include "support/GameSession.h"

namespace {

using tm_test::Image;
using tm_test::Seconds;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = tm_test::GameSession::kWidth, kHeight = tm_test::GameSession::kHeight;

// A yellow paint ball against the night sky (the view looks up), above the lamp-lit
// ground and beside the paint line: its pixel count and mean position. The rifle's
// orange is too red to count.
struct Ball {
  int pixels = 0;
  double x = 0.0, y = 0.0;
};
Ball yellowBall(const Image& image) {
  Ball ball;
  for (int y = 40; y < kHeight - 120; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Image::Rgb p = image.pixel(x, y);
      if (p.r > 50 && std::abs(p.r - p.g) < p.r / 4 && p.b < p.r / 3) {
        ++ball.pixels;
        ball.x += x;
        ball.y += y;
      }
    }
  }
  if (ball.pixels > 0) {
    ball.x /= ball.pixels;
    ball.y /= ball.pixels;
  }
  return ball;
}

class PlayViewsTest : public tm_test::GameSession {
 protected:
  // Starts a game and waits a second into it, so that its view is drawn.
  void startPlaying() {
    launchIntoGame();
    const int first = game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30));
    ASSERT_GE(first, 0);
    ASSERT_GE(game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30), first + 1), 0);
  }

  // Fires one yellow shot (yellow is selected when a game starts) and returns the views
  // of its ball seen in flight.
  std::vector<Ball> fireAndWatch();
  Image firstBallView;  // the first screen of the last watch that showed a ball

  void switchWith(const char* key, const std::string& message) {
    const size_t from = game->lines().size();
    x->keyTap(key);
    ASSERT_GE(game->waitForExactLine(message, Seconds(10), from), 0) << key;
  }
};

std::vector<Ball> PlayViewsTest::fireAndWatch() {
  // The button is held until a ball shows (a busy game may take a while to see it) or for
  // a second at most; the watch ends with three views of a ball, or two seconds after
  // the button went up. A busy game may show one frame to several screenshots: a view
  // the same as the last one kept is the same frame and is not kept again.
  x->xdotool("mousedown 1");
  std::vector<Ball> seen;
  Image lastKept;
  const auto pressed = Clock::now();
  auto released = Clock::time_point::max();
  while (seen.size() < 3) {
    const auto now = Clock::now();
    if (released == Clock::time_point::max() && (!seen.empty() || now - pressed > Seconds(1))) {
      x->xdotool("mouseup 1");
      released = Clock::now();
    }
    if (released != Clock::time_point::max() && now - released > Seconds(2)) break;
    Image view = screenshot();
    const Ball ball = yellowBall(view);
    if (ball.pixels >= 1 && view.rgb != lastKept.rgb) {
      seen.push_back(ball);
      if (seen.size() == 1) firstBallView = view;
      lastKept = std::move(view);
    }
  }
  if (released == Clock::time_point::max()) x->xdotool("mouseup 1");
  return seen;
}

TEST_F(PlayViewsTest, PaintBallsShowInFlightOnlyWhileSwitchedOn) {
  startPlaying();
  // Look up: the shots fly against the night sky.
  const Image sky = turnUntil(0, -90,
                              [](const Image& image) {
                                return image.countNear(0, 40, kWidth, kHeight / 2, {0, 0, 0}, 6) >
                                       kWidth * (kHeight / 2 - 40) * 9 / 10;
                              },
                              Seconds(10));
  ASSERT_GT(sky.width, 0) << "no night sky in the upper half";
  ASSERT_EQ(yellowBall(screenshot()).pixels, 0) << "yellow in the sky before any shot";

  // Off at the start: a shot flies unseen.
  EXPECT_TRUE(fireAndWatch().empty()) << "a ball was drawn with the view off";

  switchWith("F6", "Paint balls visible!");
  // The ball flies at a hundred units a second and is drawn up to a hundred units away:
  // a busy machine may draw only a frame or two of its flight, so a few shots may be
  // needed to see one in two screenshots.
  std::vector<Ball> seen;
  for (int shot = 0; shot < 4 && seen.size() < 2; ++shot) seen = fireAndWatch();
  ASSERT_GE(seen.size(), 2u) << "the ball did not show in two screenshots of one flight";
  saveScreenshot(firstBallView, "paint-ball");
  // It moves: away from the eye (smaller) and down with gravity.
  bool moved = false;
  for (std::size_t i = 1; i < seen.size(); ++i)
    moved = moved || std::abs(seen[i].y - seen[0].y) > 1.0 || std::abs(seen[i].x - seen[0].x) > 1.0 ||
            seen[i].pixels != seen[0].pixels;
  EXPECT_TRUE(moved) << "the ball stood still on the screen";

  switchWith("F6", "Paint balls hidden!");
  // The frame that took the switch was drawn before it: wait for one without a ball.
  ASSERT_GT(waitForScreen([](const Image& image) { return yellowBall(image).pixels == 0; }, Seconds(10)).width, 0);
  const bool hidden = fireAndWatch().empty();
  EXPECT_TRUE(hidden) << "a ball was drawn after the view was switched off";
  if (!hidden) saveScreenshot(firstBallView, "paint-ball-while-hidden");
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

// Pixels of the physics view's line colour (bright magenta), which no surface has.
int physicsLinePixels(const Image& image) { return image.countNear(0, 40, kWidth, kHeight - 40, {255, 51, 255}, 50); }

TEST_F(PlayViewsTest, ThePhysicsViewDrawsTheShapesOverTheLevel) {
  startPlaying();
  EXPECT_EQ(physicsLinePixels(screenshot()), 0) << "lines before the view is on";
  switchWith("F7", "Physics view enabled!");
  const Image lines = waitForScreen([](const Image& image) { return physicsLinePixels(image) > 2000; }, Seconds(15));
  ASSERT_GT(lines.width, 0) << "no line drawing over the level";
  saveScreenshot(lines, "physics-view");
  // The lines follow the level: most of them lie below the horizon, on the landscape's
  // triangles, and some stand on the objects ahead.
  EXPECT_GT(lines.countNear(0, kHeight / 2, kWidth, kHeight - 40, {255, 51, 255}, 50), 1000);
  switchWith("F7", "Physics view disabled!");
  const Image plain = waitForScreen([](const Image& image) { return physicsLinePixels(image) == 0; }, Seconds(15));
  EXPECT_GT(plain.width, 0) << "the lines stayed after the view was switched off";
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

}  // namespace
