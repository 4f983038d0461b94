// The network's costs, measured on real ENet over the loopback address in one process:
// the bytes per second each player sends and receives with two and with four players
// moving 30 times a second and firing every half second (a busy match), and the match
// server's CPU time per second of match with four players and 250 balls in flight.
//
//   teblin-bench-net [SECONDS]   (default 10 per measurement; run from the run tree)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "base/Facts.h"
#include "net/MatchClient.h"
#include "net/MatchServer.h"
#include "physics/PhysicsManager.h"

namespace {

using namespace vorn::net;
using Clock = std::chrono::steady_clock;

const ServerIdentity kIdentity{"bench", 1, 2};

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Match {
  explicit Match(int playerCount) {
    std::unique_ptr<PhysicsManager> physics = loadLevelWorld();
    world = physics.get();
    std::string error;
    MatchSettings settings;
    settings.lengthSeconds = 100000.0f;
    server = std::make_unique<MatchServer>(Transport::listen(0, kMaxPlayers, {}, error), std::move(physics), kIdentity,
                                           vorn::facts::startPose.playerBody, log, settings);
    for (int i = 0; i < playerCount; ++i) {
      MatchClient::Options options;
      options.port = server->port();
      options.name = "P" + std::to_string(i);
      options.identity = kIdentity;
      players.push_back(MatchClient::connect(options, error));
    }
    while (!allPlaying()) turn();
    players[0]->startMatch();
    while (!players[0]->matchRunning) turn();
  }

  bool allPlaying() const {
    for (const auto& p : players)
      if (p->status() != MatchClient::Status::Playing) return false;
    return true;
  }
  void turn() {
    server->step(1.0f / 60.0f);
    for (auto& p : players) p->poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::ostringstream log;
  PhysicsManager* world = nullptr;
  std::unique_ptr<MatchServer> server;
  std::vector<std::unique_ptr<MatchClient>> players;
};

// Plays `seconds` of a busy match at the real pace: the server at 60 steps a second,
// every player moving 30 times a second around the start and firing every half second.
void traffic(int playerCount, double seconds) {
  Match match(playerCount);
  std::vector<std::uint64_t> sentBefore, receivedBefore;
  for (const auto& p : match.players) {
    sentBefore.push_back(p->network().bytesSent());
    receivedBefore.push_back(p->network().bytesReceived());
  }
  const glm::vec3 start = vorn::facts::startPose.playerBody;
  const auto begin = Clock::now();
  for (int step = 0; std::chrono::duration<double>(Clock::now() - begin).count() < seconds; ++step) {
    const auto due = begin + std::chrono::microseconds(static_cast<long long>(step * 1e6 / 60.0));
    std::this_thread::sleep_until(due);
    match.server->step(1.0f / 60.0f);
    for (std::size_t i = 0; i < match.players.size(); ++i) {
      MatchClient& p = *match.players[i];
      const float t = static_cast<float>(step) / 60.0f + static_cast<float>(i);
      if (step % 2 == 0) p.move(start + glm::vec3(3.0f * std::sin(t), 0.0f, 3.0f * std::cos(t)), t, 0.1f);
      if (step % 30 == static_cast<int>(i) * 7) p.fire(static_cast<PaintIndex>(step % 5));
      p.poll();
    }
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  double sent = 0, received = 0;
  for (std::size_t i = 0; i < match.players.size(); ++i) {
    sent += static_cast<double>(match.players[i]->network().bytesSent() - sentBefore[i]);
    received += static_cast<double>(match.players[i]->network().bytesReceived() - receivedBefore[i]);
  }
  std::printf("%d players: per player %.0f bytes/s sent, %.0f bytes/s received (%.1f s)\n", playerCount,
              sent / playerCount / elapsed, received / playerCount / elapsed, elapsed);
}

// The server's own work for `seconds` of match with four players moving and 250 balls
// high over the level, falling (from 3000 units a ball falls for 25 s): none lands while
// it is measured.
void serverCost(double seconds) {
  Match match(4);
  for (int i = 0; i < 250; ++i) {
    const glm::vec3 at(-200.0f + static_cast<float>(i % 25) * 4.0f, 3000.0f, -100.0f + static_cast<float>(i / 25) * 4.0f);
    match.world->addObject('s', 1.0f, glm::translate(glm::mat4(1.0f), at), glm::vec3(0.0f));
  }
  const int steps = static_cast<int>(seconds * 60.0);
  double cpu = 0.0;
  for (int step = 0; step < steps; ++step) {
    for (std::size_t i = 0; i < match.players.size(); ++i) {
      const float t = static_cast<float>(step) / 60.0f + static_cast<float>(i);
      if (step % 2 == 0) match.players[i]->move(vorn::facts::startPose.playerBody + glm::vec3(std::sin(t), 0, std::cos(t)), t, 0);
      match.players[i]->poll();
    }
    const double before = threadCpuSeconds();
    match.server->step(1.0f / 60.0f);
    cpu += threadCpuSeconds() - before;
  }
  std::printf("server, 4 players and %d balls in flight: %.2f ms CPU per second of match\n",
              match.world->getShotSpheres().size(), cpu * 1000.0 / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (!(seconds > 0.0)) {
    std::cerr << "usage: teblin-bench-net [SECONDS]" << std::endl;
    return 1;
  }
  traffic(2, seconds);
  traffic(4, seconds);
  serverCost(seconds);
  return 0;
}
