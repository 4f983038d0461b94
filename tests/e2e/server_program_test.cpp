// The headless match server as someone who keeps one up meets it: its usage and
// argument errors, players who join, quit, vanish and come late while the others play
// on, and its end on a signal. Players are scripted in this process over the loopback
// address; the server is the real program in the run tree.
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "base/Facts.h"
#include "net/MatchClient.h"
#include "support/GameProcess.h"
#include "support/LocalPorts.h"

namespace {

using namespace std::chrono_literals;
using tm_test::GameProcess;
using tm_test::Seconds;
using vorn::net::MatchClient;

// Runs the server binary as a child process and judges it by its console lines and exit status.
// The usage test needs no network. The fixture waits for the server's opening line before a player
// connects, then keeps the scripted clients on the test's own thread, where their view of the
// match advances as playUntil polls them. Match state is therefore awaited through playUntil, and
// console output through the process object.
std::unique_ptr<GameProcess> startServer(std::vector<std::string> arguments) {
  GameProcess::Options options;
  options.program = TM_SERVER_BINARY;
  options.arguments = std::move(arguments);
  return std::make_unique<GameProcess>(options);
}

TEST(ServerProgram, SaysHowItIsUsedAndRefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* line;
  };
  // 0 and 70000 fall outside the range on either side; 27x starts with digits, so a parser that
  // stopped at the first letter would take it for port 27.
  const Case cases[] = {
      {{"--help"}, 0, "Usage: teblin-marquo-server [--port PORT]"},
      {{"--port", "0"}, 1, "--port takes a port number from 1 to 65535, not \"0\""},
      {{"--port", "70000"}, 1, "--port takes a port number from 1 to 65535, not \"70000\""},
      {{"--port", "27x"}, 1, "--port takes a port number from 1 to 65535, not \"27x\""},
      {{"--bogus"}, 1, "Unknown argument \"--bogus\""},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GameProcess> server = startServer(c.arguments);
    // A negative result means the line did not come in time. The checks are non-fatal, so one
    // failing case does not hide the next.
    EXPECT_GE(server->waitForExactLine(c.line, Seconds(30)), 0) << server->transcript();
    EXPECT_EQ(server->waitForExit(Seconds(30)), c.status) << c.line;
  }
}

class ServerWithPlayers : public ::testing::Test {
 protected:
  void SetUp() override {
    port = tm_test::freeUdpPort();
    server = startServer({"--port", std::to_string(port)});
    // A fatal failure here keeps the test body from running against a server that never came up.
    ASSERT_GE(server->waitForLineStartingWith("Teblin Marquo " TM_GAME_VERSION " server on UDP port " +
                                                  std::to_string(port), Seconds(60)), 0)
        << server->transcript();
  }

  // The client lives on the heap, so the returned reference survives later joins that grow the
  // vector, and ends when its slot is reset.
  MatchClient& join(const std::string& name) {
    const vorn::facts::LevelFingerprint level = vorn::facts::levelFingerprint();
    MatchClient::Options options;
    options.port = port;
    options.name = name;
    options.identity = {TM_GAME_VERSION, level.modelCrc, level.worldCrc};
    std::string error;
    players.push_back(MatchClient::connect(options, error));
    EXPECT_TRUE(players.back()) << error;
    return *players.back();
  }

  // Polls every player until `done`, or `limit` passes.
  bool playUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    // The condition is tested before the clock, so one that already holds succeeds without a poll.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      // A reset slot is null and is passed over.
      for (auto& player : players)
        if (player) player->poll(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::uint16_t port = 0;
  std::unique_ptr<GameProcess> server;
  // In join order. Declared after the server, so on an early exit the clients are destroyed first.
  std::vector<std::unique_ptr<MatchClient>> players;
};

TEST_F(ServerWithPlayers, APlayerWhoQuitsOneWhoVanishesAndOneWhoComesLateLeaveTheOthersPlaying) {
  MatchClient& ana = join("Ana");
  MatchClient& ben = join("Ben");
  MatchClient& cleo = join("Cleo");
  // Ana's list counts herself: three now, two once Ben quits, one when she is alone.
  ASSERT_TRUE(playUntil([&] {
    return ana.status() == MatchClient::Status::Playing && ben.status() == MatchClient::Status::Playing &&
           cleo.status() == MatchClient::Status::Playing && ana.players.size() == 3;
  })) << server->transcript();
  ana.startMatch();
  ASSERT_TRUE(playUntil([&] { return ana.matchRunning && ben.matchRunning && cleo.matchRunning; }));
  EXPECT_GE(server->waitForExactLine("Ana started the match", Seconds(10)), 0);

  ben.leave();  // quits
  ASSERT_TRUE(playUntil([&] { return ana.players.size() == 2; })) << server->transcript();
  EXPECT_GE(server->waitForExactLine("Ben left", Seconds(10)), 0);

  // Slot 2 is the third join. The reference cleo dangles from here on.
  players[2].reset();  // Cleo's game is killed: the server notices the silence
  const auto vanished = std::chrono::steady_clock::now();
  // The wait outlasts the 6 s bound below, so a late removal is reported while the test goes on.
  ASSERT_TRUE(playUntil([&] { return ana.players.size() == 1; }, 15s)) << server->transcript();
  EXPECT_LE(std::chrono::steady_clock::now() - vanished, 6s);
  EXPECT_GE(server->waitForExactLine("Cleo left", Seconds(10)), 0);

  MatchClient& dan = join("Dan");  // comes late: straight into the running match
  ASSERT_TRUE(playUntil([&] { return dan.status() == MatchClient::Status::Playing && ana.players.size() == 2; }));
  EXPECT_TRUE(dan.matchRunning);
  EXPECT_GT(dan.secondsLeft, 0);
  // A match lasts at most 200 s.
  EXPECT_LE(dan.secondsLeft, 200);
  EXPECT_EQ(ana.status(), MatchClient::Status::Playing);

  // Unhandled, SIGTERM would end the process with neither the closing line nor status 0.
  kill(server->pid(), SIGTERM);
  EXPECT_GE(server->waitForExactLine("Server stopped", Seconds(10)), 0);
  EXPECT_EQ(server->waitForExit(Seconds(10)), 0);
}

}  // namespace
