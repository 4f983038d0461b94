// teblin-autoplayer [--display :N] [--screenshots DIR] [--game BINARY] [--dir GAME_DIR] [--record FILE]
//                   [--width W] [--height H]
// Plays one game of Teblin Marquo to the end and exits with the game's status.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "tests/autoplayer/AutoPlayer.h"

int main(int argc, char** argv) {
  autoplayer::Options options;
  options.gameBinary = TM_GAME_BINARY;
  options.gameDirectory = TM_RUN_DIR;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--display") options.display = argv[i + 1];
    else if (flag == "--screenshots") options.screenshotDir = argv[i + 1];
    else if (flag == "--game") options.gameBinary = argv[i + 1];
    else if (flag == "--dir") options.gameDirectory = argv[i + 1];
    else if (flag == "--record") options.recordFile = argv[i + 1];
    else if (flag == "--width") options.width = std::atoi(argv[i + 1]);
    else if (flag == "--height") options.height = std::atoi(argv[i + 1]);
    else {
      std::cerr << "unknown option " << flag << std::endl;
      return 2;
    }
  }
  const autoplayer::Result result = autoplayer::play(options);
  // The game shows no points on its result screens: the won screen says they reached
  // 3000; the player's own count misses targets that stray balls painted.
  std::cout << "[autoplayer] " << (result.won ? "won" : "did not win") << " in " << result.seconds
            << " s; shots " << result.shots << ", missed " << result.missed << ", lost turns " << result.lostTurns
            << "; targets seen painted: "
            << result.points << " points" << std::endl;
  return result.exitStatus < 0 ? 1 : result.exitStatus;
}
