#pragma once
#include "support/E2eTest.h"

namespace tm_test {

// End-to-end fixture for tests that play: starts the game on a fresh display, waits for
// its titled window and for the title to offer "Press Enter to continue!",
// and starts a game by holding Enter as a player does. Every test also checks that
// the game never reported an OpenGL error.
// The game records itself (--record) into a scratch folder of the test's own. A test
// that fails keeps the recording, so that what it saw can be played again: copied
// beside the screenshots when TM_SCREENSHOT_DIR names a folder, else left in the
// scratch folder; the path is printed either way.
class GameSession : public E2eTest {
 public:
  // The window size launch() asks for by default.
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

 protected:

  void TearDown() override;

  // Starts the program (default 800 x 600), with `environment` added to the test's,
  // recording into recordingPath(), and waits for its window with the game's title.
  Window launch(std::vector<std::string> arguments = {}, std::map<std::string, std::string> environment = {});
  // Where launch() records the game.
  const std::string& recordingPath();
  // Waits until the title shows "Press Enter to continue!" (at once, or 15 s after start
  // with the title sequence).
  bool waitForPressEnter(Seconds timeout = Seconds(60));
  // Holds Enter with the pointer in the window until a game runs (the culled-count
  // line appears); returns the index of that line or -1.
  int enterGame();
  // launch() + waitForPressEnter() + enterGame(); fails the test if any step fails.
  void launchIntoGame(std::vector<std::string> arguments = {}, std::map<std::string, std::string> environment = {});

  // The game itself (never the runner) plays back the recording launch() made, with
  // `environment` added to the test's: `option` is --replay (at the recorded pace, in a
  // window of the recorded size) or --timedemo (as fast as frames are drawn).
  void playRecording(const std::string& option, std::map<std::string, std::string> environment = {});
  // Waits for the playback's end and checks that it was in step with the recording:
  // status 0, no line of its own (an out-of-step line would be one), and the recorded
  // run's console lines `recorded`, line for line; a timedemo's line after them.
  void expectPlayedInStep(const std::vector<std::string>& recorded);

  Image screenshot() { return x->capture(window); }
  // Waits until the game has been through a whole second of its own: the once-a-second
  // culled-count line twice.
  void waitForAGameSecond();
  // The view once it has stood still for a game second: two screenshots a game second
  // apart in which hardly a square changed (the countdown's digits and the arrow to the
  // cube may); empty when it never settles.
  Image settledView();
  // Takes screenshots until `shows` is true of one (returned) or the time runs out
  // (an empty image).
  Image waitForScreen(const std::function<bool(const Image&)>& shows, Seconds timeout);
  // Turns the view by moving the pointer (dx, dy) pixels, and waits up to `timeout` for
  // a screen that `shows` is true of (returned; empty when none came).
  Image turnUntil(int dx, int dy, const std::function<bool(const Image&)>& shows, Seconds timeout);
  void saveScreenshot(const Image& image, const std::string& name) const;

  Window window = 0;

 private:
  void keepRecordingOfAFailure();
  std::string recordingFolder;
  std::string recording;
  bool timedemo = false;  // the playback is a timedemo
};

}  // namespace tm_test
