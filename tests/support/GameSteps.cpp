#include "support/GameSteps.h"

#include "base/Facts.h"

namespace tm_test {

std::vector<std::string> skippingTheTitleSequence(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--set", "intro=0"});
  return arguments;
}

Window awaitTitledWindow(XSession& x, GameProcess& game, Seconds timeout, bool* titled) {
  const Window window = x.waitForWindow(game.pid(), timeout);
  const bool hasTitle = window && x.waitForTitle(window, vorn::facts::names.windowTitle, timeout);
  if (titled) *titled = hasTitle;
  return window;
}

bool showsPressEnter(const Image& image) { return showsPressEnterInPart(image, image.width, image.height); }

bool showsPressEnterInPart(const Image& topLeft, int windowWidth, int windowHeight) {
  const int baseline = windowHeight - windowHeight / 2;
  return topLeft.countNear(windowWidth / 2, baseline - windowHeight / 10, windowWidth, baseline + 4, {255, 255, 0},
                           60) > 200;
}

int holdEnterIntoGame(XSession& x, GameProcess& game, Window window, int attempts,
                      std::chrono::steady_clock::time_point* pressed) {
  int width = 0, height = 0;
  x.size(window, width, height);
  x.pointAt(window, width / 2, height / 2);
  // Only a line of the new game counts: what an earlier screen wrote and is still in
  // the pipe (a result screen reports once a second) is read first.
  game.drain();
  const size_t from = game.lines().size();
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (pressed) *pressed = std::chrono::steady_clock::now();
    x.keyDown("Return");
    const int line = game.waitForLineStartingWith("Number of Culled Objects: ", Seconds(1.5), from);
    x.keyUp("Return");
    if (line >= 0) return line;
  }
  return -1;
}

int endWithEscape(XSession& x, GameProcess& game, Window window, Seconds timeout) {
  if (!game.running()) return game.waitForExit(timeout);
  int width = 0, height = 0;
  x.size(window, width, height);
  x.pointAt(window, width / 2, height / 2);
  return x.holdKeyUntilExit("Escape", game, timeout);
}

}  // namespace tm_test
