// The game as a player meets it: title sequence, a game with the function keys,
// walking, and hostile window changes, in a real window under Xvfb.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <csignal>
#include <optional>
#include <set>
#include <thread>

#include "support/GameSession.h"
#include "support/GameSteps.h"
#include "app/OverlayLayout.h"
#include "base/Facts.h"
#include "tests/autoplayer/ScreenReader.h"

namespace {

using tm_test::Image;
using tm_test::Seconds;
class GameTest : public tm_test::GameSession {
 protected:
  int shootGreenAt(int dx, int dy, Image& scored);
};

void sleepFor(double seconds) { std::this_thread::sleep_for(Seconds(seconds)); }

// Object names of the level as its OBJ file lists them.
std::multiset<std::string> levelObjectNames() {
  std::ifstream obj(std::filesystem::path(TM_RUN_DIR) / vorn::facts::treePath(vorn::facts::assetFiles.levelModel));
  std::multiset<std::string> names;
  std::string line;
  while (std::getline(obj, line))
    if (line.rfind("o ", 0) == 0) names.insert(line.substr(2));
  return names;
}

TEST_F(GameTest, StartsTitledAndListsEveryLevelMeshOnePerLine) {
  ASSERT_NE(launch(), 0u);
  const std::multiset<std::string> expected = levelObjectNames();
  ASSERT_FALSE(expected.empty());
  // The mesh names follow the "not enough parameters" line, before any other output;
  // the title is set before the level is read, so the names may still be coming.
  ASSERT_GE(game->waitForLine([](const std::string&) { return true; }, Seconds(60), expected.size()), 0)
      << game->transcript();
  const auto& lines = game->lines();
  const std::multiset<std::string> printed(lines.begin() + 1, lines.begin() + 1 + expected.size());
  EXPECT_EQ(printed, expected);
  x->requestClose(window);
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

TEST_F(GameTest, TitleLettersThenLoadingThenEnterStartsAGameOnlyWhenHeld) {
  titleSequence = true;
  ASSERT_NE(launch(), 0u);
  // Before 10 s: TEBLIN in yellow, red, magenta, green, cyan, blue on the middle line
  // (baseline 300 px from the bottom), MARQUO in white on the line at a quarter height.
  const Image title = waitForScreen(
      [](const Image& image) { return image.countNear(160, 250, 205, 302, {255, 255, 0}, 40) > 30; }, Seconds(30));
  ASSERT_GT(title.width, 0) << "no title letters";
  saveScreenshot(title, "title");
  const tm_test::Image::Rgb colours[] = {{255, 255, 0}, {255, 0, 0}, {255, 0, 255},
                                          {0, 255, 0},   {0, 255, 255}, {0, 0, 255}};
  for (int i = 0; i < 6; ++i) {
    const int x0 = kWidth * (2 + i) / 10;
    EXPECT_GT(title.countNear(x0, 300 - 50, x0 + 45, 300 + 2, colours[i], 40), 30) << "letter " << i;
  }
  EXPECT_GT(title.countNear(256, 450 - 50, 500, 452, {255, 255, 255}, 40), 150);

  // From 10 s to 15 s: GAME in green where the yellow T stood.
  const Image loading = waitForScreen(
      [](const Image& image) { return image.countNear(160, 250, 300, 302, {0, 255, 0}, 40) > 100; }, Seconds(20));
  ASSERT_GT(loading.width, 0) << "no loading text";
  EXPECT_EQ(loading.countNear(160, 250, 200, 302, {255, 255, 0}, 40), 0);

  ASSERT_TRUE(waitForPressEnter());
  // Below "Press Enter to continue!", the controls a game needs, in one white line, and
  // below them the way to the settings.
  const Image pressEnter = screenshot();
  saveScreenshot(pressEnter, "press-enter");
  // Text recognition hears the gaps between words unevenly: the letters are compared.
  const auto letters = [&](int top, int bottom) {
    std::string text = pressEnter.readText(0, top, kWidth, bottom, {255, 255, 255});
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(c); }), text.end());
    return text;
  };
  EXPECT_EQ(letters(kHeight / 2 + 20, kHeight * 62 / 100), "Move:WASDLook:mouseShoot:leftbuttonColour:wheelor1-5Pause:PQuit:Esc");
  EXPECT_EQ(letters(kHeight * 62 / 100, kHeight * 7 / 10), "Settings:pressO");
  // A tap released between two frames is not taken.
  x->pointAt(window, kWidth / 2, kHeight / 2);
  const size_t before = game->lines().size();
  for (int tap = 0; tap < 5; ++tap) {
    x->tapBetweenFrames(game->pid(), "Return");
    game->pump(Seconds(0.3));
  }
  EXPECT_EQ(game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(3), before), -1);
  EXPECT_GE(enterGame(), 0);
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

