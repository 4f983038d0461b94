#include "support/GameSession.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tm_test {

void GameSession::TearDown() {
  if (game) {
    game->pump(Seconds(0.1));
    for (const std::string& line : game->lines())
      EXPECT_EQ(line.rfind("ERROR: OpenGL Error: ", 0), std::string::npos) << line;
  }
  E2eTest::TearDown();
}

Window GameSession::launch(std::vector<std::string> arguments) {
  GameProcess& process = startGame(std::move(arguments));
  window = x->waitForWindow(process.pid(), Seconds(90));
  EXPECT_NE(window, 0u) << process.transcript();
  if (window) EXPECT_TRUE(x->waitForTitle(window, "Teblin Marquo", Seconds(90)));
  return window;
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

bool GameSession::waitForPressEnter(Seconds timeout) {
  // "Press Enter to continue!" is yellow, starts at a fifth of the width on the middle
  // line and reaches past the middle; the title letters have only a yellow "T" there.
  const Image image = waitForScreen(
      [](const Image& image) {
        const int baseline = image.height - image.height / 2;
        return image.countNear(image.width / 2, baseline - image.height / 10, image.width, baseline + 4,
                               {255, 255, 0}, 60) > 200;
      },
      timeout);
  return image.width > 0;
}

int GameSession::enterGame() {
  int width = 0, height = 0;
  x->size(window, width, height);
  x->pointAt(window, width / 2, height / 2);
  const size_t from = game->lines().size();
  for (int attempt = 0; attempt < 5; ++attempt) {
    x->keyDown("Return");
    const int line = game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(1.5), from);
    x->keyUp("Return");
    if (line >= 0) return line;
  }
  return -1;
}

void GameSession::launchIntoGame(std::vector<std::string> arguments) {
  ASSERT_NE(launch(std::move(arguments)), 0u);
  ASSERT_TRUE(waitForPressEnter()) << game->transcript();
  ASSERT_GE(enterGame(), 0) << game->transcript();
}

void GameSession::saveScreenshot(const Image& image, const std::string& name) const {
  const char* directory = std::getenv("TM_SCREENSHOT_DIR");
  if (!directory || !*directory) return;
  std::system(("mkdir -p '" + std::string(directory) + "'").c_str());
  image.savePng(std::string(directory) + "/" + name + ".png");
}

}  // namespace tm_test
