// The game in a player's hands, in a real window under Xvfb: mouse look that loses no
// motion however busy the machine, a game that starts facing the start view wherever the
// pointer was, full screen, the crosshair and the cues of a hit, the number keys, and P.
//
// Sections: fixture and readers · mouse look · aim and hits · pause · full screen.
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "app/OverlayLayout.h"
#include "base/Facts.h"
#include "support/GameSession.h"
#include "support/GameSteps.h"
#include "ViewReading.h"
#include "tests/autoplayer/ScreenReader.h"
#include "view/Camera.h"

namespace {

using tm_test::Image;
using tm_test::Seconds;
using Clock = std::chrono::steady_clock;

// ---- fixture and readers ---------------------------------------------------------

constexpr int kWidth = tm_test::GameSession::kWidth, kHeight = tm_test::GameSession::kHeight;
const autoplayer::ScreenReader kScreen(kWidth, kHeight);
const tm_test::Image::Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// The bush 12 units ahead of the start view: a little right of and below the centre.
constexpr int kBushDx = 15, kBushDy = 25;
// Below this share of changed squares two views are the same view (see changedShare):
// the arrow to the cube with its label changes about 0.02 of an 800 x 600 view, one lost
// 4-pixel move about 0.39.
constexpr double kStillShare = 0.1;

void sleepFor(double seconds) { std::this_thread::sleep_for(Seconds(seconds)); }

class ControlsTest : public tm_test::GameSession {
 protected:
  // The square of `half` pixels around the centre of the view, captured alone: quick
  // enough to catch a cue that shows for a quarter of a second.
  Image centre(int half = 40) { return x->capture(window, kWidth / 2 - half, kHeight / 2 - half, 2 * half, 2 * half); }

  // Watches the centre of the view until `shows` is true of it (true), or `timeout` ends.
  // With `fire`, it fires one ball first, watching from the moment the button goes down
  // (the button is let go a moment later): a cue lasts only a quarter of a second.
  bool watchCentre(const std::function<bool(const Image&)>& shows, Seconds timeout, bool fire = false) {
    const auto start = Clock::now(), end = start + std::chrono::duration_cast<Clock::duration>(timeout);
    const auto letGo = start + std::chrono::milliseconds(150);
    if (fire) x->buttonDown(1);
    bool held = fire, seen = false;
    while (!seen && Clock::now() < end && game->running()) {
      seen = shows(centre());
      if (held && Clock::now() >= letGo) {
        x->buttonUp(1);
        held = false;
      }
    }
    if (held) x->buttonUp(1);
    return seen;
  }
};

// Work that keeps both cores busy for as long as it lives: a spinning thread and a
// second game, in a game of its own on a display of its own.
class MachineLoad {
 public:
  MachineLoad() {
    spinner = std::thread([this] {
      volatile unsigned long sink = 0;
      while (!stop) sink = sink + 1;
    });
    tm_test::GameProcess::Options options;
    options.display = display.name();
    options.arguments = tm_test::skippingTheTitleSequence({"800", "600"});
    second = std::make_unique<tm_test::GameProcess>(options);
    session = std::make_unique<tm_test::XSession>(display.name());
  }
  ~MachineLoad() {
    stop = true;
    spinner.join();
  }
  // Takes the second game into play once its title offers it; true when it plays.
  bool secondGamePlays() {
    const Window w = tm_test::awaitTitledWindow(*session, *second, Seconds(90));
    if (!w) return false;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end && !tm_test::showsPressEnter(session->capture(w))) sleepFor(0.2);
    return tm_test::holdEnterIntoGame(*session, *second, w) >= 0;
  }

 private:
  std::atomic<bool> stop{false};
  std::thread spinner;
  tm_test::XvfbDisplay display;
  std::unique_ptr<tm_test::GameProcess> second;
  std::unique_ptr<tm_test::XSession> session;
};

// ---- mouse look ------------------------------------------------------------------

