// The player's settings in the real game: a settings file that turns the view faster,
// the other way up and without raw motion, read with its bad line named; and the
// settings screen, reached from the pause, changing the render scale at once, the view
// the same but for its sharpness while the overlay stays sharp, and the file keeping
// the change after the game has ended; and a game without the title sequence, opening on
// "Press Enter to continue!", whose title's settings screen turns the sequence back on
// for the next title.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/OverlayLayout.h"
#include "app/Settings.h"
#include "support/GameSession.h"
#include "support/GameSteps.h"
#include "support/ScratchDir.h"
#include "ViewReading.h"
#include "view/Camera.h"

namespace {

namespace fs = std::filesystem;
using tm_test::Image;
using tm_test::Seconds;

class SettingsTest : public tm_test::GameSession {
 protected:
  // Every game here keeps its settings in this test's folder.
  void SetUp() override {
    GameSession::SetUp();
    ASSERT_FALSE(folder.path().empty());
    playerFolder = folder.path().string();
    fs::create_directories(settingsFile().parent_path());
  }

  fs::path settingsFile() const { return folder.path() / "teblin-marquo" / "settings.ini"; }

  // Turns by (dx, dy) pixels of mouse motion and returns the view once it stands still.
  Image turnAndSettle(int dx, int dy, const Image& from) {
    x->moveBy(dx, dy);
    EXPECT_GT(waitForScreen([&](const Image& image) { return image.changedShare(from) > 0.3; }, Seconds(10)).width, 0)
        << "the motion did not turn the view";
    return settledView();
  }

  // P, then O: the settings screen over the paused view.
  void openSettings() {
    x->holdKey("p", Seconds(0.2));
    const vorn::OverlayText pausedLine = vorn::pausedText(kWidth, kHeight);
    const auto showsPaused = [&](const Image& image) {
      return image.countNear(pausedLine.x, kHeight - pausedLine.y - 30, kWidth, kHeight - pausedLine.y, {255, 255, 0},
                             30) > 300;
    };
    const Image paused = waitForScreen(showsPaused, Seconds(10));
    ASSERT_GT(paused.width, 0) << "P showed no pause";
    x->holdKey("o", Seconds(0.2));
    ASSERT_GT(waitForScreen([&](const Image& image) { return image.changedShare(paused) > 0.3; }, Seconds(10)).width, 0)
        << "O opened no settings screen";
  }

  // Down `rows` times on the settings screen. Each key acts when let go; the next press
  // waits for the highlight to move, which shows that the game saw the key let go (two
  // presses between two looks would be one).
  void moveDown(int rows) {
    for (int row = 0; row < rows; ++row) {
      const Image before = screenshot();
      x->holdKey("Down", Seconds(0.2));
      ASSERT_GT(waitForScreen([&](const Image& image) { return image.meanDifference(before) > 0.02; }, Seconds(10)).width,
                0)
          << "Down moved no highlight";
    }
  }

