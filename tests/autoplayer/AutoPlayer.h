#pragma once
// An automated player: plays the real game in a real window through the X server's
// test extension only, reading nothing but the game's console lines and screenshots
// of its window. It aims from the level's OBJ file and the player's known start,
// checks every shot on the points line, and shoots again when a shot misses.
//
// Its parts: LevelMap (the level as the OBJ file has it), Aim (pure geometry: bearings,
// aim points, target ranking, the skyline), ScreenReader (what the screenshots say),
// the session steps shared with the end-to-end tests (support/GameSteps), and the
// strategy that ties them together (AutoPlayer.cpp).
#include <string>

namespace autoplayer {

struct Options {
  std::string display;        // an X display to play on; empty starts a private Xvfb
  std::string screenshotDir;  // where title, game and result screenshots go; empty: none
  std::string gameBinary;     // the game executable
  std::string gameDirectory;  // the folder that holds the asset tree
  std::string recordFile;     // the game records itself into this file (--record); empty: no recording
  int width = 800;
  int height = 600;
  double screenshotInterval = 5.0;  // seconds between game screenshots
  bool echo = true;                 // print the game's console output as it comes
};

struct Result {
  int exitStatus = -1;  // the game's
  bool won = false;
  int points = 0;       // the points of the targets seen to take their paint (its own count)
  int shots = 0;
  int missed = 0;       // shots that left the points line as it was
  double seconds = 0;   // from Enter to the result screen
  int lostTurns = 0;    // mouse moves after which the view never changed
  std::string resultSummary;  // the result screen's points and seconds as read
};

Result play(const Options& options);

}  // namespace autoplayer
