// The automated player drives a whole game in a real window, as the play command does
// on a machine without a display: it must win it before the countdown ends, and leave
// the screenshots of the title, the game and the result, and the game's recording,
// which must play back to the same win.
#include <cstdlib>
#include <filesystem>

#include "support/E2eTest.h"
#include "tests/autoplayer/AutoPlayer.h"

namespace {

using AutoPlayerTest = tm_test::E2eTest;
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
  options.recordFile = (shots / "game.tmr").string();
  const autoplayer::Result result = autoplayer::play(options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.won) << "points " << result.points << ", shots " << result.shots << ", missed "
                          << result.missed;
  EXPECT_LT(result.seconds, 200.0);
  EXPECT_TRUE(std::filesystem::exists(shots / "title.png"));
  EXPECT_TRUE(std::filesystem::exists(shots / "game-000.png"));
  EXPECT_TRUE(std::filesystem::exists(shots / "result.png"));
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
    startGame({"--timedemo", options.recordFile});
    EXPECT_EQ(game->waitForExit(Seconds(400)), 0) << game->transcript();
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
