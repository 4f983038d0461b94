// The floating cube as a player finds it: from the start, turn to the way the lamp posts
// line, walk it to the meadow, steer onto the cube as it glides past, and take its paint.
#include <algorithm>
#include <cmath>
#include <thread>

#include "base/Facts.h"
#include "support/GameSession.h"
#include "tests/autoplayer/ScreenReader.h"
#include "tools/assets/Level.h"
#include "view/Camera.h"

namespace {

using tm_test::Image;
using tm_test::Seconds;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = tm_test::GameSession::kWidth, kHeight = tm_test::GameSession::kHeight;
constexpr double kRadiansPerCursorPixel = vorn::cameraTuning.mouseSpeed;  // the mouse look's turn per pixel
const double kStartYaw = glm::radians(double{vorn::facts::startPose.yawDegrees});
// Radians of view per pixel across the screen: the vertical field of view over the height.
const double kRadiansPerScreenPixel =
    2.0 * std::atan(std::tan(double{vorn::cameraTuning.verticalFieldOfView} / 2.0)) / kHeight;

void sleepFor(double seconds) { std::this_thread::sleep_for(Seconds(seconds)); }

// Reads the overlay where the game's layout puts it.
const autoplayer::ScreenReader kScreen(kWidth, kHeight);

// The cubes' green (the big cube's and the small ones'), unlike any unpainted surface:
// strongly green with little red or blue. The overlay's lines are left out.
struct CubePixels {
  int count = 0;
  double meanX = 0.0;
};
CubePixels cubePixels(const Image& image) {
  CubePixels found;
  double sumX = 0.0;
  const autoplayer::ScreenReader::Box paint = kScreen.paintLineBox(), points = kScreen.pointsLineBox();
  for (int y = points.y1; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (y >= paint.y0 && y < paint.y1 && x < paint.x1) continue;
      const Image::Rgb p = image.pixel(x, y);
      if (p.g > 90 && p.g > 3 * std::max(p.r, p.b)) {
        ++found.count;
        sumX += x;
      }
    }
  }
  if (found.count > 0) found.meanX = sumX / found.count;
  return found;
}

class PickupTest : public tm_test::GameSession {
 protected:
  // Turns the view by `yaw` radians (positive turns left) and `pitch` (positive looks
  // up) in equal mouse moves of at most 250 pixels, each seen to change the view.
  void turn(double yaw, double pitch = 0.0) {
    const int dx = static_cast<int>(std::lround(-yaw / kRadiansPerCursorPixel));
    const int dy = static_cast<int>(std::lround(-pitch / kRadiansPerCursorPixel));
    const int steps = std::max(1, (std::max(std::abs(dx), std::abs(dy)) + 249) / 250);
    for (int step = 0; step < steps; ++step) {
      const int stepX = dx * (step + 1) / steps - dx * step / steps;
      const int stepY = dy * (step + 1) / steps - dy * step / steps;
      const Image before = screenshot();
      x->moveBy(stepX, stepY);
      const bool turned =
          waitForScreen([&before](const Image& image) { return image.meanDifference(before) > 2.0; }, Seconds(3))
              .width > 0;
      if (!turned) ADD_FAILURE() << "the view did not turn";
    }
  }

  // The paint line read with the view turned up to the night sky (near the hills the
  // ground can still show; the line's outline keeps it readable there too).
  std::string paintAgainstTheSky() {
    turn(0.0, 1.5);
    Image view = waitForScreen(
        [](const Image& image) { return kScreen.skyBehindPaintLine(image); },
        Seconds(5));
    if (view.width == 0) view = screenshot();
    const std::string text = kScreen.paintLineText(view, "green");
    turn(0.0, -1.5);
    return text;
  }
};

TEST_F(PickupTest, WalkingTheWayFromTheStartIntoTheCubeGivesTenGreenOnce) {
  launchIntoGame();
  const int settled = game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30));
  ASSERT_GE(settled, 0);
  ASSERT_GE(game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30), settled + 1), 0);

  // Green: yellow is selected first, then blue, brown, green, one wheel step each.
  for (int step = 0; step < 3; ++step) {
    x->xdotool("click 5");
    sleepFor(0.3);
  }
  const Image green = waitForScreen(
      [](const Image& image) { return kScreen.selectedColour(image) == "green"; },
      Seconds(10));
  ASSERT_GT(green.width, 0) << "green is not selected";
  EXPECT_EQ(paintAgainstTheSky(), "green: 50");

  // Face the way: from the start towards where it meets the cube's run.
  const glm::vec3 start = vorn::facts::startPose.playerBody;
  const double wayYaw = std::atan2(vorn::assets::kWayEnd.x - start.x, vorn::assets::kWayEnd.y - start.z);
  turn((wayYaw - kStartYaw) / 2.0);
  turn((wayYaw - kStartYaw) / 2.0);
  const Image facingTheWay = screenshot();
  saveScreenshot(facingTheWay, "way-to-the-cube");

  // Walk it; once the cubes show, steer onto them. They are gone once taken.
  x->keyDown("w");
  bool seen = false, taken = false;
  int largest = 0;
  const auto deadline = Clock::now() + Seconds(180);
  while (Clock::now() < deadline && game->running()) {
    game->pump(Seconds(0.3));
    const Image view = screenshot();
    const CubePixels cubes = cubePixels(view);
    if (cubes.count >= 4) {
      if (!seen) saveScreenshot(view, "cube-in-view");
      seen = true;
      largest = std::max(largest, cubes.count);
      const double offset = cubes.meanX - kWidth / 2.0;
      if (std::abs(offset) > 8.0)
        x->moveBy(static_cast<int>(std::lround(offset * kRadiansPerScreenPixel / kRadiansPerCursorPixel)), 0);
    } else if (seen && largest > 150 && cubes.count == 0) {
      // Right at the cube, and now nothing of it left anywhere in view.
      const Image again = screenshot();
      if (cubePixels(again).count == 0) {
        taken = true;
        break;
      }
    }
  }
  x->keyUp("w");
  ASSERT_TRUE(seen) << "the cubes never came into view";
  ASSERT_TRUE(taken) << "walked into nothing: the largest view of the cubes had " << largest << " pixels";
  EXPECT_EQ(paintAgainstTheSky(), "green: 60");

  // Walking back over the meadow where the cube was (the hills rise ahead) gives nothing
  // more, and no cube is drawn any more.
  turn(M_PI);
  x->holdKey("w", Seconds(2.0));
  for (int quarter = 0; quarter < 4; ++quarter) {
    turn(M_PI / 2.0);
    EXPECT_EQ(cubePixels(screenshot()).count, 0) << "a cube is still drawn";
  }
  EXPECT_EQ(paintAgainstTheSky(), "green: 60");
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

}  // namespace
