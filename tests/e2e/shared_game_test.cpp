// A shared game as one player meets it alone with a server: the lines and the status
// when hosting or joining cannot work, and a joined game recorded and played back with
// no server at all, exactly as it was seen from that seat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/Facts.h"
#include "net/Match.h"
#include "net/MatchClient.h"
#include "support/E2eTest.h"
#include "support/GameSteps.h"
#include "support/LocalPorts.h"
#include "tests/autoplayer/ScreenReader.h"

namespace {

namespace fs = std::filesystem;
using tm_test::GameProcess;
using tm_test::Image;
using tm_test::Seconds;
using vorn::net::MatchClient;

constexpr int kWidth = 800, kHeight = 600;

class SharedGame : public tm_test::E2eTest {};

TEST_F(SharedGame, HostingOrJoiningThatCannotWorkSaysWhyInOneLineAndEndsWithStatus1) {
  const tm_test::HeldUdpPort taken;
  const std::uint16_t silent = tm_test::freeUdpPort();
  struct Case {
    std::vector<std::string> arguments;
    std::string lineStart;
    Seconds within;
  };
  const Case cases[] = {
      {{"--host", std::to_string(taken.port())}, "Cannot host on port " + std::to_string(taken.port()) + ": ",
       Seconds(60)},
      {{"--join", "127.0.0.1:0"}, "--join: \"127.0.0.1:0\" has no port from 1 to 65535 after its colon", Seconds(60)},
      // Nobody answers: the game gives up within ten seconds of trying, window open or not.
      {{"--join", "127.0.0.1:" + std::to_string(silent)}, "No answer from 127.0.0.1:" + std::to_string(silent),
       Seconds(90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {std::to_string(kWidth), std::to_string(kHeight)});
    GameProcess& process = startGame(arguments);
    EXPECT_GE(process.waitForLineStartingWith(c.lineStart, c.within), 0) << process.transcript();
    EXPECT_EQ(process.waitForExit(Seconds(30)), 1) << process.transcript();
  }
}

TEST_F(SharedGame, AJoinedGameRecordedPlaysBackWithoutTheServerAsItWasSeen) {
  const std::uint16_t port = tm_test::freeUdpPort();
  GameProcess::Options serverOptions;
  serverOptions.program = TM_SERVER_BINARY;
  serverOptions.arguments = {"--port", std::to_string(port)};
  auto running = std::make_unique<GameProcess>(serverOptions);
  GameProcess& server = *running;
  ASSERT_GE(server.waitForLineStartingWith("Teblin Marquo ", Seconds(60)), 0) << server.transcript();

  const std::string recording =
      (fs::temp_directory_path() / ("tm-shared-recording-" + std::to_string(getpid()) + ".tmr")).string();
  const std::string address = "127.0.0.1:" + std::to_string(port);
  const std::string title = std::string("Teblin Marquo \u2014 playing on ") + address;
  GameProcess& played = startGame({"--record", recording, "--name", "Ana", "--join", address,
                                   std::to_string(kWidth), std::to_string(kHeight)});
  const Window window = x->waitForWindow(played.pid(), Seconds(90));
  ASSERT_NE(window, 0u) << played.transcript();
  EXPECT_TRUE(x->waitForTitle(window, title, Seconds(60))) << x->title(window);
  ASSERT_GE(server.waitForExactLine("Ana joined", Seconds(60)), 0) << server.transcript();

  // Into the match: on a headless server anyone's Enter starts it.
  const auto pressEnter = [&] { return showsPressEnter(x->capture(window)); };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!pressEnter() && std::chrono::steady_clock::now() < until) played.pump(Seconds(0.2));
  ASSERT_GE(tm_test::holdEnterIntoGame(*x, played, window), 0) << played.transcript();
  ASSERT_GE(server.waitForExactLine("Ana started the match", Seconds(30)), 0) << server.transcript();

  // Ben, a player scripted in this process, paints the ground below him green: what
  // Ana's recorded game hears of it is the network's alone.
  const vorn::facts::LevelFingerprint level = vorn::facts::levelFingerprint();
  MatchClient::Options joining;
  joining.port = port;
  joining.name = "Ben";
  joining.identity = {TM_GAME_VERSION, level.modelCrc, level.worldCrc};
  std::string error;
  std::unique_ptr<MatchClient> ben = MatchClient::connect(joining, error);
  ASSERT_TRUE(ben) << error;
  const auto benUntil = [&](const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < end) {
      ben->poll(std::chrono::milliseconds(5));
      played.pump(Seconds(0.005));
    }
    return done();
  };
  ASSERT_TRUE(benUntil([&] { return ben->matchRunning && ben->you.has_value(); })) << server.transcript();
  const glm::vec3 benStart = vorn::net::startOf(*ben->you, vorn::facts::startPose.playerBody);
  // A fire goes from where the server last saw Ben: his move goes first, a few times over
  // a moment, as a game sends it.
  for (int move = 0; move < 10; ++move) {
    ben->move(benStart, 0.0f, -1.2f);
    ben->poll(std::chrono::milliseconds(30));
  }
  ben->fire(2);  // green, the landscape's own
  ASSERT_TRUE(benUntil([&] { return !ben->painted.empty(); })) << server.transcript();
  // Ana's own points stay hers: none.
  const autoplayer::ScreenReader reader{kWidth, kHeight};
  EXPECT_EQ(reader.pointsLineText(x->capture(window)), "Points: 0");
  ASSERT_EQ(tm_test::endWithEscape(*x, played, window, Seconds(60)), 0) << played.transcript();
  ASSERT_GE(server.waitForExactLine("Ana left", Seconds(30)), 0) << server.transcript();

  // The server goes away: the replay hears the match from the recording alone, and its
  // state at every game second and at the end is the recorded one.
  running.reset();
  GameProcess& replayed = startGame({"--replay", recording});
  const Window replayWindow = x->waitForWindow(replayed.pid(), Seconds(90));
  ASSERT_NE(replayWindow, 0u) << replayed.transcript();
  EXPECT_TRUE(x->waitForTitle(replayWindow, title, Seconds(60))) << x->title(replayWindow);
  EXPECT_EQ(replayed.waitForExit(Seconds(300)), 0) << replayed.transcript();
  fs::remove(recording);
}

}  // namespace
