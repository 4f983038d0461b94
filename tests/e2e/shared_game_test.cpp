// A shared game as one player meets it alone with a server: the lines and the status
// when hosting or joining cannot work, and a joined game recorded and played back with
// no server at all, exactly as it was seen from that seat.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "support/E2eTest.h"
#include "support/GameSteps.h"
#include "tests/autoplayer/ScreenReader.h"

namespace {

namespace fs = std::filesystem;
using tm_test::GameProcess;
using tm_test::Image;
using tm_test::Seconds;

constexpr int kWidth = 800, kHeight = 600;

// A UDP socket bound to a free loopback port, held until destroyed: a port in use, or
// (once closed) one nobody answers on.
class UdpPort {
 public:
  UdpPort() : socket_(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~UdpPort() { close(socket_); }
  std::uint16_t port() const { return port_; }

 private:
  int socket_;
  std::uint16_t port_ = 0;
};

class SharedGame : public tm_test::E2eTest {};

TEST_F(SharedGame, HostingOrJoiningThatCannotWorkSaysWhyInOneLineAndEndsWithStatus1) {
  const UdpPort taken;
  std::uint16_t silent = 0;
  {
    const UdpPort closed;
    silent = closed.port();
  }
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
  const std::uint16_t port = [] {
    const UdpPort probe;
    return probe.port();
  }();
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

  // Green (key 3) at the ground below: the server's points show on the points line.
  const autoplayer::ScreenReader reader{kWidth, kHeight};
  x->keyTap("3");
  x->moveBy(0, 250);
  std::string points;
  for (int shot = 0; shot < 5 && (points.empty() || points == "Points: 0"); ++shot) {
    x->buttonDown(1);
    played.waitForLineStartingWith("Number of Culled Objects: ", Seconds(10), played.lines().size());
    x->buttonUp(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do points = reader.pointsLineText(x->capture(window));
    while (points == "Points: 0" && std::chrono::steady_clock::now() < deadline);
  }
  ASSERT_NE(points, "Points: 0") << "no shot at the ground scored";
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
