#include "support/E2eTest.h"

#include <iostream>

#include "support/GameSteps.h"

namespace tm_test {

void E2eTest::SetUp() {
  display = std::make_unique<XvfbDisplay>(screen);
  ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
  x = std::make_unique<XSession>(display->name());
  ASSERT_TRUE(x->connected());
}

void E2eTest::TearDown() {
  if (HasFailure() && game) std::cout << "game output:\n" << game->transcript() << std::endl;
  game.reset();
  x.reset();
  display.reset();
}

GameProcess& E2eTest::startGame(std::vector<std::string> arguments,
                                std::map<std::string, std::string> environment) {
  GameProcess::Options options;
  options.arguments = titleSequence ? std::move(arguments) : skippingTheTitleSequence(std::move(arguments));
  if (!runner.empty()) {
    options.program = runner.front();
    options.arguments.insert(options.arguments.begin(), runner.begin() + 1, runner.end());
  }
  options.display = display->name();
  options.environment = std::move(environment);
  options.playerFolder = playerFolder;
  game = std::make_unique<GameProcess>(options);
  return *game;
}

Window E2eTest::startGameWindow(std::vector<std::string> arguments) {
  GameProcess& process = startGame(std::move(arguments));
  const Window window = x->waitForWindow(process.pid(), Seconds(60));
  EXPECT_NE(window, 0u) << "no game window appeared";
  return window;
}

}  // namespace tm_test