  const tm_test::ScratchDir folder{"tm-settings-e2e"};
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The camera's own turn: radians per pixel of motion.
constexpr float kTurnPerPixel = vorn::cameraTuning.mouseSpeed;

TEST_F(SettingsTest, ASettingsFileTurnsTheViewFasterTheOtherWayUpAndByEveryPixelWithoutRawMotion) {
  std::ofstream(settingsFile()) << "# the test's settings\n"
                                   "mouse_sensitivity = 2.0\n"
                                   "invert_y = 1\n"
                                   "raw_mouse = 0\n"
                                   "field_of_view = 300\n";
  launchIntoGame();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GE(game->waitForExactLine("settings.ini line 5: field_of_view 300 is out of range (50 to 110); using 65",
                                   Seconds(0)),
            0)
      << game->transcript();

  const Image start = settledView();
  ASSERT_GT(start.width, 0) << "the player never came to rest";
  autoplayer::Bearing believed = tm_test::startBearing();
  const tm_test::SkylineMatch atStart = tm_test::matchSkyline(start, believed);
  ASSERT_GE(atStart.columns, 40u) << "no skyline in view";

  // 100 pixels to the right at twice the rate turn as far as 200 pixels at the camera's.
  const Image turned = turnAndSettle(100, 0, start);
  believed.yaw -= 200 * kTurnPerPixel;
  const tm_test::SkylineMatch afterTurn = tm_test::matchSkyline(turned, believed);
  ASSERT_GE(afterTurn.columns, 40u) << "no skyline in view after the turn";
  EXPECT_NEAR(afterTurn.yawOff, atStart.yawOff, 0.05f) << "the turn was not twice the camera's";

  // The mouse drawn back toward the player looks up with the look inverted, by twice the rate.
  const Image raised = turnAndSettle(0, 30, turned);
  saveScreenshot(raised, "settings-inverted-look");
  believed.pitch += 60 * kTurnPerPixel;
  const tm_test::SkylineMatch afterRaise = tm_test::matchSkyline(raised, believed);
  ASSERT_GE(afterRaise.columns, 40u) << "no skyline in view after looking up";
  // (The skyline is read from the start's spawn point, a little off the resting eye, and
  // mapped through the pitch: a few hundredths; a wrong way or a wrong rate is 0.15 or more.)
  EXPECT_NEAR(afterRaise.elevationOff, atStart.elevationOff, 0.08f) << "the view did not look up by 0.3 rad";
  EXPECT_NEAR(afterRaise.yawOff, atStart.yawOff, 0.05f);

  // Without raw motion, many small moves and one move back by their sum leave the view
  // where it was: no motion lost.
  constexpr int kSteps = 40, kStepX = -3, kStepY = 1;
  for (int step = 0; step < kSteps; ++step) {
    x->moveBy(kStepX, kStepY);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  ASSERT_GT(waitForScreen([&](const Image& image) { return image.changedShare(raised) > 0.3; }, Seconds(10)).width, 0);
  x->moveBy(-kSteps * kStepX, -kSteps * kStepY);
  const Image back = waitForScreen([&](const Image& image) { return image.changedShare(raised) < 0.1; }, Seconds(15));
  EXPECT_GT(back.width, 0) << "the view did not come back: motion was lost (share of the view changed "
                           << screenshot().changedShare(raised) << ")";
  EXPECT_EQ(tm_test::endWithEscape(*x, *game, window, Seconds(30)), 0);
}

// Holds a key across a few frames and lets it go, then waits for the game to say `line`.
int pressAndHear(tm_test::XSession& x, tm_test::GameProcess& game, const std::string& key, const std::string& line) {
  const size_t from = game.lines().size();
  x.holdKey(key, Seconds(0.2));
  return game.waitForExactLine(line, Seconds(15), from);
}

// The share of the pixels in the rectangle that are the overlay's white letters.
double whiteShare(const Image& image, int x0, int y0, int x1, int y1) {
  return static_cast<double>(image.countNear(x0, y0, x1, y1, {255, 255, 255}, 8)) / ((x1 - x0) * (y1 - y0));
}

// `image` shrunk by `factor` in each direction, each pixel the mean of its block.
Image shrunk(const Image& image, int factor) {
  Image small;
  small.width = image.width / factor;
  small.height = image.height / factor;
  for (int y = 0; y < small.height; ++y)
    for (int x = 0; x < small.width; ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const Image::Rgb p = image.pixel(x * factor + dx, y * factor + dy);
          sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
        }
      for (int c : sum) small.rgb.push_back(static_cast<std::uint8_t>(c / (factor * factor)));
    }
  return small;
}

TEST_F(SettingsTest, TheSettingsScreenHalvesTheRenderScaleAtOnceAndTheFileKeepsIt) {
  launchIntoGame();
  ASSERT_FALSE(HasFatalFailure());
  const Image sharp = settledView();
  ASSERT_GT(sharp.width, 0) << "the player never came to rest";

  // P, then O, opens the screen over the paused view; Down four times reaches the render
  // scale, Left twice halves it.
  ASSERT_NO_FATAL_FAILURE(openSettings());
  ASSERT_NO_FATAL_FAILURE(moveDown(4));
  ASSERT_GE(pressAndHear(*x, *game, "Left", "Settings: render_scale = 0.75"), 0) << game->transcript();
  ASSERT_GE(pressAndHear(*x, *game, "Left", "Settings: render_scale = 0.5"), 0) << game->transcript();
  EXPECT_EQ(vorn::readSettingsText(readFile(settingsFile()), "settings.ini").settings.renderScale, 0.5f)
      << "the change was not kept at once";

  // Escape back to the pause, P back to the game: the same view, drawn at half the size.
  x->holdKey("Escape", Seconds(0.2));
  x->holdKey("p", Seconds(0.2));
  const Image halved = settledView();
  ASSERT_GT(halved.width, 0);
  saveScreenshot(halved, "render-scale-half");
  EXPECT_LT(shrunk(halved, 8).meanDifference(shrunk(sharp, 8)), 4.0) << "not the same view";
  EXPECT_GT(halved.meanDifference(sharp), 0.5) << "the view was not drawn at another size";
  // The points line's letters are as sharp as before: as many pure white pixels.
  const vorn::OverlayText points = vorn::pointsLine(0, kWidth, kHeight);
  const int top = kHeight - points.y - 30, bottom = kHeight - points.y + 8;
  const double before = whiteShare(sharp, 0, top, 120, bottom), after = whiteShare(halved, 0, top, 120, bottom);
  EXPECT_GT(before, 0.02) << "no points line";
  EXPECT_NEAR(after, before, 0.2 * before) << "the overlay was drawn at the smaller size too";

  // The screen again, where it was left: two rows down, the daylight sky on; back in
  // the game, the view's top is sky blue where the night was black.
  ASSERT_NO_FATAL_FAILURE(openSettings());
  ASSERT_NO_FATAL_FAILURE(moveDown(2));
  const Image skyOff = screenshot();
  ASSERT_GE(pressAndHear(*x, *game, "Right", "Settings: sky = 1"), 0) << game->transcript();
  saveScreenshot(waitForScreen([&](const Image& image) { return image.meanDifference(skyOff) > 0.02; }, Seconds(10)),
                 "settings");
  x->holdKey("Escape", Seconds(0.2));
  x->holdKey("p", Seconds(0.2));
  const Image daylight = settledView();
  ASSERT_GT(daylight.width, 0);
  saveScreenshot(daylight, "daylight-sky");
  int blue = 0;
  for (int y = 40; y < 90; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Image::Rgb p = daylight.pixel(x, y);
      blue += p.b > 150 && p.b > p.r + 30;
    }
  EXPECT_GT(blue, kWidth * 50 * 9 / 10) << "no daylight sky at the top of the view";

  EXPECT_EQ(tm_test::endWithEscape(*x, *game, window, Seconds(30)), 0);
  const vorn::Settings kept = vorn::readSettingsText(readFile(settingsFile()), "settings.ini").settings;
  EXPECT_EQ(kept.renderScale, 0.5f);
  EXPECT_TRUE(kept.sky);
}

// Any text of the title sequence: the red E of the title letters or the green GAME of
// the loading texts, neither of which "Press Enter to continue!" has.
bool showsTitleSequence(const Image& image) {
  constexpr int kWidth = tm_test::GameSession::kWidth, kMiddle = tm_test::GameSession::kHeight / 2;
  return image.countNear(kWidth * 3 / 10, kMiddle - 50, kWidth * 3 / 10 + 45, kMiddle + 2, {255, 0, 0}, 40) > 30 ||
         image.countNear(kWidth / 5, kMiddle - 50, kWidth * 3 / 8, kMiddle + 2, {0, 255, 0}, 40) > 100;
}

TEST_F(SettingsTest, WithoutTheTitleSequenceTheGameOpensOnPressEnterAndTheScreenTurnsItOnForTheNextTitle) {
  titleSequence = true;  // no --set of the fixture's: the test gives its own
  ASSERT_NE(launch({"--set", "intro=0"}), 0u);
  // The first screen drawn is "Press Enter to continue!", no title letters before it.
  const Image first = waitForScreen(
      [](const Image& image) { return showsTitleSequence(image) || tm_test::showsPressEnter(image); }, Seconds(60));
  ASSERT_GT(first.width, 0) << "nothing drawn\n" << game->transcript();
  EXPECT_TRUE(tm_test::showsPressEnter(first));
  EXPECT_FALSE(showsTitleSequence(first));

  // O on the title, Down to the title sequence's row, Right: on, and kept in the file;
  // this title stays on "Press Enter to continue!" (the next one shows the sequence).
  x->pointAt(window, kWidth / 2, kHeight / 2);
  x->holdKey("o", Seconds(0.2));
  ASSERT_GT(waitForScreen([](const Image& image) { return !tm_test::showsPressEnter(image); }, Seconds(10)).width, 0)
      << "O opened no settings screen";
  const std::vector<vorn::SettingInfo>& table = vorn::settingTable();
  const auto row = std::find_if(table.begin(), table.end(),
                                [](const vorn::SettingInfo& setting) { return setting.flag == &vorn::Settings::intro; });
  ASSERT_NE(row, table.end());
  ASSERT_NO_FATAL_FAILURE(moveDown(static_cast<int>(row - table.begin())));
  ASSERT_GE(pressAndHear(*x, *game, "Right", "Settings: intro = 1"), 0) << game->transcript();
  EXPECT_TRUE(vorn::readSettingsText(readFile(settingsFile()), "settings.ini").settings.intro);
  x->holdKey("Escape", Seconds(0.2));
  const Image back = waitForScreen(tm_test::showsPressEnter, Seconds(10));
  ASSERT_GT(back.width, 0) << "Escape did not go back to \"Press Enter to continue!\"";
  EXPECT_FALSE(showsTitleSequence(back));
  // Enter held as soon as it shows starts the game.
  ASSERT_GE(enterGame(), 0) << game->transcript();
  EXPECT_EQ(tm_test::endWithEscape(*x, *game, window, Seconds(30)), 0);

  // The next run, with the file's setting alone: the title letters first.
  ASSERT_NE(launch(), 0u);
  EXPECT_GT(waitForScreen(showsTitleSequence, Seconds(60)).width, 0) << "no title sequence with intro = 1";
  x->requestClose(window);
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

}  // namespace