TEST_F(ControlsTest, AGameStartsAtTheStartViewWhereverThePointerWasAndTurnsByEveryBitOfMotionUnderLoad) {
  ASSERT_NE(launch(), 0u);
  MachineLoad load;
  ASSERT_TRUE(waitForPressEnter()) << game->transcript();
  // The pointer far from the centre, with a click there, before Enter.
  x->pointAt(window, 5, 5);
  x->buttonDown(1);
  x->buttonUp(1);
  x->keyDown("Return");
  const int started = game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30), game->lines().size());
  x->keyUp("Return");
  ASSERT_GE(started, 0) << "holding Enter started no game";
  ASSERT_TRUE(load.secondGamePlays()) << "the second game did not get going";

  const Image start = settledView();
  saveScreenshot(start, "start-view-pointer-off-centre");
  const tm_test::SkylineMatch startMatch = tm_test::matchSkyline(start, tm_test::startBearing());
  ASSERT_GE(startMatch.columns, 40u) << "no skyline in view";
  // The skyline is matched from the player's spawn point, a few units from where the eye
  // rests, which leaves a degree or two; a game turned by the pointer's offset would be
  // off by radians.
  EXPECT_NEAR(startMatch.yawOff, 0.0f, 0.08f) << "the game started turned sideways";
  EXPECT_NEAR(startMatch.elevationOff, 0.0f, 0.02f) << "the game started looking up or down";

  // Sixty small moves, one every few frames at most, while both cores are busy; then one
  // move back by their sum. Any move lost on the way leaves the view turned.
  constexpr int kSteps = 60, kStepX = 4, kStepY = -2;
  for (int step = 0; step < kSteps; ++step) {
    x->moveBy(kStepX, kStepY);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  const Image turned = waitForScreen([&](const Image& image) { return image.meanDifference(start) > 5.0; }, Seconds(10));
  ASSERT_GT(turned.width, 0) << "the small moves did not turn the view";
  x->moveBy(-kSteps * kStepX, -kSteps * kStepY);
  // The arrow to the cube and the countdown change on their own; the landscape must not.
  const Image back = waitForScreen([&](const Image& image) { return image.changedShare(start) < kStillShare; }, Seconds(15));
  saveScreenshot(back.width ? back : screenshot(), "turned-back");
  ASSERT_GT(back.width, 0) << "the view did not come back: motion was lost (share of the view changed "
                           << screenshot().changedShare(start) << ")";
}

// ---- aim and hits ----------------------------------------------------------------

// The cue of a hit that scored: dark-rimmed ticks on the diagonals between the arms. A
// rim lets a quarter of what lies under it through, so over the brightest paint it is
// still no lighter than 64 in any channel.
bool showsScoredCue(const Image& around) {
  const int c = around.width / 2;
  int dark = 0;
  for (const auto& [sx, sy] : {std::pair{1, 1}, {-1, 1}, {-1, -1}, {1, -1}})
    dark += around.countNear(c + sx * 9 - 4, c + sy * 9 - 4, c + sx * 9 + 4, c + sy * 9 + 4, kBlack, 70) > 0 ? 1 : 0;
  return dark == 4;
}

// The cue of a refused shot: a grey frame just outside the arms.
bool showsRefusedCue(const Image& around) {
  const int c = around.width / 2;
  const tm_test::Image::Rgb grey{179, 179, 179};
  return around.countNear(c - 24, c - 24, c + 24, c - 18, grey, 30) > 20 &&
         around.countNear(c - 24, c + 18, c + 24, c + 24, grey, 30) > 20;
}

TEST_F(ControlsTest, TheCrosshairShowsWhereTheShotGoesNumberKeysSelectAndEachHitShowsWhatItDid) {
  launchIntoGame();
  const Image start = settledView();
  saveScreenshot(start, "crosshair");
  EXPECT_TRUE(tm_test::showsCrosshair(centre())) << "no crosshair at the centre of the view";

  // The number keys select the paints directly, in name order.
  for (int key = 1; key <= 5; ++key) {
    const std::string name = vorn::facts::namedPaints[key - 1].name;
    x->keyTap(std::to_string(key));
    EXPECT_GT(waitForScreen([&](const Image& image) { return kScreen.selectedColour(image) == name; }, Seconds(10)).width, 0)
        << key << " did not select " << name;
  }

  // Yellow on the bush, which takes only green: a wasted shot, shown as such.
  x->moveBy(kBushDx, kBushDy);
  x->keyTap("5");
  ASSERT_GT(waitForScreen([](const Image& image) { return kScreen.selectedColour(image) == "yellow"; }, Seconds(10)).width, 0);
  bool refusedSeen = false;
  for (int shot = 0; shot < 3 && !refusedSeen; ++shot) refusedSeen = watchCentre(showsRefusedCue, Seconds(5), true);
  EXPECT_TRUE(refusedSeen) << "no cue for a refused shot";
  EXPECT_EQ(kScreen.pointsLineText(screenshot()), "Points: 0");

  // Green on the bush: it scores, and the cue says so.
  x->keyTap("3");
  ASSERT_GT(waitForScreen([](const Image& image) { return kScreen.selectedColour(image) == "green"; }, Seconds(10)).width, 0);
  // A ball can glance off the round bush between two hit tests: a few tries while
  // nothing has scored, each watched from its press.
  Image cue;
  bool scoredSeen = false;
  for (int shot = 0; shot < 3 && !scoredSeen && kScreen.pointsLineText(screenshot()) == "Points: 0"; ++shot)
    scoredSeen = watchCentre(
        [&cue](const Image& image) {
          cue = image;
          return showsScoredCue(image);
        },
        Seconds(5), true);
  EXPECT_TRUE(scoredSeen) << "no cue for a shot that scored";
  saveScreenshot(cue, "scored-cue");
  EXPECT_GT(waitForScreen([](const Image& image) { return kScreen.pointsLineText(image) == "Points: 150"; }, Seconds(10)).width,
            0);
  // Brief: gone again while the game goes on.
  EXPECT_TRUE(watchCentre([](const Image& image) { return !showsScoredCue(image) && tm_test::showsCrosshair(image); }, Seconds(5)));
}