TEST_F(GameTest, FunctionKeysSwitchAndConfirmThenEscapeEnds) {
  launchIntoGame();
  sleepFor(1.5);  // the first game frame draws no scene: its view matrices come at its end
  const Image before = screenshot();

  struct Press {
    const char* key;
    const char* message;
  };
  const Press presses[] = {{"F2", "Frametime enabled!"},
                           {"F4", "Bilinear Textures enabled!"},
                           {"F5", "Mip-Mapping disabled!"},
                           {"F5", "Nearest Neighbour Mip-Mapping enabled!"},
                           {"F5", "Linear Mip-Mapping enabled!"},
                           {"F9", "Transparency disabled!"},
                           {"F9", "Transparency enabled!"},
                           {"F2", "Frametime disabled!"}};
  for (const Press& press : presses) {
    const size_t from = game->lines().size();
    x->keyTap(press.key);
    EXPECT_GE(game->waitForExactLine(press.message, Seconds(5), from), 0) << press.key;
    // Once on, the frame-time line comes once a second.
    if (std::string(press.message) == "Frametime enabled!") {
      EXPECT_GE(game->waitForLineStartingWith("frametime:", Seconds(5), from), 0);
    }
  }

  // Wireframe: the scene turns to lines on black.
  size_t from = game->lines().size();
  x->keyTap("F3");
  ASSERT_GE(game->waitForExactLine("Wireframe enabled!", Seconds(5), from), 0);
  const int blackBefore = before.countNear(0, 60, kWidth, kHeight - 60, {0, 0, 0}, 8);
  const Image lines = waitForScreen(
      [blackBefore](const Image& image) {
        return image.countNear(0, 60, kWidth, kHeight - 60, {0, 0, 0}, 8) > blackBefore + kWidth * kHeight / 10;
      },
      Seconds(15));
  EXPECT_GT(lines.width, 0) << "the view did not turn to lines on black";
  saveScreenshot(lines, "wireframe");
  // The overlay is no view of the scene: its letters stay filled and read.
  const autoplayer::ScreenReader screen(kWidth, kHeight);
  EXPECT_EQ(screen.pointsLineText(lines), "Points: 0");
  EXPECT_EQ(screen.paintLineText(lines, "yellow"), "yellow: 50");
  from = game->lines().size();
  x->keyTap("F3");
  EXPECT_GE(game->waitForExactLine("Wireframe disabled!", Seconds(5), from), 0);

  // Culling off: its confirmation, then no culled-count lines any more.
  from = game->lines().size();
  x->keyTap("F8");
  const int off = game->waitForExactLine("View-Frustum-Culling disabled!", Seconds(5), from);
  ASSERT_GE(off, 0);
  game->pump(Seconds(2.5));
  for (size_t i = off + 1; i < game->lines().size(); ++i)
    EXPECT_EQ(game->lines()[i].rfind("Number of Culled Objects: ", 0), std::string::npos);

  x->keyTap("Escape");
  EXPECT_GE(game->waitForExactLine("exiting...", Seconds(5)), 0);
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

TEST_F(GameTest, KeysPressedOnTheTitleDoNotActInTheGame) {
  titleSequence = true;  // the keys go in while the title letters show
  ASSERT_NE(launch(), 0u);
  const Image title = waitForScreen(
      [](const Image& image) { return image.countNear(160, 250, 205, 302, {255, 255, 0}, 40) > 30; }, Seconds(30));
  ASSERT_GT(title.width, 0) << "no title letters";
  // Escape and a function key on the title: the title ignores both, and the game that
  // follows must not act on them either.
  x->pointAt(window, kWidth / 2, kHeight / 2);
  x->holdKey("Escape", Seconds(0.4));
  x->keyTap("F3");
  ASSERT_TRUE(waitForPressEnter());
  const int started = enterGame();
  ASSERT_GE(started, 0);
  // A second of play: the next culled-count line.
  ASSERT_GE(game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30), started + 1), 0)
      << game->transcript();
  EXPECT_TRUE(game->running());
  for (const std::string& line : game->lines()) {
    EXPECT_NE(line, "exiting...");
    EXPECT_NE(line, "Wireframe enabled!");
  }
  // Escape pressed in the game still ends it at once.
  x->keyTap("Escape");
  EXPECT_GE(game->waitForExactLine("exiting...", Seconds(10)), 0);
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

