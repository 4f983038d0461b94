// teblin-marquo-server [--port PORT]: the headless match server. Runs matches for two
// to four players with no window and no sound, from the folder that holds the asset
// tree (Quillmoor/), as the game does: the first player's Enter starts a match, the next
// starts fifteen seconds after one ends. Its console says who joined and left, who was
// refused or dropped and why, and when matches end. Ends on SIGINT or SIGTERM.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>

#include "base/Facts.h"
#include "net/MatchServer.h"
#include "physics/PhysicsManager.h"

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) { stopRequested = true; }

constexpr const char* kUsage =
    "Usage: teblin-marquo-server [--port PORT]\n"
    "Runs matches of Teblin Marquo for two to four players, with no window and no sound.\n"
    "Start it from the folder that holds Quillmoor/ (the game's run tree). Players join with\n"
    "teblin-marquo --join ADDRESS[:PORT].\n"
    "\n"
    "  --port PORT   the UDP port to listen on (default 27532)\n"
    "  --help        show this help and exit\n";

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = vorn::net::kDefaultPort;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (argument == "--port" && i + 1 < argc) {
      port = vorn::net::readPort(argv[++i]);
      if (port == 0) {
        std::cout << "--port takes a port number from 1 to 65535, not \"" << argv[i] << "\"" << std::endl;
        return 1;
      }
      continue;
    }
    std::cout << "Unknown argument \"" << argument << "\"\n" << kUsage << std::flush;
    return 1;
  }

  std::unique_ptr<PhysicsManager> physics = vorn::net::loadLevelWorld();
  if (!physics) {
    std::cout << "The level's physics world is missing: start the server from the folder that holds Quillmoor/"
              << std::endl;
    return 1;
  }
  const vorn::facts::LevelFingerprint level = vorn::facts::levelFingerprint();
  const vorn::net::ServerIdentity identity{TM_GAME_VERSION, level.modelCrc, level.worldCrc};

  std::string error;
  // Room for a few more than the players, so that one more can be told the game is full.
  std::unique_ptr<vorn::net::Transport> transport =
      vorn::net::Transport::listen(port, vorn::net::kMaxPlayers + 4, {}, error);
  if (!transport) {
    std::cout << "The server cannot listen: " << error << std::endl;
    return 1;
  }
  vorn::net::MatchServer server(std::move(transport), std::move(physics), identity,
                                vorn::facts::startPose.playerBody, std::cout);
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);
  std::cout << "Teblin Marquo " << TM_GAME_VERSION << " server on UDP port " << server.port()
            << ": players join with --join THIS-MACHINE:" << server.port() << std::endl;

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!stopRequested) {
    // Waits for the network a little each turn: an idle server sleeps, a busy one steps.
    const auto now = Clock::now();
    const float seconds = std::chrono::duration<float>(now - last).count();
    last = now;
    server.step(seconds > 0.25f ? 0.25f : seconds, std::chrono::milliseconds(4));
  }
  std::cout << "Server stopped" << std::endl;
  return 0;
}
