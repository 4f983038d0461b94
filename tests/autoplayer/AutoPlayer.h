#pragma once
// An automated player: plays the real game in a real window through the X server's
// test extension only, reading nothing but the game's console lines and screenshots
// of its window. It aims from the level's OBJ file and the player's known start,
// checks every shot on the points line, and shoots again when a shot misses.
//
// In a shared match (joining a match server) it waits on "Press Enter to continue!"
// until the match runs, finds which of the players' start places is its own by the
// skyline, keeps its line of fire clear of the others' places, leaves a target that
// refuses its paint (another player painted it first), and reads the final table on
// the result screen.
//
// Its parts: LevelMap (the level as the OBJ file has it), Aim (pure geometry: bearings,
// aim points, target ranking, the skyline), ScreenReader (what the screenshots say),
// the session steps shared with the end-to-end tests (support/GameSteps), and the
// strategy that ties them together (AutoPlayer.cpp).
#include <string>
#include <vector>

namespace autoplayer {

struct Options {
  std::string display;        // an X display to play on; empty starts a private Xvfb
  std::string screenshotDir;  // where title, game and result screenshots go; empty: none
  std::string gameBinary;     // the game executable
  std::string gameDirectory;  // the folder that holds the asset tree
  std::string recordFile;     // the game records itself into this file (--record); empty: no recording
  std::string join;           // a match server's ADDRESS[:PORT] to play a shared match on; empty: alone
  std::string name;           // the player's name in a shared match; empty: the game's own choice
  std::string playerFolder;   // the game's settings and best scores (see GameProcess); empty: a scratch one
  std::vector<std::string> gameSettings;  // "key=value", each given to the game as --set key=value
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
  std::string resultBest;     // its best game as read ("Best: 3150 points in 55 seconds   New best!"), if any
  // A shared match's final table as read on the result screen, the winner first:
  // "Ana 3100, Ben 1450" (a points figure that did not read is "?"), and the name in
  // the row drawn as the player's own.
  std::string finalTable;
  std::string ownRow;
  int refused = 0;  // missed shots in a shared match that a target refused (maybe another's)
};

Result play(const Options& options);

}  // namespace autoplayer
