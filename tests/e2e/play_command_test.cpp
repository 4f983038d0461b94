// The play command on a machine without a display: instead of stopping, it has the
// automated player win a game in a virtual display, and names the folder of its
// screenshots at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"

namespace {

using tm_test::GameProcess;
using tm_test::Seconds;

TEST(PlayCommandTest, WithoutADisplayTheAutomatedPlayerWinsAndNamesItsScreenshots) {
  GameProcess::Options options;
  options.program = std::string(TM_SOURCE_DIR) + "/play.sh";
  options.display.clear();  // no DISPLAY at all
  GameProcess play(options);
  ASSERT_EQ(play.waitForExit(Seconds(840)), 0) << play.transcript();

  EXPECT_GE(play.waitForLineStartingWith("No display found", Seconds(0)), 0) << play.transcript();
  EXPECT_GE(play.waitForLineStartingWith("[autoplayer] the result screen reads \"Congratulations", Seconds(0)), 0)
      << play.transcript();
  EXPECT_GE(play.waitForLineStartingWith("[autoplayer] won in ", Seconds(0)), 0) << play.transcript();

  const std::string named = "Screenshots of the title, the game and the result: ";
  const int line = play.waitForLineStartingWith(named, Seconds(0));
  ASSERT_GE(line, 0) << play.transcript();
  const std::filesystem::path folder = play.lines()[line].substr(named.size());
  for (const char* file : {"title.png", "game-000.png", "result.png", "game.tmr"})
    EXPECT_TRUE(std::filesystem::exists(folder / file)) << folder / file;
  // Kept when the game was lost: they show what went wrong.
  if (!HasFailure()) std::filesystem::remove_all(folder);
}

}  // namespace
