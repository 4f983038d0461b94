// The best game alone without a window: which game is better, best.txt read and written,
// a damaged file said once and started afresh, and one the game cannot read whole left
// as it is.
#include "app/BestScore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ScratchDir.h"
#include "unit/PlayerFileFaults.h"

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

// What the player has at best.txt, and what the game must make of it.
struct PlayersBest {
  const char* what;
  tm_test::FileMaker make;
  std::vector<std::string> said;  // on the console; PATH stands for the file's path
  int points;                     // the best read; 0: none
  bool kept;                      // a new best is written; else the file stays as it is
};

// The game starts with the file and a game of 3200 points beats what it read: read
// without waiting, said once, and written (through a link to the file it names), or the
// file not touched at all.
void expectStartAndNewBest(const PlayersBest& c) {
  SCOPED_TRACE(c.what);
  const tm_test::PlayersFileAt file("best.txt", c.make);
  const fs::path& path = file.path();

  std::ostringstream console;
  std::unique_ptr<vorn::BestScoreFile> best;
  EXPECT_TRUE(tm_test::finishesWithoutWaiting(
      path, [&] { best = std::make_unique<vorn::BestScoreFile>(path.string(), console); }))
      << "reading the file waited";
  EXPECT_EQ(best->best() ? best->best()->points : 0, c.points);
  EXPECT_TRUE(best->offer({3200, 60}));
  EXPECT_TRUE(best->offer({3200, 59}));
  EXPECT_EQ(best->best()->seconds, 59) << "the run's best, kept or not";

  EXPECT_EQ(tm_test::consoleLines(console.str()), tm_test::linesAbout(path, c.said));
  file.expectKeptItsPlace(c.kept);
  if (c.kept) {
    std::ostringstream again;
    EXPECT_EQ(vorn::BestScoreFile(path.string(), again).best()->seconds, 59);
  }
}

const char* const kLeft = "); the best game starts afresh and is not kept this run, so that the file stays as it is";

TEST(BestScore, ADamagedFileStartsAfreshButOneTheGameCannotReadWholeIsLeftAsItIs) {
  const std::string best = "points = 3150\nseconds = 55\n";
  const PlayersBest cases[] = {
      {"damaged", tm_test::fileOf("points = 3\n\x1b[2J"),
       {"best.txt cannot be read (PATH: damaged); the best game starts afresh"}, 0, true},
      {"larger than the bound", tm_test::fileOf(best + "# " + std::string(5000, 'x') + "\n"),
       {std::string("best.txt cannot be read (PATH: larger than 4096 bytes") + kLeft}, 0, false},
      {"a FIFO", tm_test::makeFifo, {std::string("best.txt cannot be read (PATH: a FIFO, not a regular file") + kLeft},
       0, false},
      {"a folder", tm_test::makeFolder,
       {std::string("best.txt cannot be read (PATH: a folder, not a regular file") + kLeft}, 0, false},
      {"a link that cannot be opened", tm_test::makeLinkToItself,
       {std::string("best.txt cannot be read (PATH: Too many levels of symbolic links") + kLeft}, 0, false},
      {"a byte-order mark", tm_test::fileOf("\xEF\xBB\xBF" + best), {}, 3150, true},
      {"a link into the player's dotfiles", tm_test::linkToDotfile(best), {}, 3150, true},
  };
  for (const PlayersBest& c : cases) expectStartAndNewBest(c);
}

// A file of mode 000, read by a player who is not root (root may read it).
TEST(BestScore, AFileThePlayerMayNotReadIsLeftAsItIs) {
  tm_test::asAPlayerWhoIsNotRoot([] {
    expectStartAndNewBest({"mode 000",
                           [](const fs::path& path) {
                             std::ofstream(path) << "points = 3150\nseconds = 55\n";
                             fs::permissions(path, fs::perms::none);
                           },
                           {std::string("best.txt cannot be read (PATH: Permission denied") + kLeft}, 0, false});
  });
}

}  // namespace