// ---- pause -----------------------------------------------------------------------

// The countdown line's number, as read.
std::string countdownText(const Image& image) {
  const vorn::OverlayText line = vorn::countdownLine(0, image.width, image.height);
  const int baseline = image.height - line.y;
  return image.readText(line.x - 4, baseline - 20, line.x + 200, baseline + 6, kWhite, 60);
}

bool showsPausedLine(const Image& image) {
  const int baseline = image.height / 2;
  return image.countNear(image.width / 5, baseline - image.height / 12, image.width * 4 / 5, baseline + 4,
                         {255, 255, 0}, 40) > 300;
}

TEST_F(ControlsTest, PHoldsTheCountdownAndTheWorldAndPGoesOnWithoutATurn) {
  launchIntoGame();
  const Image before = settledView();
  const std::string countdownBefore = countdownText(before);
  ASSERT_EQ(countdownBefore.rfind("Countdown: ", 0), 0u) << countdownBefore;

  x->keyTap("p");
  const Image paused = waitForScreen(showsPausedLine, Seconds(10));
  ASSERT_GT(paused.width, 0) << "no paused line";
  saveScreenshot(paused, "paused");
  // Held still: no second of the countdown passes, nothing in view moves, and the mouse
  // (free now) turns nothing.
  game->drain();
  const size_t from = game->lines().size();
  x->moveBy(150, 40);
  sleepFor(3.0);
  game->drain();
  for (size_t i = from; i < game->lines().size(); ++i)
    EXPECT_NE(game->lines()[i].rfind("Number of Culled Objects: ", 0), 0u) << "a second passed while paused";
  EXPECT_LT(screenshot().meanDifference(paused), 0.3) << "the world moved while paused";

  x->keyTap("p");
  ASSERT_GE(game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(20), game->lines().size()), 0)
      << "the game did not go on";
  const Image after = screenshot();
  EXPECT_FALSE(showsPausedLine(after));
  EXPECT_LT(after.changedShare(before), kStillShare) << "the view turned across the pause";
  const int secondsBefore = std::stoi(countdownBefore.substr(11));
  const std::string countdownAfter = countdownText(after);
  ASSERT_EQ(countdownAfter.rfind("Countdown: ", 0), 0u) << countdownAfter;
  EXPECT_LE(secondsBefore - std::stoi(countdownAfter.substr(11)), 2) << "the countdown ran on while paused";
}

// ---- full screen -----------------------------------------------------------------

TEST_F(ControlsTest, FullScreenLaysOutForTheScreenItGetsAndTurnsByMotionAlone) {
  // The virtual screen cannot change its mode: full screen at 1280 x 720 gets the whole
  // 1600 x 1200 screen, and every screen lays out for that.
  ASSERT_NE(launch({"1280", "720", "1"}), 0u);
  int width = 0, height = 0;
  x->size(window, width, height);
  EXPECT_EQ(width, 1600);
  EXPECT_EQ(height, 1200);
  ASSERT_TRUE(waitForPressEnter()) << "\"Press Enter to continue!\" is not where the screen's size puts it";
  ASSERT_GE(enterGame(), 0);
  const Image start = settledView();
  const Image middle = x->capture(window, width / 2 - 40, height / 2 - 40, 80, 80);
  EXPECT_TRUE(tm_test::showsCrosshair(middle)) << "no crosshair at the centre of the screen";

  x->moveBy(120, 0);
  ASSERT_GT(waitForScreen([&](const Image& image) { return image.meanDifference(start) > 5.0; }, Seconds(10)).width, 0)
      << "motion did not turn the view";
  // Then it stays put: one game second later the view is the same.
  const Image turned = settledView();
  saveScreenshot(turned, "full-screen");
  game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30), game->lines().size());
  EXPECT_LT(screenshot().changedShare(turned), kStillShare) << "the view goes on turning";
  EXPECT_EQ(tm_test::endWithEscape(*x, *game, window, Seconds(30)), 0);
}

}  // namespace
