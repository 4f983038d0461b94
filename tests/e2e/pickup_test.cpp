// The floating cube as a newcomer finds it: from the start view, knowing nothing of the
// way, turn until the arrow around the crosshair points up, walk, keep it pointing up
// while the cube glides along its run, and walk into the cube for its paint.
#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>

#include "app/PickupMarker.h"
#include "app/Scene.h"
#include "support/GameSession.h"
#include "tests/autoplayer/ScreenReader.h"
#include "view/Camera.h"

namespace {

using tm_test::Image;
using tm_test::Seconds;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = tm_test::GameSession::kWidth, kHeight = tm_test::GameSession::kHeight;
constexpr double kRadiansPerCursorPixel = vorn::cameraTuning.mouseSpeed;  // the mouse look's turn per pixel
// A newcomer's minute of game time to find the cube.
constexpr int kGameSecondsToFindTheCube = 60;

void sleepFor(double seconds) { std::this_thread::sleep_for(Seconds(seconds)); }

// Reads the overlay where the game's layout puts it.
const autoplayer::ScreenReader kScreen(kWidth, kHeight);

// The arrow to the cube as the screen shows it: its pixels, in the cube's green, on the
// circle the game's layout puts it on. How far to turn to face the cube, positive to
// the left; none when no arrow shows.
std::optional<double> arrowTurn(const Image& image) {
  const vorn::PickupMarker ahead = vorn::pickupMarker({}, {0.0f, 0}, kWidth, kHeight);
  const double centreX = kWidth / 2.0, centreY = kHeight / 2.0;  // from the top left
  const double reachIn = ahead.radius * 0.6, reachOut = ahead.radius * 1.4;
  const Image::Rgb green{static_cast<int>(std::lround(vorn::kBigCubeColour.r * 255)),
                         static_cast<int>(std::lround(vorn::kBigCubeColour.g * 255)),
                         static_cast<int>(std::lround(vorn::kBigCubeColour.b * 255))};
  double sumX = 0.0, sumY = 0.0;
  int count = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const double distance = std::hypot(x - centreX, y - centreY);
      if (distance < reachIn || distance > reachOut) continue;
      if (image.countNear(x, y, x + 1, y + 1, green, 25) == 0) continue;
      sumX += x - centreX;
      sumY += centreY - y;  // up
      ++count;
    }
  if (count < 12) return std::nullopt;
  // The arrow stands at (-sin turn, cos turn) from the centre, y up.
  return std::atan2(-sumX / count, sumY / count);
}

// The cubes' green (the big cube's and the small ones'), unlike any unpainted surface:
// strongly green with little red or blue. The overlay's lines are left out.
int cubePixels(const Image& image) {
  int found = 0;
  const autoplayer::ScreenReader::Box paint = kScreen.paintLineBox(), points = kScreen.pointsLineBox();
  for (int y = points.y1; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (y >= paint.y0 && y < paint.y1 && x < paint.x1) continue;
      const Image::Rgb p = image.pixel(x, y);
      if (p.g > 90 && p.g > 3 * std::max(p.r, p.b)) ++found;
    }
  return found;
}

class PickupTest : public tm_test::GameSession {
 protected:
  // Turns the view by `yaw` radians (positive turns left) in mouse moves of at most 250
  // pixels, each seen to change the view.
  void turn(double yaw) {
    const int dx = static_cast<int>(std::lround(-yaw / kRadiansPerCursorPixel));
    const int steps = std::max(1, (std::abs(dx) + 249) / 250);
    for (int step = 0; step < steps; ++step) {
      const Image before = screenshot();
      x->moveBy(dx * (step + 1) / steps - dx * step / steps, 0);
      const bool turned =
          waitForScreen([&before](const Image& image) { return image.meanDifference(before) > 2.0; }, Seconds(3))
              .width > 0;
      if (!turned) ADD_FAILURE() << "the view did not turn";
    }
  }