// Share of the view that is night sky (near black), overlay rows left out.
double skyShare(const Image& image) {
  const int top = image.height / 10, bottom = image.height - image.height / 10;
  const int sky = image.countNear(0, top, image.width, bottom, {0, 0, 0}, 6);
  return static_cast<double>(sky) / (static_cast<double>(image.width) * (bottom - top));
}

TEST_F(GameTest, AfterAResizeTheOverlayKeepsItsPlaceAndTheViewDoesNotTurn) {
  launchIntoGame();
  // White letters of the points line where the layout puts it for the window's size.
  auto pointsLineShows = [](const Image& image) {
    const int baselineFromTop = image.height - vorn::pointsLine(0, image.width, image.height).y;
    const int letterHeight =
        std::max(4, static_cast<int>(image.width * vorn::facts::overlayPlaces.gameTextScale * 34));
    return image.countNear(0, baselineFromTop - letterHeight, image.width / 6, baselineFromTop + 2,
                           {255, 255, 255}, 150) > 8;
  };
  const size_t settled = game->lines().size();
  ASSERT_GE(game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30), settled), 0);
  const Image before = waitForScreen(pointsLineShows, Seconds(10));
  ASSERT_GT(before.width, 0) << "no points line before the resize";
  const double skyBefore = skyShare(before);

  const std::string id = std::to_string(window);
  for (const auto& [width, height] : {std::pair{1000, 700}, std::pair{300, 200}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    x->xdotool("windowsize " + id + " " + std::to_string(width) + " " + std::to_string(height));
    const Image resized = waitForScreen(
        [&](const Image& image) { return image.width == width && image.height == height && pointsLineShows(image); },
        Seconds(20));
    ASSERT_GT(resized.width, 0) << "the points line is not at the top left of the new size";
    // Frames after the resize have turned the camera, if anything does.
    const size_t from = game->lines().size();
    ASSERT_GE(game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30), from), 0);
    const Image later = screenshot();
    saveScreenshot(later, "resized-" + std::to_string(width));
    EXPECT_TRUE(pointsLineShows(later));
    EXPECT_NEAR(skyShare(later), skyBefore, 0.1) << "the view turned";
  }
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

