#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/GameConfig.h"
#include "app/LoopState.h"
#include "render/RenderSettings.h"

namespace {

TEST(FrameTimeLine, WritesThreeNumbersInSixSignificantDigits) {
  // 0.02 s as the loop holds it: the timer value rounded to single precision.
  EXPECT_EQ(vorn::frameTimeLine(static_cast<float>(0.02)), "frametime:20ms ~   =50fps 14.6667");
  EXPECT_EQ(vorn::frameTimeLine(static_cast<float>(0.125)), "frametime:125ms ~   =8fps 4.16667");
}

// Captures std::cout for the duration of a scope.
class CoutCapture {
 public:
  CoutCapture() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
  ~CoutCapture() { std::cout.rdbuf(old_); }
  std::string text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  std::streambuf* old_;
};

TEST(LoopTiming, TicksTheCountdownOncePerAccumulatedSecondOutsideTheTitle) {
  vorn::renderSettings = {};
  vorn::LoopState state;
  state.titleScreen = false;
  state.countdown = 200;
  CoutCapture capture;
  for (int frame = 0; frame < 9; ++frame) vorn::advanceTiming(state, vorn::Screen::Game, 0.25, 7);
  // 0.25 s frames: ticks after frames 4 and 8.
  EXPECT_EQ(state.countdown, 198);
  EXPECT_FLOAT_EQ(state.secondTimer, 0.25f);
  EXPECT_EQ(capture.text(), "Number of Culled Objects: 7\nNumber of Culled Objects: 7\n");
}

TEST(LoopTiming, TitleScreenAccumulatesWithoutTickingThenTheFirstGameFrameTicks) {
  vorn::renderSettings = {};
  vorn::LoopState state;
  CoutCapture capture;
  vorn::advanceTiming(state, vorn::Screen::Title, 3.0, 0);
  vorn::advanceTiming(state, vorn::Screen::Title, 5.0, 0);
  EXPECT_EQ(state.countdown, 0);
  EXPECT_FLOAT_EQ(state.secondTimer, 8.0f);
  // The title pass that takes Enter starts the game but does not tick: the first game
  // frame must still show the full countdown.
  state.titleScreen = false;
  state.countdown = 200;
  vorn::advanceTiming(state, vorn::Screen::Title, 16.0, 0);
  EXPECT_EQ(state.countdown, 200);
  EXPECT_EQ(capture.text(), "");
  // The first game frame then ticks at its end with the time carried over.
  vorn::advanceTiming(state, vorn::Screen::Game, 0.01, 4);
  EXPECT_EQ(state.countdown, 199);
  EXPECT_EQ(capture.text(), "Number of Culled Objects: 4\n");
}

// A title without its sequence may take Enter in its first passes, the timer still far
// below the sequence's length: the first game frame is then fed what it would have been
// after the whole sequence (its frame time moves the world), and still ticks. A later
// Enter keeps its own reading.
TEST(LoopTiming, AGameBegunAtOnceStartsAsAfterTheWholeTitleSequence) {
  vorn::renderSettings = {};
  vorn::renderSettings.cullingEnabled = false;
  for (const double enterAt : {0.05, 0.8, vorn::rules::loadingTextUntil + 3.0}) {
    SCOPED_TRACE(enterAt);
    vorn::LoopState state;
    vorn::advanceTiming(state, vorn::Screen::Title, enterAt / 2, 0);
    state.titleScreen = false;
    state.countdown = 200;
    vorn::advanceTiming(state, vorn::Screen::Title, enterAt, 0);
    EXPECT_FLOAT_EQ(state.frameTime, std::max(enterAt, vorn::rules::loadingTextUntil));
    EXPECT_EQ(state.countdown, 200);
    vorn::advanceTiming(state, vorn::Screen::Game, 0.01, 0);
    EXPECT_EQ(state.countdown, 199);
  }
  vorn::renderSettings = {};
}

TEST(LoopTiming, ResultScreensTickOncePerSecondOfRealTime) {
  // The timer is not reset on a result screen: it reads the time since the last game
  // frame, which must not be added again in every pass.
  vorn::renderSettings = {};
  vorn::renderSettings.frameTimeEnabled = true;
  vorn::LoopState state;
  state.titleScreen = false;
  state.countdown = 0;
  CoutCapture capture;
  vorn::advanceTiming(state, vorn::Screen::Game, 0.5, 2);
  int ticks = 0;
  for (int pass = 1; pass <= 3000; ++pass) {  // 3 s of 1 ms passes
    const int before = state.countdown;
    vorn::advanceTiming(state, vorn::Screen::Lost, 0.5 + pass * 0.001, 2);
    ticks += before - state.countdown;
  }
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(state.countdown, -3);
  // One frame-time and one culled-count line per tick.
  const std::string text = capture.text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << text;
  EXPECT_EQ(text.rfind("frametime:", 0), 0u) << text;
  vorn::renderSettings = {};
}

// The time a game took, for its result screen: the durations of its game frames only.
// The title before a game starts it from 0; the title's time and the result screen's
// do not count, and a result screen keeps showing the sum.
TEST(LoopTiming, AGameTakesTheSumOfItsGameFramesOnly) {
  vorn::renderSettings = {};
  vorn::renderSettings.cullingEnabled = false;
  vorn::LoopState state;
  state.gameSeconds = 55.0;  // the game before
  vorn::advanceTiming(state, vorn::Screen::Title, 16.0, 0);
  EXPECT_EQ(state.gameSeconds, 0.0);
  state.titleScreen = false;
  state.countdown = 200;
  for (int frame = 0; frame < 40; ++frame) vorn::advanceTiming(state, vorn::Screen::Game, 0.25, 0);
  EXPECT_NEAR(state.gameSeconds, 10.0, 1e-6);
  for (int pass = 1; pass <= 100; ++pass) vorn::advanceTiming(state, vorn::Screen::Won, 0.25 + pass * 0.01, 0);
  EXPECT_NEAR(state.gameSeconds, 10.0, 1e-6);
  vorn::renderSettings = {};
}

TEST(LoopTiming, ReportLinesFollowTheSettings) {
  vorn::LoopState state;
  state.titleScreen = false;
  vorn::renderSettings = {};
  vorn::renderSettings.frameTimeEnabled = true;
  vorn::renderSettings.cullingEnabled = false;
  CoutCapture capture;
  vorn::advanceTiming(state, vorn::Screen::Game, 1.0, 3);
  EXPECT_EQ(capture.text(), "frametime:1000ms ~   =1fps -83.3333\n");
  vorn::renderSettings = {};
}

}  // namespace

