#pragma once
// Program-wide game values: the window size that the frame loop and the game frame
// share, and the fixed rules of a game. Paths, names and the start pose are facts
// shared beyond the game (base/Facts.h).

namespace vorn {

// Size of the drawing area in pixels: from the command line at start, read back
// from the window by every game frame (a height of 0 is stored as 1).
struct WindowSize {
  int windowWidth = 800;
  int windowHeight = 600;
};
extern WindowSize windowSize;

namespace rules {
constexpr int gameLengthSeconds = 200;      // countdown at the start of a game
constexpr int pointsToWin = 3000;
constexpr double titleLettersUntil = 10.0;  // seconds on the title timer
constexpr double loadingTextUntil = 15.0;
constexpr int audibleLastSeconds = 10;      // the countdown ticks aloud from here down to 1
constexpr float jumpHeightLimit = 4.0f;  // the ground test allows a jump at or below this height
constexpr int smallCubeCount = 11;
}  // namespace rules

}  // namespace vorn