TEST_F(GameTest, WalkingForwardChangesTheViewAndKeepsThePlayerOnTheLevel) {
  launchIntoGame();
  sleepFor(2.0);  // let the player body settle on the ground
  const Image start = screenshot();
  x->holdKey("w", Seconds(2.0));
  sleepFor(0.5);
  const Image walked = screenshot();
  EXPECT_GT(walked.meanDifference(start), 3.0);
  // Still standing in the level: the lower half of the view is not empty black.
  EXPECT_LT(walked.countNear(0, kHeight / 2, kWidth, kHeight - 40, {0, 0, 0}, 4), kWidth * kHeight / 4);
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

TEST_F(GameTest, ResizingAndUnmappingTheWindowKeepsTheGameRunning) {
  launchIntoGame();
  const std::string id = std::to_string(window);
  for (const char* size : {"640 480", "1024 300", "320 1", "800 600"}) {
    x->xdotool("windowsize " + id + " " + size);
    sleepFor(0.7);
    ASSERT_TRUE(game->running()) << size;
  }
  x->xdotool("windowunmap " + id);
  sleepFor(0.7);
  x->xdotool("windowmap " + id);
  sleepFor(0.7);
  ASSERT_TRUE(game->running());
  x->pointAt(window, kWidth / 2, kHeight / 2);
  x->keyTap("Escape");
  EXPECT_GE(game->waitForExactLine("exiting...", Seconds(10)), 0);
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

// Reads the points line (white, top left) and the paint line (its colour, bottom left)
// where the game's layout puts them.
const autoplayer::ScreenReader kScreen(tm_test::GameSession::kWidth, tm_test::GameSession::kHeight);
std::string pointsText(const Image& image) { return kScreen.pointsLineText(image); }
std::string paintText(const Image& image, const std::string& colour) { return kScreen.paintLineText(image, colour); }

// Selects green with the wheel, turns by (dx, dy) pixels of cursor offset and fires
// until the points rise. Returns the shots fired, 0 when three scored nothing;
// `scored` is the first screen with the points risen.
int GameTest::shootGreenAt(int dx, int dy, Image& scored) {
  // The wheel in either direction selects the next colour: yellow, blue, brown, green.
  x->xdotool("click 4");
  sleepFor(0.4);
  x->xdotool("click 5");
  sleepFor(0.4);
  x->xdotool("click 4");
  sleepFor(0.6);
  const Image before = screenshot();
  EXPECT_EQ(paintText(before, "green"), "green: 50");
  EXPECT_EQ(pointsText(before), "Points: 0");

  // The game turns by the pointer's motion.
  x->moveBy(dx, dy);
  sleepFor(0.6);
  // A ball that glances off can roll away before the frame's hit test: a few tries.
  for (int shots = 1; shots <= 3; ++shots) {
    x->xdotool("mousedown 1");
    sleepFor(0.4);
    x->xdotool("mouseup 1");
    scored = waitForScreen([](const Image& image) { return pointsText(image) != "Points: 0"; }, Seconds(5));
    if (scored.width > 0) return shots;
  }
  return 0;
}

// The bush 12 units ahead of the start, greenery: a little right and down onto its
// middle. Further down is the landscape, also greenery, in front of it.
constexpr int kBushDx = 15, kBushDy = 25;
constexpr int kGroundBeforeBushDx = 16, kGroundBeforeBushDy = 52;

// The mean row of the painted bush (pure green, unlike the unpainted grass) in the
// middle of the view; -1 when it is not there, or when the whole ground is painted.
double paintedBushRow(const Image& image) {
  long rows = 0, pixels = 0;
  for (int y = 60; y < image.height - 60; ++y)
    for (int x = 150; x < image.width - 150; ++x) {
      const Image::Rgb p = image.pixel(x, y);
      if (p.r < 40 && p.b < 40 && p.g > 90) {
        rows += y;
        ++pixels;
      }
    }
  return pixels > 200 && pixels < 20000 ? static_cast<double>(rows) / static_cast<double>(pixels) : -1.0;
}

TEST_F(GameTest, TheSpaceBarLiftsThePlayerOnlyNearTheGround) {
  launchIntoGame();
  sleepFor(2.0);
  Image marked;
  ASSERT_GT(shootGreenAt(kBushDx, kBushDy, marked), 0) << "three shots scored nothing";
  saveScreenshot(marked, "game");
  sleepFor(1.0);
  const double resting = paintedBushRow(screenshot());
  ASSERT_GE(resting, 0.0) << "the painted bush is not in view";

  // Held space lifts the eye while the sphere is near the ground (the bush sinks on
  // the screen); once it is a few units up the key does nothing, so it hovers
  // instead of flying off.
  x->keyDown("space");
  double deepest = resting;
  for (int sample = 0; sample < 10; ++sample) {
    sleepFor(0.2);
    const double row = paintedBushRow(screenshot());
    ASSERT_GE(row, 0.0) << "the bush left the view after " << (sample + 1) * 200 << " ms of space";
    deepest = std::max(deepest, row);
  }
  x->keyUp("space");
  EXPECT_GT(deepest - resting, 20.0) << "space did not lift the player";
  EXPECT_LT(deepest - resting, 220.0) << "space lifted the player far off the ground";

  // Let go, the player comes down where it stood.
  sleepFor(3.0);
  EXPECT_NEAR(paintedBushRow(screenshot()), resting, 4.0);
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

// The whole countdown, in quarter-second frames by the stepped clock (tests/steppedclock):
// held to a quarter of a second of real time while the test shoots and looks, then, once
// the test signals, as fast as they are drawn, up to the countdown's last 15 seconds,
// which run live, as do the lost screen and the next game. What is checked where:
// - the stepped run: everything a player sees, as the test plays it;
// - its recording, replayed by the game itself at the recorded pace: in step to the end
//   (the points, the paint and the painted meshes every second and at the end; the
//   console line for line), and the lost screen with the same summary, since the
//   summary's seconds are the timer's answers, which no fingerprint holds.
TEST_F(GameTest, AShotScoresThenTheCountdownRunsOutToTheLostScreenAndEnterStartsAgain) {
  titleSequence = true;  // the lost screen's Enter leads to the title letters again
  runner = {TM_STEPPED_CLOCK_BINARY, "--step", "0.25", "--paced", "--until", "185"};
  launchIntoGame();
  sleepFor(2.0);
  Image scored;
  const int shots = shootGreenAt(kGroundBeforeBushDx, kGroundBeforeBushDy, scored);
  ASSERT_GT(shots, 0) << "three shots scored nothing";
  EXPECT_EQ(pointsText(scored), "Points: 150");
  // The paint line is read against the night sky: the ground behind it is painted
  // now, in the line's own colour.
  // Looking further up is harmless: the view stops short of straight up.
  const Image sky =
      turnUntil(0, -280, [](const Image& image) { return kScreen.skyBehindPaintLine(image); }, Seconds(5));
  ASSERT_GT(sky.width, 0) << "no sky behind the paint line";
  const std::string paintLeft = "green: " + std::to_string(50 - shots);
  EXPECT_EQ(paintText(sky, "green"), paintLeft);
  x->keyTap("F2");  // frame times on the console, to see how often the lost screen reports
  ASSERT_GE(game->waitForExactLine("Frametime enabled!", Seconds(10)), 0);

  // The countdown runs out: the lost screen.
  ASSERT_EQ(kill(game->pid(), SIGUSR1), 0);  // the stepped clock's frames, as fast as they are drawn
  const auto showsLost = [](const Image& image) { return image.countNear(80, 250, 700, 302, {255, 255, 0}, 40) > 300; };
  const Image lost = waitForScreen(showsLost, Seconds(260));
  ASSERT_GT(lost.width, 0) << "no result screen";
  saveScreenshot(lost, "lost");
  EXPECT_EQ(lost.readText(70, 250, 700, 310, {255, 255, 0}, 40), "Oh no you have lost...");
  // Below the result, the game's points and the seconds it took, then how to go on.
  const std::optional<autoplayer::ScreenReader::Result> result = kScreen.readResult(lost);
  ASSERT_TRUE(result);
  int points = -1, seconds = -1;
  EXPECT_EQ(std::sscanf(result->summary.c_str(), "%d points in %d seconds", &points, &seconds), 2) << result->summary;
  EXPECT_EQ(points, 150);
  // The countdown's 200 ticks, the first at the first frame; each tick drops what its
  // second ran over by, so on a busy machine the game takes a little longer.
  EXPECT_GE(seconds, 195) << result->summary;
  EXPECT_LE(seconds, 230) << result->summary;
  EXPECT_EQ(kScreen.lineText(lost, vorn::resultSummaryTexts(0, 0.0, kWidth, kHeight).back()),
            "Press Enter to play again or Escape to quit");

  // The lost screen reports once a second of real time: its frame time, the time since
  // the last game frame, grows by about a second from one line to the next.
  std::vector<double> reported;
  game->pump(Seconds(0.5));  // the game's lines from before the lost screen
  for (size_t from = game->lines().size(); reported.size() < 3;) {
    const int line = game->waitForLineStartingWith("frametime:", Seconds(10), from);
    ASSERT_GE(line, 0) << "no frame-time line on the lost screen";
    reported.push_back(std::stod(game->lines()[line].substr(std::string("frametime:").size())));
    from = line + 1;
  }
  EXPECT_GT(reported[1] - reported[0], 900.0) << reported[0] << " then " << reported[1];
  EXPECT_GT(reported[2] - reported[1], 900.0) << reported[1] << " then " << reported[2];

  // Enter on the result screen: the title again, then a new game from 0 points with
  // the paint left from the last one.
  // Keys go where the pointer is (no window manager): the pointer may have been left off
  // the window when the game let it go, so it is put back first, as a player would.
  x->pointAt(window, kWidth / 2, kHeight / 2);
  x->holdKey("Return", Seconds(0.5));
  const Image title = waitForScreen(
      [](const Image& image) { return image.countNear(160, 250, 205, 302, {255, 255, 0}, 40) > 30; }, Seconds(30));
  ASSERT_GT(title.width, 0) << "Enter on the lost screen showed no title";
  ASSERT_TRUE(waitForPressEnter());
  // The fire button held down while the game starts fires nothing: a shot needs the
  // button seen released in the game first.
  x->pointAt(window, kWidth / 2, kHeight / 2);
  x->xdotool("mousedown 1");
  const int started = enterGame();
  ASSERT_GE(started, 0);
  ASSERT_GE(game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(30), started + 1), 0);
  Image last;
  const Image next = waitForScreen(
      [&last](const Image& image) {
        last = image;
        return pointsText(image) == "Points: 0";
      },
      Seconds(10));
  saveScreenshot(last, "next-game");
  ASSERT_GT(next.width, 0) << "points line of the next game: " << pointsText(last);
  EXPECT_EQ(paintText(next, "green"), paintLeft);
  EXPECT_EQ(next.countNear(80, 250, 700, 302, {255, 255, 0}, 40), 0) << "the lost screen is still there";
  x->xdotool("mouseup 1");

  // Escape ends the program.
  ASSERT_EQ(x->holdKeyUntilExit("Escape", *game, Seconds(30)), 0);
  const std::vector<std::string> recorded = game->lines();

  playRecording("--replay");
  window = tm_test::awaitTitledWindow(*x, *game, Seconds(90));
  ASSERT_NE(window, 0u);
  // After the game's start, the first screen with a yellow line across the middle is
  // the lost screen ("Press Enter to continue!" has one too).
  ASSERT_GE(game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(120)), 0) << game->transcript();
  const Image replayedLost = waitForScreen(showsLost, Seconds(260));
  ASSERT_GT(replayedLost.width, 0) << "the replay showed no result screen";
  // A replay keeps no best game: no line of it below the summary.
  EXPECT_EQ(replayedLost.readText(70, 250, 700, 310, {255, 255, 0}, 40), "Oh no you have lost...");
  EXPECT_EQ(kScreen.lineText(replayedLost, vorn::resultSummaryTexts(0, 0.0, kWidth, kHeight).front()),
            result->summary);
  expectPlayedInStep(recorded);
}

}  // namespace
