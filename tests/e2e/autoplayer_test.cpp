// The automated player drives a whole game in a real window, as the play command does
// on a machine without a display: it must win it before the countdown ends, and leave
// the screenshots of the title, the game and the result, and the game's recording,
// which must play back to the same win. The game's sound is recorded on the way: the won
// screen plays its jingle once.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/BestScore.h"

#include "support/E2eTest.h"
#include "support/SoundRecording.h"
#include "tests/autoplayer/AutoPlayer.h"
#include "tools/assets/Sounds.h"

namespace {

using AutoPlayerTest = tm_test::E2eTest;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
using tm_test::Seconds;

TEST_F(AutoPlayerTest, WinsAGameBeforeTheCountdownEnds) {
  // A folder of this run's own: another test run on the machine uses its own.
  std::string pattern = (std::filesystem::temp_directory_path() / "tm-autoplayer-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path shots = pattern;
  autoplayer::Options options;
  options.display = display->name();
  options.screenshotDir = shots.string();
  options.gameBinary = TM_GAME_BINARY;
  options.gameDirectory = TM_RUN_DIR;
  options.echo = false;
  // The automated player starts the game itself, with this process's environment.
  const tm_test::SoundRecording recording;
  for (const auto& [name, value] : recording.environment()) setenv(name.c_str(), value.c_str(), 1);
  options.recordFile = (shots / "game.tmr").string();
  options.playerFolder = shots.string();  // where the game keeps the best game
  options.gameSettings = {"intro=0"};     // no title sequence to wait out
  const std::filesystem::path bestFile = shots / "teblin-marquo" / "best.txt";
  const autoplayer::Result result = autoplayer::play(options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.won) << "points " << result.points << ", shots " << result.shots << ", missed "
                          << result.missed;
  EXPECT_LT(result.seconds, 200.0);
  // The won screen sums the game up: at least the points that win, in the seconds it took.
  int points = -1, seconds = -1;
  EXPECT_EQ(std::sscanf(result.resultSummary.c_str(), "%d points in %d seconds", &points, &seconds), 2)
      << result.resultSummary;
  EXPECT_GE(points, 3000) << result.resultSummary;
  EXPECT_GT(seconds, 0) << result.resultSummary;
  EXPECT_LE(seconds, 200) << result.resultSummary;
  // The first game kept is the best: said on the won screen and kept in the player's file.
  const std::string best = "Best: " + std::to_string(points) + " points in " + std::to_string(seconds) + " seconds";
  EXPECT_EQ(result.resultBest.rfind(best, 0), 0u) << result.resultBest;
  EXPECT_NE(result.resultBest.find("New best!"), std::string::npos) << result.resultBest;
  EXPECT_EQ(readFile(bestFile), vorn::bestScoreText({points, seconds}));
  EXPECT_TRUE(std::filesystem::exists(shots / "title.png"));
  EXPECT_TRUE(std::filesystem::exists(shots / "game-000.png"));
  EXPECT_TRUE(std::filesystem::exists(shots / "result.png"));
  if (result.won) {
    // The player leaves soon after the won screen shows: its jingle's opening is heard.
    const tm_test::StereoSamples heard = recording.read();
    EXPECT_EQ(tm_test::heldNotes(heard, vorn::assets::kWonOpeningHz, 0.15).size(), 1u);
    EXPECT_TRUE(tm_test::heldNotes(heard, vorn::assets::kLostOpeningHz, 0.15).empty());
  }
  // With TM_SCREENSHOT_DIR set, the won screen joins the screens the other tests save.
  if (const char* directory = std::getenv("TM_SCREENSHOT_DIR"); directory && *directory && result.won) {
    std::filesystem::create_directories(directory);
    std::filesystem::copy_file(shots / "result.png", std::filesystem::path(directory) / "won.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::cout << "autoplayer: " << (result.won ? "won" : "lost") << " in " << result.seconds << " s, "
            << result.shots << " shots, " << result.missed << " missed, targets seen painted: " << result.points
            << " points" << std::endl;

  // The won game, replayed as fast as it goes. In step to its end means the same calls
  // in every frame (the won screen's questions are not a game frame's: it came at the
  // same frame) and the same state every second and at the end (the same points).
  if (result.won) {
    // The replay's game is no new game: the best stays as the won game left it.
    const auto keptAt = std::filesystem::last_write_time(bestFile);
    startGame({"--timedemo", options.recordFile}, {{"XDG_DATA_HOME", shots.string()}});
    EXPECT_EQ(game->waitForExit(Seconds(400)), 0) << game->transcript();
    EXPECT_EQ(std::filesystem::last_write_time(bestFile), keptAt) << "the timedemo changed the best game";
    EXPECT_EQ(game->waitForLineStartingWith("Replay out of step", Seconds(0)), -1) << game->transcript();
    ASSERT_FALSE(game->lines().empty());
    EXPECT_EQ(game->lines().back().rfind("timedemo: ", 0), 0u) << game->transcript();
    std::cout << "replayed: " << game->lines().back() << "; recording " << std::filesystem::file_size(options.recordFile)
              << " bytes" << std::endl;
  }
  // Kept when the game was lost: they show what went wrong.
  if (!HasFailure()) std::filesystem::remove_all(shots);
}

}  // namespace
