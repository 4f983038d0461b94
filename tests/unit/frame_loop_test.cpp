#include <gtest/gtest.h>

#include <sstream>

#include "app/FrameLoop.h"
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
  for (int frame = 0; frame < 9; ++frame) vorn::advanceTiming(state, 0.25, 7);
  // 0.25 s frames: ticks after frames 4 and 8.
  EXPECT_EQ(state.countdown, 198);
  EXPECT_FLOAT_EQ(state.secondTimer, 0.25f);
  EXPECT_EQ(capture.text(), "Number of Culled Objects: 7\nNumber of Culled Objects: 7\n");
}

TEST(LoopTiming, TitleScreenAccumulatesWithoutTicking) {
  vorn::renderSettings = {};
  vorn::LoopState state;
  CoutCapture capture;
  vorn::advanceTiming(state, 3.0, 0);
  vorn::advanceTiming(state, 5.0, 0);
  EXPECT_EQ(state.countdown, 0);
  EXPECT_FLOAT_EQ(state.secondTimer, 8.0f);
  EXPECT_EQ(capture.text(), "");
  // The first game frame then ticks at once with the time carried over.
  state.titleScreen = false;
  state.countdown = 200;
  vorn::advanceTiming(state, 0.01, 0);
  EXPECT_EQ(state.countdown, 199);
}

TEST(LoopTiming, ReportLinesFollowTheSettings) {
  vorn::LoopState state;
  state.titleScreen = false;
  vorn::renderSettings = {};
  vorn::renderSettings.frameTimeEnabled = true;
  vorn::renderSettings.cullingEnabled = false;
  CoutCapture capture;
  vorn::advanceTiming(state, 1.0, 3);
  EXPECT_EQ(capture.text(), "frametime:1000ms ~   =1fps -83.3333\n");
  vorn::renderSettings = {};
}

}  // namespace