  // Game seconds so far: the culled-count line comes once a second of game time.
  int gameSeconds() {
    game->drain();
    return static_cast<int>(std::count_if(game->lines().begin(), game->lines().end(), [](const std::string& line) {
      return line.rfind("Number of Culled Objects: ", 0) == 0;
    }));
  }
};

TEST_F(PickupTest, FollowingTheArrowFromTheStartFindsTheCubeWithinAMinute) {
  launchIntoGame();
  // The player's sphere drops onto the ground and stops sliding.
  const int settled = game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30));
  ASSERT_GE(settled, 0);
  ASSERT_GE(game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30), settled + 1), 0);

  // Green: yellow is selected first, then blue, brown, green, one wheel step each. The
  // paint line reads on whatever ground is behind it.
  for (int step = 0; step < 3; ++step) {
    x->xdotool("click 5");
    sleepFor(0.3);
  }
  const Image green = waitForScreen([](const Image& image) { return kScreen.selectedColour(image) == "green"; },
                                    Seconds(10));
  ASSERT_GT(green.width, 0) << "green is not selected";
  EXPECT_EQ(kScreen.paintLineText(green, "green"), "green: 50");

  // Face the way the arrow points: it shows the cube off to the right and behind.
  const std::optional<double> first = arrowTurn(screenshot());
  ASSERT_TRUE(first) << "no arrow to the cube at the start";
  EXPECT_LT(*first, -M_PI / 4) << "the arrow does not point right, toward the meadow";
  turn(*first);
  std::optional<double> facing = arrowTurn(screenshot());
  ASSERT_TRUE(facing);
  EXPECT_LT(std::abs(*facing), 0.1) << "facing the arrow, it points " << *facing << " rad off";
  saveScreenshot(screenshot(), "way-to-the-cube");

  // Walk where the arrow points; while it leans, turn after it. It goes with the cube.
  const int start = gameSeconds();
  x->keyDown("w");
  bool cubeSaved = false;
  int missing = 0;
  Image earlier = screenshot();
  auto earlierTaken = Clock::now();
  bool stepRight = true;
  const auto deadline = Clock::now() + Seconds(240);
  while (Clock::now() < deadline && game->running() && missing < 3) {
    game->pump(Seconds(0.25));
    const Image view = screenshot();
    const std::optional<double> lean = arrowTurn(view);
    if (!lean) {
      ++missing;
      continue;
    }
    missing = 0;
    // Walking into a wall or a tree, the view stands still: step aside, as a player does.
    if (Clock::now() - earlierTaken > Seconds(2.0)) {
      if (view.meanDifference(earlier) < 0.5) {
        x->holdKey(stepRight ? "d" : "a", Seconds(1.0));
        stepRight = !stepRight;
      }
      earlier = view;
      earlierTaken = Clock::now();
    }
    if (!cubeSaved && cubePixels(view) > 400) {
      saveScreenshot(view, "cube-in-view");
      cubeSaved = true;
    }
    if (std::abs(*lean) > 0.03) x->moveBy(static_cast<int>(std::lround(-*lean / kRadiansPerCursorPixel)), 0);
  }
  x->keyUp("w");
  const int walked = gameSeconds() - start;
  ASSERT_EQ(missing, 3) << "the arrow still shows after " << walked << " s of game time";
  EXPECT_LE(walked, kGameSecondsToFindTheCube) << "the cube took " << walked << " s of game time to reach";
  std::cout << "following the arrow took " << walked << " s of game time" << std::endl;

  // The arrow went with the cube: its paint came, and it comes once.
  EXPECT_EQ(kScreen.paintLineText(screenshot(), "green"), "green: 60");
  x->holdKey("w", Seconds(2.0));
  for (int quarter = 0; quarter < 4; ++quarter) {
    turn(M_PI / 2.0);
    const Image around = screenshot();
    EXPECT_EQ(cubePixels(around), 0) << "a cube is still drawn";
    EXPECT_FALSE(arrowTurn(around)) << "the arrow still shows";
  }
  EXPECT_EQ(kScreen.paintLineText(screenshot(), "green"), "green: 60");
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

}  // namespace
