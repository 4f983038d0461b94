#pragma once
#include <gtest/gtest.h>
#include <memory>

#include "support/GameProcess.h"
#include "support/XSession.h"
#include "support/XvfbDisplay.h"

namespace tm_test {

// Fixture for end-to-end tests: a fresh Xvfb display per test, an X client on it,
// and helpers to start the real game there. Everything started is stopped at the end.
class E2eTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the game with `arguments` on this test's display (through the runner, if
  // any), without the title sequence unless titleSequence says otherwise.
  GameProcess& startGame(std::vector<std::string> arguments = {},
                         std::map<std::string, std::string> environment = {});
  // Starts the game and waits for its window; fails the test when none appears.
  Window startGameWindow(std::vector<std::string> arguments = {});

  // The test display's screen, WIDTHxHEIGHTxDEPTH: a fixture may set another before SetUp.
  std::string screen = XvfbDisplay::kScreen;
  // What startGame() starts: empty, the game; else a program that runs the game and
  // the options it takes before the game's arguments (the stepped clock's, say).
  std::vector<std::string> runner;
  // Where the games started from here keep the player's settings and best game; empty:
  // each game a scratch folder of its own (see GameProcess::Options::playerFolder).
  std::string playerFolder;
  // Whether the games started from here show the title sequence. Off (--set intro=0,
  // see skippingTheTitleSequence) for every test that does not look at the sequence.
  bool titleSequence = false;
  std::unique_ptr<XvfbDisplay> display;
  std::unique_ptr<XSession> x;
  std::unique_ptr<GameProcess> game;
};

}  // namespace tm_test
