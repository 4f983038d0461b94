// Two real games in one shared match, each on its own display, as two players on two
// machines meet it: Ana hosts, Ben joins across a poor network (5 % of the datagrams lost
// and 80 ms of delay each way, made by a relay in this process, since the game has no
// such option). Ben sees Ana standing ahead of him at the start in her paint, her paint
// on the landscape as soon as her ball lands, and the points that are hers and his; his
// game ends when hers does, since the match server runs in hers. The result screens need
// a whole match (minutes) and are left to the automated players' tests.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "app/OverlayLayout.h"
#include "net/ImpairedRelay.h"
#include "support/GameSession.h"
#include "support/LocalPorts.h"
#include "support/GameSteps.h"
#include "tests/autoplayer/ScreenReader.h"
#include "view/Camera.h"

namespace {

using tm_test::GameProcess;
using tm_test::Image;
using tm_test::Seconds;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = tm_test::GameSession::kWidth, kHeight = tm_test::GameSession::kHeight;
const autoplayer::ScreenReader kScreen(kWidth, kHeight);
const std::string kCulledLine = "Number of Culled Objects: ";

// The relay toward the host, pumped by a thread of its own for as long as it lives.
// Its counts are read once the thread has stopped.
class ServicedRelay {
 public:
  ServicedRelay(std::uint16_t hostPort, const vorn::net::Impairment& impairment) {
    sockaddr_in host{};
    host.sin_family = AF_INET;
    host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    host.sin_port = htons(hostPort);
    relay = std::make_unique<vorn::net::ImpairedRelay>(host, impairment);
    if (!relay->ok()) return;
    pumping = std::thread([this] {
      while (!stopping) {
        relay->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~ServicedRelay() { stop(); }

  bool ok() const { return relay->ok(); }
  std::uint16_t port() const { return relay->playerFacingPort(); }
  vorn::net::ImpairmentStats stop() {
    stopping = true;
    if (pumping.joinable()) pumping.join();
    return relay->stats();
  }

 private:
  std::unique_ptr<vorn::net::ImpairedRelay> relay;
  std::atomic<bool> stopping{false};
  std::thread pumping;
};

// Pixels of a figure in `colour` where a player straight ahead stands: the centre
// column, from the eye's height down to the feet. Lit and shaded, the paint's pixels
// keep their hue; the grass (much blue) and a lamp's yellow glow on it (blue above a
// hundred) stay outside the tolerance.
int figurePixelsAhead(const Image& image, Image::Rgb colour) {
  return image.countNear(image.width / 2 - image.width / 16, image.height / 2, image.width / 2 + image.width / 16,
                         image.height * 4 / 5, colour, 80);
}
const Image::Rgb kLitYellow{200, 200, 0};
const Image::Rgb kLitGreen{0, 200, 0};
// A standing figure 6 units ahead covers thousands of the area's pixels.
constexpr int kFigureAhead = 1000;
constexpr int kNobodyAhead = 100;

// Whether most of the ground left of the rifle, below the horizon, shows the landscape
// painted green (the unpainted grass is a paler, yellower green).
bool groundPainted(const Image& image) {
  const int left = image.width / 10, top = image.height * 55 / 100;
  const int right = left + image.width * 35 / 100, bottom = top + image.height * 30 / 100;
  return image.countNear(left, top, right, bottom, {0, 255, 0}, 110) > (right - left) * (bottom - top) / 2;
}

// The number on a points line read as "Points: N"; -1 when it does not read so.
int pointsRead(const std::string& text) {
  std::smatch match;
  return std::regex_match(text, match, std::regex(R"(Points: (\d+))")) ? std::stoi(match[1]) : -1;
}

// Screens of one window until `shows` is true of one (returned) or `timeout` passes (an
// empty image), reading the game's output meanwhile.
Image pollScreen(tm_test::XSession& x, Window window, GameProcess& game, const std::function<bool(const Image&)>& shows,
                 Seconds timeout) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  while (Clock::now() < deadline && game.running()) {
    Image image = x.capture(window);
    if (shows(image)) return image;
    game.pump(Seconds(0.1));
  }
  return {};
}

// Ana hosts on this test's display through the fixture (recorded, checked for OpenGL
// errors); Ben joins from a second display of his own through the impaired relay.
class TwoGames : public tm_test::GameSession {
 protected:
  void TearDown() override {
    if (ben) {
      ben->pump(Seconds(0.1));
      for (const std::string& line : ben->lines())
        EXPECT_EQ(line.rfind("ERROR: OpenGL Error: ", 0), std::string::npos) << line;
    }
    if (HasFailure()) {
      if (window && game && game->running()) saveScreenshot(screenshot(), "two-games-host");
      if (benWindow && ben && ben->running()) saveScreenshot(benX->capture(benWindow), "two-games-client");
      if (ben) std::cout << "client's output:\n" << ben->transcript() << std::endl;
    }
    ben.reset();  // a client still running is killed: its recording keeps what it wrote
    if (HasFailure()) keepClientRecording();
    benX.reset();
    benDisplay.reset();
    relay.reset();
    GameSession::TearDown();
  }

  void startHost(std::uint16_t port) {
    startGame({"--record", recordingPath(), "--name", "Ana", "--host", std::to_string(port), std::to_string(kWidth),
               std::to_string(kHeight)});
    window = x->waitForWindow(game->pid(), Seconds(90));
  }

  void startClient(const std::string& address) {
    benDisplay = std::make_unique<tm_test::XvfbDisplay>(screen);
    ASSERT_FALSE(benDisplay->name().empty()) << "the second Xvfb did not start";
    benX = std::make_unique<tm_test::XSession>(benDisplay->name());
    ASSERT_TRUE(benX->connected());
    GameProcess::Options options;
    benRecording = std::filesystem::path(recordingPath()).parent_path() / "client.tmr";
    options.arguments = tm_test::skippingTheTitleSequence({"--record", benRecording.string(), "--name", "Ben",
                                                           "--join", address, std::to_string(kWidth),
                                                           std::to_string(kHeight)});
    options.display = benDisplay->name();
    ben = std::make_unique<GameProcess>(options);
    benWindow = benX->waitForWindow(ben->pid(), Seconds(90));
  }

  // The fixture keeps only the host's recording of a failure; Ben's goes beside it, or
  // out of the scratch folder that the fixture removes.
  void keepClientRecording() {
    std::error_code failed;
    if (benRecording.empty() || !std::filesystem::exists(benRecording, failed)) return;
    const char* directory = std::getenv("TM_SCREENSHOT_DIR");
    const std::filesystem::path kept =
        directory && *directory
            ? std::filesystem::path(directory) / "TwoGames.client.tmr"
            : std::filesystem::temp_directory_path() / ("tm-two-games-client-" + std::to_string(getpid()) + ".tmr");
    std::filesystem::create_directories(kept.parent_path(), failed);
    std::filesystem::copy_file(benRecording, kept, std::filesystem::copy_options::overwrite_existing, failed);
    if (!failed) std::cout << "the failed client's recording: " << kept.string() << std::endl;
  }

  Image benScreenUntil(const std::function<bool(const Image&)>& shows, Seconds timeout) {
    return pollScreen(*benX, benWindow, *ben, shows, timeout);
  }

  std::unique_ptr<ServicedRelay> relay;
  std::unique_ptr<tm_test::XvfbDisplay> benDisplay;
  std::unique_ptr<tm_test::XSession> benX;
  std::unique_ptr<GameProcess> ben;
  Window benWindow = 0;
  std::filesystem::path benRecording;
};

TEST_F(TwoGames, AJoinedPlayerOnAPoorNetworkSeesTheHostAndTheHostsPaint) {
  // Ben joins once Ana's game is up, as a second player would.
  const std::uint16_t hostPort = tm_test::freeUdpPort();
  startHost(hostPort);
  ASSERT_NE(window, 0u) << game->transcript();
  EXPECT_TRUE(x->waitForTitle(window, "Teblin Marquo \u2014 hosting on port " + std::to_string(hostPort), Seconds(90)))
      << x->title(window);

  vorn::net::Impairment poor;
  poor.loss = 0.05;
  poor.delay = std::chrono::milliseconds(80);
  relay = std::make_unique<ServicedRelay>(hostPort, poor);
  ASSERT_TRUE(relay->ok());
  const std::string address = "127.0.0.1:" + std::to_string(relay->port());
  startClient(address);
  ASSERT_NE(benWindow, 0u) << ben->transcript();

  EXPECT_TRUE(benX->waitForTitle(benWindow, "Teblin Marquo \u2014 playing on " + address, Seconds(60)))
      << benX->title(benWindow);
  ASSERT_GE(game->waitForExactLine("Ben joined", Seconds(60)), 0) << game->transcript();

  // Both on "Press Enter to continue!", Ben's naming both players above it once the
  // match's word has come through the relay.
  ASSERT_TRUE(waitForPressEnter(Seconds(90))) << game->transcript();
  std::string playersRead;
  const Image benTitle = benScreenUntil(
      [&](const Image& image) {
        if (!tm_test::showsPressEnter(image)) return false;
        playersRead = kScreen.lineText(image, vorn::playersLine({"Ana", "Ben"}, kWidth, kHeight));
        return playersRead == "Players: Ana, Ben";
      },
      Seconds(90));
  ASSERT_GT(benTitle.width, 0) << "Ben's players line reads \"" << playersRead << "\"\n" << ben->transcript();
  // The pointer rests in Ben's window from here on: his keyboard focus, and no turn
  // once his game holds the cursor.
  benX->pointAt(benWindow, kWidth / 2, kHeight / 2);
  ben->drain();
  const std::size_t benBeforeMatch = ben->lines().size();

  // Ana's Enter starts the match for both.
  ASSERT_GE(enterGame(), 0) << game->transcript();
  EXPECT_GE(game->waitForExactLine("Ana started the match", Seconds(10)), 0) << game->transcript();
  ASSERT_GE(ben->waitForLineStartingWith(kCulledLine, Seconds(30), benBeforeMatch), 0)
      << "Ben did not go into the match\n" << ben->transcript();

  // Slot 1 starts six units behind slot 0, looking the same way: Ben has Ana's yellow
  // figure straight ahead, Ana nobody.
  const Image anaAhead = benScreenUntil(
      [](const Image& image) { return figurePixelsAhead(image, kLitYellow) > kFigureAhead; }, Seconds(20));
  EXPECT_GT(anaAhead.width, 0) << "Ben does not see Ana's yellow figure ahead";
  EXPECT_LT(figurePixelsAhead(screenshot(), kLitYellow), kNobodyAhead) << "Ana sees a yellow figure ahead";

  // Her selection reaches her figure on Ben's screen: green (key 3), the landscape's own.
  x->keyTap("3");
  const Image anaGreen =
      waitForScreen([](const Image& image) { return kScreen.selectedColour(image) == "green"; }, Seconds(10));
  EXPECT_GT(anaGreen.width, 0) << "green was not selected";
  const Image figureGreen = benScreenUntil(
      [](const Image& image) {
        return figurePixelsAhead(image, kLitGreen) > kFigureAhead &&
               figurePixelsAhead(image, kLitYellow) < kNobodyAhead;
      },
      Seconds(10));
  EXPECT_GT(figureGreen.width, 0) << "Ana's figure did not turn green on Ben's screen";

  // Ana looks 0.6 rad down and fires one ball (a ball per press: the button stays down
  // until Ben sees the landscape painted); two of her game seconds let the turn show.
  x->moveBy(0, static_cast<int>(std::lround(0.6 / vorn::cameraTuning.mouseSpeed)));
  for (int second = 0; second < 2; ++second)
    ASSERT_GE(game->waitForLineStartingWith(kCulledLine, Seconds(30), game->lines().size()), 0);
  ASSERT_FALSE(groundPainted(benX->capture(benWindow))) << "Ben's landscape looks painted before the shot";
  const auto fired = Clock::now();
  const auto since = [&] { return Seconds(Clock::now() - fired).count(); };
  double anaSaw = -1.0, benSaw = -1.0;
  x->buttonDown(1);
  while (benSaw < 0.0 && since() < 5.0 && ben->running()) {
    if (anaSaw < 0.0 && groundPainted(screenshot())) anaSaw = since();
    if (groundPainted(benX->capture(benWindow))) benSaw = since();
    ben->drain();
  }
  x->buttonUp(1);
  EXPECT_GE(benSaw, 0.0) << "Ben's landscape was not painted within 5 s of Ana's shot";
  std::cout << "the landscape painted, seconds after Ana's button went down: on her screen " << anaSaw << ", on Ben's "
            << benSaw << std::endl;
  if (anaSaw < 0.0) {
    EXPECT_GT(waitForScreen(groundPainted, Seconds(10)).width, 0) << "Ana's own landscape is not painted";
  }

  // Points are each player's own: hers for the landscape, none for him; his table, Tab
  // held, has her first and his own row in yellow.
  int anaPoints = -1;
  const Image anaScored = waitForScreen(
      [&](const Image& image) { return (anaPoints = pointsRead(kScreen.pointsLineText(image))) > 0; }, Seconds(10));
  EXPECT_GT(anaScored.width, 0) << "Ana's points line: " << kScreen.pointsLineText(screenshot());
  EXPECT_EQ(kScreen.pointsLineText(benX->capture(benWindow)), "Points: 0");
  const vorn::OverlayTexts table =
      vorn::matchTableTexts({{"Ana", anaPoints, false}, {"Ben", 0, true}}, 0, true, kWidth, kHeight);
  const std::string anaRow = "Ana " + std::to_string(anaPoints);
  benX->keyDown("Tab");
  const Image benTable =
      benScreenUntil([&](const Image& image) { return kScreen.lineText(image, table[1]) == anaRow; }, Seconds(10));
  benX->keyUp("Tab");
  EXPECT_GT(benTable.width, 0) << "Ben's table: " << kScreen.lineText(benX->capture(benWindow), table[1]);
  if (benTable.width > 0) {
    saveScreenshot(benTable, "play-together");  // the README's picture of two players
    EXPECT_EQ(kScreen.lineText(benTable, table[3]), "Ben 0");
    EXPECT_EQ(kScreen.lineText(benTable, table[0]).rfind("Time left: ", 0), 0u);
  }

  // Ana quits, and the match server goes with her game: Ben's game says the connection
  // is lost and ends with status 1. Her leaving ("Ana left") may not reach him first:
  // once her game is gone nothing sends it again, and the path loses datagrams.
  ben->drain();
  const std::size_t benBeforeQuit = ben->lines().size();
  EXPECT_EQ(tm_test::endWithEscape(*x, *game, window, Seconds(60)), 0) << game->transcript();
  EXPECT_GE(ben->waitForExactLine("The connection to the server was lost", Seconds(60), benBeforeQuit), 0)
      << ben->transcript();
  EXPECT_EQ(ben->waitForExit(Seconds(60)), 1) << ben->transcript();
  const int anaLeft = ben->waitForExactLine("Ana left", Seconds(0), benBeforeQuit);
  std::cout << "Ben's game " << (anaLeft >= 0 ? "said" : "did not say") << " \"Ana left\" before the loss" << std::endl;

  // What each game's connection carried, for the figures of network play.
  for (GameProcess* player : {game.get(), ben.get()})
    for (const std::string& line : player->lines())
      if (line.rfind("Network: ", 0) == 0) std::cout << (player == ben.get() ? "Ben: " : "Ana: ") << line << std::endl;

  const vorn::net::ImpairmentStats stats = relay->stop();
  std::cout << "relay: " << stats.forwarded << " datagrams passed on, " << stats.dropped << " lost" << std::endl;
  EXPECT_GT(stats.forwarded, 0u);
  EXPECT_GT(stats.dropped, 0u) << "the network was not impaired";
}

}  // namespace
