#include "support/GameSession.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "support/GameSteps.h"

namespace tm_test {

void GameSession::TearDown() {
  if (game) {
    // Picks up output still in the pipe, so late error lines are checked too; the base TearDown
    // destroys the game and its lines with it.
    game->pump(Seconds(0.1));
    for (const std::string& line : game->lines())
      EXPECT_EQ(line.rfind("ERROR: OpenGL Error: ", 0), std::string::npos) << line;
  }
  E2eTest::TearDown();  // a game still running is killed: its recording keeps what it wrote
  keepRecordingOfAFailure();
}

const std::string& GameSession::recordingPath() {
  if (recording.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tm-e2e-recording-XXXXXX").string();
    // mkdtemp writes the real folder name over the X's in `pattern`. Later calls find `recording`
    // set and return the same path.
    if (mkdtemp(pattern.data())) recordingFolder = pattern;
    recording = recordingFolder + "/game.tmr";
  }
  return recording;
}

void GameSession::keepRecordingOfAFailure() {
  if (recordingFolder.empty()) return;
  std::error_code ignored;
  if (!HasFailure() || !std::filesystem::exists(recording)) {
    std::filesystem::remove_all(recordingFolder, ignored);
    return;
  }
  std::string kept = recording;
  if (const char* directory = std::getenv("TM_SCREENSHOT_DIR"); directory && *directory) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".tmr";
    // Names of parameterized tests contain slashes, which would be taken for folders:
    // "All/Play.Runs/0.tmr" becomes "All_Play.Runs_0.tmr".
    std::replace(name.begin(), name.end(), '/', '_');
    std::filesystem::create_directories(directory, ignored);
    const std::string copy = std::string(directory) + "/" + name;
    std::error_code copied;
    std::filesystem::copy_file(recording, copy, std::filesystem::copy_options::overwrite_existing, copied);
    // The scratch folder goes only once the copy has succeeded; otherwise the printed path still
    // names the original.
    if (!copied) {
      kept = copy;
      std::filesystem::remove_all(recordingFolder, ignored);
    }
  }
  std::cout << "the failed game's recording: " << kept << " (play it again with --replay)" << std::endl;
}

Window GameSession::launch(std::vector<std::string> arguments, std::map<std::string, std::string> environment) {
  arguments.insert(arguments.begin(), {"--record", recordingPath()});
  GameProcess& process = startGame(std::move(arguments), std::move(environment));
  bool titled = false;
  window = awaitTitledWindow(*x, process, Seconds(90), &titled);
  EXPECT_NE(window, 0u) << process.transcript();
  if (window) {
    EXPECT_TRUE(titled);
  }
  return window;
}

void GameSession::playRecording(const std::string& option, std::map<std::string, std::string> environment) {
  runner.clear();
  timedemo = option == "--timedemo";
  startGame({option, recordingPath()}, std::move(environment));
}

void GameSession::expectPlayedInStep(const std::vector<std::string>& recorded) {
  EXPECT_EQ(game->waitForExit(Seconds(300)), 0) << game->transcript();
  std::vector<std::string> played = game->lines();
  if (timedemo) {
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().rfind("timedemo: ", 0), 0u) << played.back();
    std::cout << played.back() << std::endl;
    played.pop_back();
  }
  EXPECT_EQ(played, recorded);
}

Image GameSession::waitForScreen(const std::function<bool(const Image&)>& shows, Seconds timeout) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
  while (std::chrono::steady_clock::now() < deadline && game->running()) {
    Image image = screenshot();
    if (shows(image)) return image;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return {};
}

Image GameSession::turnUntil(int dx, int dy, const std::function<bool(const Image&)>& shows, Seconds timeout) {
  x->moveBy(dx, dy);
  return waitForScreen(shows, timeout);
}

// Each wait starts past the lines read so far, so an old count line cannot satisfy it. The first
// line may come at any moment after the call; only the stretch from it to the second is a whole
// second.
void GameSession::waitForAGameSecond() {
  game->drain();
  for (int line = 0; line < 2; ++line)
    game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(10), game->lines().size());
}

Image GameSession::settledView() {
  // Squares whose pixels moved by more than a level, of the view's: a turn of a pixel
  // changes most of them.
  constexpr double kStillShare = 0.05;
  // Each attempt compares two fresh screenshots, so movement seen in one attempt does not count
  // against the next.
  for (int attempt = 0; attempt < 10 && game->running(); ++attempt) {
    const Image before = screenshot();
    waitForAGameSecond();
    Image after = screenshot();
    if (after.changedShare(before, 16, 1.0) < kStillShare) return after;
  }
  return {};
}

bool GameSession::waitForPressEnter(Seconds timeout) {
  // A width of 0 marks the empty image that waitForScreen returns on failure.
  return waitForScreen(showsPressEnter, timeout).width > 0;
}

int GameSession::enterGame() { return holdEnterIntoGame(*x, *game, window); }

// A failed ASSERT leaves only this function, so a caller that must not go on has to check
// HasFatalFailure() itself.
void GameSession::launchIntoGame(std::vector<std::string> arguments, std::map<std::string, std::string> environment) {
  ASSERT_NE(launch(std::move(arguments), std::move(environment)), 0u);
  ASSERT_TRUE(waitForPressEnter()) << game->transcript();
  ASSERT_GE(enterGame(), 0) << game->transcript();
}

void GameSession::saveScreenshot(const Image& image, const std::string& name) const {
  const char* directory = std::getenv("TM_SCREENSHOT_DIR");
  // Without a folder named in the environment, nothing is saved and the test is unaffected.
  if (!directory || !*directory) return;
  std::error_code ignored;
  std::filesystem::create_directories(directory, ignored);
  image.savePng(std::string(directory) + "/" + name + ".png");
}

}  // namespace tm_test