TEST(LoopTiming, OnlyTheLastTenSecondsOfAGameTickAloud) {
  using vorn::Screen;
  struct Case {
    Screen screen;
    int before, after;
    bool ticks;
  };
  const Case cases[] = {
      {Screen::Game, 11, 10, true},  {Screen::Game, 2, 1, true},    {Screen::Game, 12, 11, false},
      {Screen::Game, 1, 0, false},   {Screen::Game, 5, 5, false},   {Screen::Lost, 5, 4, false},
      {Screen::Won, 10, 9, false},   {Screen::Title, 10, 9, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vorn::isLastSecondsTick(c.screen, c.before, c.after), c.ticks) << c.before << " -> " << c.after;
  int ticks = 0;
  for (int countdown = vorn::rules::gameLengthSeconds; countdown > 0; --countdown)
    ticks += vorn::isLastSecondsTick(Screen::Game, countdown, countdown - 1);
  EXPECT_EQ(ticks, 10) << "a whole game ticks ten times";
}

TEST(LoopTiming, APausedGameNeitherAccumulatesNorTicks) {
  vorn::LoopState state;
  state.countdown = 50;
  vorn::advanceTiming(state, vorn::Screen::Game, 0.75, 0);
  for (int pass = 0; pass < 20; ++pass) vorn::advanceTiming(state, vorn::Screen::Paused, 0.5, 0);
  EXPECT_EQ(state.countdown, 50);
  EXPECT_FLOAT_EQ(state.secondTimer, 0.75f) << "the second in progress waits for the game";
  EXPECT_DOUBLE_EQ(state.frameTime, 0.5) << "the first frame after the pause moves by one paused pass, not the pause";
  vorn::advanceTiming(state, vorn::Screen::Game, 0.25, 0);
  EXPECT_EQ(state.countdown, 49);
}
