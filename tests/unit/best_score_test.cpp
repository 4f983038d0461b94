// The best game alone without a window: which game is better, best.txt read and written,
// and a damaged file said once and started afresh.
#include "app/BestScore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using vorn::BestScore;

TEST(BestScore, MostPointsThenTheShortestTime) {
  EXPECT_TRUE(vorn::beats({3150, 90}, {3100, 40}));
  EXPECT_TRUE(vorn::beats({3100, 39}, {3100, 40}));
  EXPECT_FALSE(vorn::beats({3100, 40}, {3100, 40})) << "a game as good is no new best";
  EXPECT_FALSE(vorn::beats({3000, 10}, {3100, 200}));
}

TEST(BestScore, TheFileReadsBackAndADamagedOneIsNone) {
  const BestScore best{3150, 55};
  EXPECT_EQ(vorn::readBestScoreText(vorn::bestScoreText(best))->points, 3150);
  EXPECT_EQ(vorn::readBestScoreText(vorn::bestScoreText(best))->seconds, 55);
  EXPECT_EQ(vorn::bestScoreLine(best), "Best: 3150 points in 55 seconds");
  for (const char* damaged : {"", "points = 3150\n", "points = 3150\nseconds = -1\n", "points = 31x0\nseconds = 5\n",
                              "points = 3150\nseconds = 55\nseconds = 56\n", "points = 99999999\nseconds = 5\n",
                              "\x89PNG\r\n\x1a\n", "points = 3150\nseconds = 55\nmore = 1\n"})
    EXPECT_FALSE(vorn::readBestScoreText(damaged)) << damaged;
  EXPECT_TRUE(vorn::readBestScoreText("# note\r\npoints = 1\r\nseconds = 2\r\n")) << "a file saved with Windows line ends";
}

// A run's file: none yet, a first game that scored is the best and kept, a worse one is
// not; a damaged file is said once and the next game starts it afresh.
TEST(BestScore, AGameThatBeatsTheBestIsKept) {
  const tm_test::ScratchDir scratch("tm-best-test");
  ASSERT_FALSE(scratch.path().empty());
  const fs::path path = scratch.path() / "teblin-marquo" / "best.txt";
  std::ostringstream console;
  {
    vorn::BestScoreFile file(path.string(), console);
    EXPECT_FALSE(file.best());
    EXPECT_FALSE(file.offer({0, 200})) << "a game without points is no score";
    EXPECT_TRUE(file.offer({3050, 80}));
    EXPECT_FALSE(file.offer({3050, 81}));
    EXPECT_TRUE(file.offer({3050, 70}));
  }
  EXPECT_EQ(vorn::BestScoreFile(path.string(), console).best()->seconds, 70);
  EXPECT_EQ(console.str(), "");

  std::ofstream(path) << "points = 3";
  vorn::BestScoreFile damaged(path.string(), console);
  EXPECT_FALSE(damaged.best());
  EXPECT_NE(console.str().find("best.txt cannot be read"), std::string::npos) << console.str();
  EXPECT_TRUE(damaged.offer({100, 200}));
  EXPECT_EQ(vorn::BestScoreFile(path.string(), console).best()->points, 100);
}

}  // namespace
