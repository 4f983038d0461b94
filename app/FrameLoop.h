#pragma once
#include <string>

namespace vorn {

struct Game;

// State of the frame loop, handed to the screen of each pass.
struct LoopState {
  bool titleScreen = true;  // the title sequence runs instead of a game
  int targetPoints = 0;     // points that win; set when a game starts
  int countdown = 0;        // seconds left; set when a game starts
  float secondTimer = 0.0f; // frame time accumulated since the last countdown tick (s)
  double frameTime = 0.0;   // duration of the previous frame (s), single-precision value
};

// Runs passes (viewport, clear, poll, one screen, swap, fatal GL error check, timing)
// until the window is asked to close. The timer is reset only by game frames.
void runFrameLoop(Game& game);

// One step of the loop's timing, after the swap: reads the timer into frameTime,
// accumulates secondTimer and, once a second outside the title, writes the report
// lines and ticks the countdown. `now` is the timer value in seconds.
void advanceTiming(LoopState& state, double now, int culledCount);

// "frametime:<ms>ms ~   =<fps>fps <16.666666 - frameTime*100>" in the stream's
// default floating-point format (6 significant digits).
std::string frameTimeLine(double frameTime);

}  // namespace vorn
