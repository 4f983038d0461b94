// Start-up through the real binary: the command line, the window (one larger than the
// display too), and the ways the program ends before and after the frame loop.
#include <chrono>
#include <thread>

#include "support/GameSession.h"
#include "support/GameSteps.h"
#include "ViewReading.h"

namespace {

using tm_test::Seconds;
using StartupTest = tm_test::E2eTest;

// The tests compare these texts whole, so they must match the game's output letter for letter,
// spelling included. This one also holds the path the binary was built under, so the game has to
// be started by that same path.
const std::string kExecuting = std::string("you are executing '") + TM_GAME_BINARY + "'";
const std::string kNotEnough = "not enough parameters, it should be 3 integers";
const std::string kFirst = "you failed with the first command line argmument, please try again";
const std::string kSecond = "you failed with the second command line argmument, please try again";
const std::string kThird = "you failed with the third command line argmument, please try again";
const std::string kNoWindow = "No window ...";
const std::string kAtLeastOne = " pixels cannot be made: width and height must be at least 1";

struct CommandLineCase {
  // A fatal case lists the program's entire output here. A case that opens a window lists only the
  // beginning, and later lines are free.
  std::vector<std::string> arguments;
  std::vector<std::string> firstLines;
  int exitStatus;      // 1: fatal before the window; 0: a window that is then closed
  int width, height;   // window size for the good cases
};

// GoogleTest finds this function by argument lookup and uses it to name a failing case. The
// brackets keep arguments apart, and a case without arguments prints just "args:".
void PrintTo(const CommandLineCase& c, std::ostream* os) {
  *os << "args:";
  for (const auto& a : c.arguments) *os << " [" << a << "]";
}

class CommandLineTest : public tm_test::E2eTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, WritesItsLinesAndEndsAsExpected) {
  const CommandLineCase& c = GetParam();
  tm_test::GameProcess& game = startGame(c.arguments);
  // A fatal case leaves early, because there is no window to measure or close.
  if (c.exitStatus == 1) {
    EXPECT_EQ(game.waitForExit(Seconds(30)), 1);
    ASSERT_GE(game.lines().size(), c.firstLines.size());
    EXPECT_EQ(std::vector<std::string>(game.lines().begin(), game.lines().end()), c.firstLines);
    return;
  }
  const Window window = x->waitForWindow(game.pid(), Seconds(60));
  ASSERT_NE(window, 0u);
  int width = 0, height = 0;
  x->size(window, width, height);
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(height, c.height);
  // The window can appear before its lines have been read, so output is collected a little longer.
  game.pump(Seconds(0.5));
  // Fewer lines than expected must stop the test here, since the range built next would run past
  // the end.
  ASSERT_GE(game.lines().size(), c.firstLines.size()) << game.transcript();
  EXPECT_EQ(std::vector<std::string>(game.lines().begin(), game.lines().begin() + c.firstLines.size()),
            c.firstLines);
  // The executing line is written only when a size is given.
  if (c.firstLines.front() == kNotEnough) {
    // With position 0, rfind matches only at the start of a line, so npos means the line does not
    // begin with this text.
    for (const std::string& line : game.lines()) EXPECT_EQ(line.rfind("you are executing", 0), std::string::npos);
  }
  x->requestClose(window);
  EXPECT_EQ(game.waitForExit(Seconds(60)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(CommandLineCase{{}, {kNotEnough}, 0, 800, 600},
                      CommandLineCase{{"1024"}, {kNotEnough}, 0, 800, 600},
                      CommandLineCase{{"1024", "768"}, {kExecuting}, 0, 1024, 768},
                      CommandLineCase{{"1024", "abc"}, {kExecuting, kSecond}, 1, 0, 0},
                      CommandLineCase{{"800px", "600"}, {kExecuting}, 0, 800, 600},
                      CommandLineCase{{"1024", "768", "2"}, {kExecuting, kThird}, 1, 0, 0},
                      CommandLineCase{{"1024", "768", "1", "x"}, {kExecuting, kThird}, 1, 0, 0},
                      CommandLineCase{{"1024", "768", "0", "144"}, {kExecuting}, 0, 1024, 768},
                      CommandLineCase{{"99999999999", "600"}, {kExecuting, kFirst}, 1, 0, 0},
                      // Sizes no window can have end like any window that cannot be made.
                      CommandLineCase{{"-5", "600"}, {kExecuting, "A window of -5 x 600" + kAtLeastOne, kNoWindow}, 1, 0, 0},
                      CommandLineCase{{"800", "-1"}, {kExecuting, "A window of 800 x -1" + kAtLeastOne, kNoWindow}, 1, 0, 0},
                      CommandLineCase{{"0", "600"}, {kExecuting, "A window of 0 x 600" + kAtLeastOne, kNoWindow}, 1, 0, 0},
                      CommandLineCase{{"100000", "100000"},
                                      {kExecuting,
                                       "A window of 100000 x 100000 pixels cannot be made: width and height must be at "
                                       "most 32767",
                                       kNoWindow},
                                      1, 0, 0},
                      // Larger than the display (1600 x 1200): there is no window manager to
                      // fit it to the screen, and the window has the size asked.
                      CommandLineCase{{"1700", "1300"}, {kExecuting}, 0, 1700, 1300}));

// The window system's own reason for a failure comes on the line before the failure's.
void expectReasonThen(const std::vector<std::string>& lines, const std::string& failure, const std::string& reason) {
  // Exactly three lines are required before any is indexed. The assertion leaves only this helper,
  // not the calling test. The first line expected is the one for a missing size, so callers must
  // start the game without arguments.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], kNotEnough);
  EXPECT_EQ(lines[1].rfind("GLFW error 0x", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(reason), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], failure);
}

TEST_F(StartupTest, WithoutADisplayGlfwFails) {
  tm_test::GameProcess::Options options;
  options.display = "";
  tm_test::GameProcess game(options);
  EXPECT_EQ(game.waitForExit(Seconds(30)), 1);
  expectReasonThen(game.lines(), "GLFW failed :-(", "DISPLAY");
}

TEST_F(StartupTest, AFatalErrorEndsEvenWithStandardInputClosed) {
  // The console pause cannot read a closed input; it must give up, not spin.
  tm_test::GameProcess::Options options;
  // This is the same input as the "abc" case in the table, so a closed input must change neither
  // the lines nor the status.
  options.arguments = {"1024", "abc"};
  options.display = display->name();
  options.closeStandardInput = true;
  tm_test::GameProcess game(options);
  // A game stuck retrying the closed input would fail here after 30 seconds.
  EXPECT_EQ(game.waitForExit(Seconds(30)), 1);
  EXPECT_EQ(game.lines(), (std::vector<std::string>{kExecuting, kSecond}));
}

TEST_F(StartupTest, WithoutOpenGl33CoreThereIsNoWindow) {
  // Mesa then reports version 3.0, so a 3.3 core context cannot be created, although the display
  // itself works.
  tm_test::GameProcess& game = startGame({}, {{"MESA_GL_VERSION_OVERRIDE", "3.0"}});
  EXPECT_EQ(game.waitForExit(Seconds(30)), 1);
  expectReasonThen(game.lines(), kNoWindow, "GLX");
}

TEST_F(StartupTest, FullScreenOpensOnThePrimaryMonitor) {
  // The third argument, 1, selects full screen. The window's size is not checked, only that it
  // appears and closes with status 0.
  tm_test::GameProcess& game = startGame({"1024", "768", "1"});
  const Window window = x->waitForWindow(game.pid(), Seconds(60));
  ASSERT_NE(window, 0u) << game.transcript();
  x->requestClose(window);
  EXPECT_EQ(game.waitForExit(Seconds(60)), 0);
}

// A window larger than the display opens and plays, laid out for the size it got: the
// title's "Press Enter to continue!" on the window's middle line, the crosshair at the
// window's centre, both away from where a layout for the screen's size would put them.
using StartupGameTest = tm_test::GameSession;

TEST_F(StartupGameTest, AWindowLargerThanTheDisplayOpensAndPlaysLaidOutForTheSizeItGot) {
  int screenWidth = 0, screenHeight = 0;
  x->screenSize(screenWidth, screenHeight);
  ASSERT_NE(launch({std::to_string(screenWidth + 100), std::to_string(screenHeight + 100)}), 0u);
  int width = 0, height = 0;
  x->size(window, width, height);
  ASSERT_GT(width, screenWidth) << "the window was made no larger than the display";
  ASSERT_GT(height, screenHeight);

  // Only the part on the screen can be read back.
  const auto showsPressEnter = [&] {
    return tm_test::showsPressEnterInPart(x->capture(window, 0, 0, screenWidth, screenHeight), width, height);
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!showsPressEnter() && game->running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(showsPressEnter()) << "no \"Press Enter to continue!\" on the window's middle line\n"
                                 << game->transcript();

  ASSERT_GE(enterGame(), 0) << game->transcript();
  waitForAGameSecond();
  EXPECT_TRUE(tm_test::showsCrosshair(x->capture(window, width / 2 - 40, height / 2 - 40, 80, 80)))
      << "no crosshair at the centre of the window";
  EXPECT_EQ(tm_test::endWithEscape(*x, *game, window, Seconds(30)), 0);
}

}  // namespace
