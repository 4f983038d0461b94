// teblin-stepped-clock: the game as teblin-marquo runs it (runGame, the same libraries,
// the same command line), in the live window, with a timer of its own that moves a fixed
// step at every swap of the window's buffers. Every frame of the game then lasts that
// step, whatever the machine draws: a slow frame that holds several physics steps, or
// the 200 seconds of a countdown in a few hundred frames. Keys, mouse, the window and
// everything else are the live window's, so a test drives the game through the X test
// extension as it drives the game itself; with the game's --record the recording keeps
// the stepped timer's answers, and the game (--replay, --timedemo) plays them back.
//
//   teblin-stepped-clock --step SECONDS [--paced] [--until SECONDS] [the game's arguments]
//
// --step    how far the timer moves at each swap (0.001 to 10 s).
// --paced   from the timer's first setting on (a game's first frame), each swap also
//           waits until a step of real time has passed since the previous one, so that
//           the frames take their time and a test can play in them as in a live game;
//           SIGUSR1 ends the pacing. Unpaced frames (the title sequence's, and all of them
//           without --paced) follow each other as fast as they are drawn.
// --until   once the timer has moved this far since its first setting, it is the live
//           timer again, going on from where the stepped one stood.
//
// A test tool: neither installed nor part of the game. Bad options: the reason on
// standard error, status 2, before any window opens.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <signal.h>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "platform/GlfwPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kShortestStep = 0.001, kLongestStep = 10.0;  // seconds

volatile std::sig_atomic_t pacingEnded = 0;  // set by SIGUSR1
void endPacing(int) { pacingEnded = 1; }

struct Steps {
  double step = 0.0;            // seconds the timer moves at each swap
  bool paced = false;           // from the first setting until SIGUSR1, a swap waits for a step of real time
  std::optional<double> until;  // seconds after the timer's first setting; then the live timer
};

// The live window with the timer answered by the steps. The timer reads what it was last
// set to plus a step for every swap since; the live timer is set alongside, so that it
// takes over where the stepped one stood.
class SteppedClock final : public vorn::Platform {
 public:
  SteppedClock(std::unique_ptr<vorn::Platform> live, const Steps& steps)
      : live(std::move(live)), steps(steps), previousSwap(Clock::now()) {}

  double time() override { return stepping ? reading : live->time(); }
  void setTime(double seconds) override {
    live->setTime(seconds);
    reading = seconds;
    set = true;
  }
  void swapBuffers() override {
    if (stepping && steps.paced && set && !pacingEnded) holdForTheStep();
    live->swapBuffers();
    if (!stepping) return;
    reading += steps.step;
    if (set) sinceFirstSet += steps.step;
    if (steps.until && sinceFirstSet >= *steps.until) {
      stepping = false;
      live->setTime(reading);
    }
  }

  bool shouldClose() override { return live->shouldClose(); }
  int pollEvents() override { return live->pollEvents(); }
  bool keyPressed(vorn::Key key) override { return live->keyPressed(key); }
  bool fireButtonPressed() override { return live->fireButtonPressed(); }
  vorn::CursorPosition cursorPosition() override { return live->cursorPosition(); }
  vorn::PixelSize drawingAreaSize() override { return live->drawingAreaSize(); }
  void forgetLatchedKeys() override { live->forgetLatchedKeys(); }
  void setCursorCaptured(bool captured) override { live->setCursorCaptured(captured); }
  void requestClose() override { live->requestClose(); }
  void setTitle(const char* title) override { live->setTitle(title); }
  void setPreferences(const vorn::WindowPreferences& preferences) override { live->setPreferences(preferences); }
  void terminate() override { live->terminate(); }

 private:
  // A frame quicker than the step is held until the step is over; a slower one is not
  // made up for.
  void holdForTheStep() {
    const Clock::time_point due =
        previousSwap + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(steps.step));
    const Clock::time_point now = Clock::now();
    if (now < due) std::this_thread::sleep_until(due);
    previousSwap = std::max(now, due);
  }

  std::unique_ptr<vorn::Platform> live;
  const Steps steps;
  bool stepping = true;
  bool set = false;            // the game has set the timer
  double reading = 0.0;        // seconds, while stepping
  double sinceFirstSet = 0.0;  // seconds the timer moved since the game first set it
  Clock::time_point previousSwap;
};

[[noreturn]] void refuse(const std::string& reason) {
  std::cerr << "teblin-stepped-clock: " << reason << "\n"
            << "usage: teblin-stepped-clock --step SECONDS [--paced] [--until SECONDS] [the game's arguments]"
            << std::endl;
  std::exit(2);
}

double secondsOf(const char* option, const char* text) {
  if (!text) refuse(std::string(option) + " needs a number of seconds");
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(seconds >= 0.0)) refuse(std::string(option) + " " + text + " is no time");
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  Steps steps;
  int next = 1;
  for (; next < argc; ++next) {
    const std::string option = argv[next];
    if (option == "--step") {
      steps.step = secondsOf("--step", argv[++next]);
    } else if (option == "--paced") {
      steps.paced = true;
    } else if (option == "--until") {
      steps.until = secondsOf("--until", argv[++next]);
    } else {
      break;
    }
  }
  if (steps.step < kShortestStep || steps.step > kLongestStep) refuse("--step must be 0.001 to 10 seconds");

  struct sigaction action {};
  action.sa_handler = endPacing;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, nullptr);

  std::vector<char*> game{argv[0]};
  game.insert(game.end(), argv + next, argv + argc);
  const int count = static_cast<int>(game.size());
  game.push_back(nullptr);
  return vorn::runGame(count, game.data(), [&steps](const vorn::LaunchOptions& options) {
    return std::unique_ptr<vorn::Platform>(std::make_unique<SteppedClock>(vorn::openGameWindow(options), steps));
  });
}
