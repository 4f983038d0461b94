#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/Facts.h"
#include "net/MatchClient.h"
#include "net/MatchServer.h"
#include "physics/PhysicsManager.h"

// A match server with the real level and scripted players, in one process over the
// loopback address (real ENet, through impaired networks where a test says so). The
// server runs its match faster than the clock: a step of 1/60 s of match time per turn.
// Needs the level's world file from the run tree (the tests' working directory).
namespace {

using namespace std::chrono_literals;
using namespace vorn::net;
using Clock = std::chrono::steady_clock;

const ServerIdentity kIdentity{"test-version", 0x1234, 0x5678};
constexpr PaintIndex kBlue = 0, kBrown = 1, kGreen = 2, kYellow = 4;

// Where to stand and how to look to hit a level object, from `distance` units away on
// the line toward the start, at eye height above the ground.
struct Aim {
  glm::vec3 eye;
  float yaw, pitch;
};

class Lan {
 public:
  explicit Lan(MatchSettings settings = {}, TransportLimits serverLimits = {}) {
    std::string error;
    std::unique_ptr<Transport> transport = Transport::listen(0, kMaxPlayers + 2, serverLimits, error);
    EXPECT_TRUE(transport) << error;
    server = std::make_unique<MatchServer>(std::move(transport), loadLevelWorld(), kIdentity,
                                           vorn::facts::startPose.playerBody, log, settings);
  }

  MatchClient& join(const std::string& name, std::optional<Impairment> impairment = std::nullopt,
                    ServerIdentity identity = kIdentity) {
    MatchClient::Options options;
    options.port = server->port();
    options.name = name;
    options.identity = identity;
    options.impairment = impairment;
    std::string error;
    players.push_back(MatchClient::connect(options, error));
    EXPECT_TRUE(players.back()) << error;
    return *players.back();
  }

  // Turns of the server (1/60 s of match time each) and of every player, until `done`
  // or `limit` of wall-clock time.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
    const auto end = Clock::now() + limit;
    while (!done()) {
      if (Clock::now() > end) return false;
      server->step(1.0f / 60.0f);
      for (auto& player : players)
        if (player) player->poll();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // Ana and Ben seated and in a running match, as both see it; nulls when not.
  std::pair<MatchClient*, MatchClient*> anaAndBenInAMatch() {
    MatchClient& ana = join("Ana");
    MatchClient& ben = join("Ben");
    if (!runUntil([&] { return allPlaying(); })) return {nullptr, nullptr};
    ana.startMatch();
    if (!runUntil([&] { return ana.matchRunning && ben.matchRunning; })) return {nullptr, nullptr};
    return {&ana, &ben};
  }

  bool allPlaying() {
    for (auto& player : players)
      if (player && player->status() != MatchClient::Status::Playing) return false;
    return true;
  }

  Aim aimAt(const std::string& object, float distance) {
    const vorn::BoundingBox box = aimWorld->getBoundingBoxes().at(object);
    const glm::vec3 target = 0.5f * (box.min + box.max);
    const glm::vec3 start = vorn::facts::startPose.playerBody;
    const glm::vec3 across = glm::normalize(glm::vec3(start.x - target.x, 0.0f, start.z - target.z));
    glm::vec3 eye = target + distance * across;
    const btVector3 from(eye.x, 500.0f, eye.z), to(eye.x, -500.0f, eye.z);
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    aimWorld->getWorld().rayTest(from, to, ray);
    eye.y = ray.m_hitPointWorld.y() + vorn::facts::startPose.playerRadius;
    const glm::vec3 d = glm::normalize(target - eye);
    return {eye, std::atan2(d.x, d.z), std::asin(d.y)};
  }

  // Walks `player` (its slot `slot`) to `aim` and fires once the server has it there.
  bool fireFrom(MatchClient& player, const Aim& aim, PaintIndex paint) {
    const PlayerSlot slot = *player.you;
    const bool there = runUntil([&] {
      player.move(aim.eye, aim.yaw, aim.pitch);
      const PlayerPose pose = server->match().poseOf(slot);
      return pose.position == aim.eye && pose.yaw == aim.yaw;
    });
    if (there) player.fire(paint);
    return there;
  }

  std::ostringstream log;
  std::unique_ptr<MatchServer> server;
  std::vector<std::unique_ptr<MatchClient>> players;
  std::unique_ptr<PhysicsManager> aimWorld = loadLevelWorld();
};

// Every player's copy of the match is the server's: painted objects with colour and
// owner, and everyone's points.
void expectSameMatch(const Match& truth, const MatchClient& player, const std::string& who) {
  for (std::uint16_t object = 0; object < truth.objectCount(); ++object) {
    const Match::ObjectState& state = truth.object(object);
    const auto seen = player.painted.find(object);
    ASSERT_EQ(seen != player.painted.end(), state.owner.has_value()) << who << ", object " << object;
    if (!state.owner) continue;
    EXPECT_EQ(seen->second.owner, *state.owner) << who << ", object " << object;
    EXPECT_EQ(vorn::facts::namedPaints[seen->second.paint].colour, state.paint.colour) << who << ", object " << object;
  }
  for (const PlayerEntry& entry : truth.table()) {
    const auto seen = player.players.find(entry.slot);
    ASSERT_NE(seen, player.players.end()) << who << " does not know " << entry.name;
    EXPECT_EQ(seen->second.name, entry.name) << who;
    EXPECT_EQ(seen->second.points, entry.points) << who << " about " << entry.name;
  }
}

Impairment badNetwork(std::uint32_t seed) {
  Impairment impairment;
  impairment.loss = 0.05;
  impairment.delay = 80ms;
  impairment.jitter = 20ms;
  impairment.duplication = 0.01;
  impairment.reordering = 0.05;
  impairment.seed = seed;
  return impairment;
}

TEST(MatchServer, ThreePlayersOnBadNetworksAndOneWhoJoinsLateEndWithExactlyTheServersMatch) {
  MatchSettings settings;
  settings.lengthSeconds = 3600.0f;  // ended below, however long the busy machine takes
  settings.restartDelaySeconds = 3600.0f;  // the server's match is read after the end: no next one yet
  settings.maxSpeed = 1e6f;          // the scripted players step straight to where they fire
  Lan lan(settings);
  MatchClient& ana = lan.join("Ana", badNetwork(1));
  MatchClient& ben = lan.join("Ben", badNetwork(2));
  MatchClient& cleo = lan.join("Cleo", badNetwork(3));
  ASSERT_TRUE(lan.runUntil([&] { return lan.allPlaying(); })) << lan.log.str();
  ana.startMatch();
  ASSERT_TRUE(lan.runUntil([&] { return ana.matchRunning && ben.matchRunning && cleo.matchRunning; }));

  ASSERT_TRUE(lan.fireFrom(ana, lan.aimAt("Bush_01_Leaf", 8), kGreen));
  ASSERT_TRUE(lan.fireFrom(ben, lan.aimAt("Oak_01_Tree", 8), kBrown));
  ASSERT_TRUE(lan.fireFrom(cleo, lan.aimAt("Bay_Window_01", 10), kBlue));
  ASSERT_TRUE(lan.fireFrom(ana, lan.aimAt("Oak_02_Leaf", 9), kGreen));
  ASSERT_TRUE(lan.runUntil([&] { return lan.server->match().pointsOf(*ana.you) == 300; })) << lan.log.str();

  // A fourth joins the running match and gets the whole of it.
  MatchClient& dan = lan.join("Dan", badNetwork(4));
  ASSERT_TRUE(lan.runUntil([&] { return dan.status() == MatchClient::Status::Playing; })) << lan.log.str();
  EXPECT_TRUE(dan.matchRunning);
  ASSERT_TRUE(lan.fireFrom(dan, lan.aimAt("Oak_03_Tree", 10), kBrown));
  ASSERT_TRUE(lan.fireFrom(cleo, lan.aimAt("Bush_02_Leaf", 8), kYellow));  // refused: a target of green
  ASSERT_TRUE(lan.runUntil([&] { return dan.painted.size() == 5 && ana.painted.size() == 5; })) << lan.log.str();
  lan.server->step(3600.0f);  // the countdown runs out

  ASSERT_TRUE(lan.runUntil([&] { return !ana.matchRunning && !ben.matchRunning && !cleo.matchRunning && !dan.matchRunning; }, 60s))
      << lan.log.str();
  lan.runUntil([] { return false; }, 500ms);  // the last reliable messages settle
  const Match& truth = lan.server->match();
  EXPECT_EQ(truth.pointsOf(*ana.you), 300) << "the bush and an oak's crown";
  EXPECT_EQ(truth.pointsOf(*ben.you), 200) << "the trunk";
  EXPECT_EQ(truth.pointsOf(*cleo.you), 250) << "the window";
  EXPECT_EQ(truth.pointsOf(*dan.you), 200) << "the far trunk";
  const char* names[] = {"Ana", "Ben", "Cleo", "Dan"};
  for (std::size_t i = 0; i < lan.players.size(); ++i) {
    expectSameMatch(truth, *lan.players[i], names[i]);
    ASSERT_EQ(lan.players[i]->finalTable.size(), 4u);
    EXPECT_EQ(lan.players[i]->finalTable[0].slot, truth.table()[0].slot);
    // The network was as bad as asked.
    const ImpairmentStats stats = lan.players[i]->network().impairmentStats();
    EXPECT_GT(stats.dropped, 0u) << names[i];
    EXPECT_GT(stats.delayed, 0u) << names[i];
  }
  for (const char* line : {"Ana joined", "Dan joined", "Ana started the match", "the match ended"})
    EXPECT_NE(lan.log.str().find(line), std::string::npos) << line << " in:\n" << lan.log.str();
}

// Mid-match one player quits, another's game is killed without a word, and a fourth joins
// late: the others play on, and the match ends at its target as it should, its final
// table naming who is still there, the leader first, on every screen and on the console.
TEST(MatchServer, APlayerWhoQuitsOneWhoIsKilledAndOneWhoJoinsLateLeaveTheMatchToEndAsItShould) {
  MatchSettings settings;
  settings.targetPoints = 300;      // the bush and an oak's crown
  settings.lengthSeconds = 3600.0f;
  settings.maxSpeed = 1e6f;
  TransportLimits quick;
  quick.peerTimeout = 2s;
  Lan lan(settings, quick);
  MatchClient& ana = lan.join("Ana");
  MatchClient& ben = lan.join("Ben");
  lan.join("Cleo");
  ASSERT_TRUE(lan.runUntil([&] { return lan.allPlaying(); })) << lan.log.str();
  ana.startMatch();
  ASSERT_TRUE(lan.runUntil([&] { return ana.matchRunning && ben.matchRunning; }));
  ASSERT_TRUE(lan.fireFrom(ana, lan.aimAt("Bush_01_Leaf", 8), kGreen));

  ben.leave();
  lan.players[2].reset();  // Cleo's game is killed
  ASSERT_TRUE(lan.runUntil([&] { return ana.players.size() == 1; }, 15s)) << lan.log.str();
  MatchClient& dan = lan.join("Dan");
  ASSERT_TRUE(lan.runUntil([&] { return dan.status() == MatchClient::Status::Playing && dan.painted.size() == 1; }))
      << lan.log.str();
  EXPECT_TRUE(dan.matchRunning);
  ASSERT_TRUE(lan.fireFrom(ana, lan.aimAt("Oak_02_Leaf", 9), kGreen));

  ASSERT_TRUE(lan.runUntil([&] { return !ana.matchRunning && !dan.matchRunning; })) << lan.log.str();
  for (const MatchClient* player : {&ana, &dan}) {
    ASSERT_EQ(player->finalTable.size(), 2u);
    EXPECT_EQ(player->finalTable[0].name, "Ana");
    EXPECT_EQ(player->finalTable[0].points, 300);
    EXPECT_EQ(player->finalTable[1].name, "Dan");
  }
  for (const char* line : {"Ben left", "Cleo left", "Dan joined", "the match ended: Ana 300, Dan 0"})
    EXPECT_NE(lan.log.str().find(line), std::string::npos) << line << " in:\n" << lan.log.str();
}

TEST(MatchServer, TwoBallsOnOneTargetInOneInstantGiveItToExactlyOneAndEveryoneAgreesWhich) {
  MatchSettings settings;
  settings.maxSpeed = 1e6f;
  Lan lan(settings);
  auto [anaPlaying, benPlaying] = lan.anaAndBenInAMatch();
  ASSERT_TRUE(anaPlaying && benPlaying);
  MatchClient& ana = *anaPlaying;
  MatchClient& ben = *benPlaying;
  // Both stand the same distance from the bush, on either side of the line to it.
  Aim left = lan.aimAt("Bush_01_Leaf", 8), right = left;
  const vorn::BoundingBox box = lan.aimWorld->getBoundingBoxes().at("Bush_01_Leaf");
  const glm::vec3 bush = 0.5f * (box.min + box.max);
  const glm::vec3 side = glm::normalize(glm::cross(bush - left.eye, glm::vec3(0, 1, 0)));
  left.eye += 2.5f * side;
  right.eye -= 2.5f * side;
  for (Aim* aim : {&left, &right}) {
    const glm::vec3 d = glm::normalize(bush - aim->eye);
    aim->yaw = std::atan2(d.x, d.z);
    aim->pitch = std::asin(d.y);
  }
  ASSERT_TRUE(lan.runUntil([&] {
    ana.move(left.eye, left.yaw, left.pitch);
    ben.move(right.eye, right.yaw, right.pitch);
    return lan.server->match().poseOf(*ana.you).position == left.eye &&
           lan.server->match().poseOf(*ben.you).position == right.eye;
  }));
  // Both fires reach the server before its next turn.
  ana.fire(kGreen);
  ben.fire(kGreen);
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(lan.runUntil([&] { return ana.painted.size() == 1 && ben.painted.size() == 1; })) << lan.log.str();
  lan.runUntil([] { return false; }, 300ms);
  const std::int32_t anaPoints = lan.server->match().pointsOf(*ana.you), benPoints = lan.server->match().pointsOf(*ben.you);
  EXPECT_EQ(anaPoints + benPoints, 150) << "the bush counts once\n" << lan.log.str();
  EXPECT_EQ(ana.painted.begin()->second.owner, ben.painted.begin()->second.owner);
  expectSameMatch(lan.server->match(), ana, "Ana");
  expectSameMatch(lan.server->match(), ben, "Ben");
}

TEST(MatchServer, TheCubeGoesOnceAMatchToWhoeverWalksIntoItFirst) {
  MatchSettings settings;
  settings.maxSpeed = 1e6f;
  Lan lan(settings);
  auto [anaPlaying, benPlaying] = lan.anaAndBenInAMatch();
  ASSERT_TRUE(anaPlaying && benPlaying);
  MatchClient& ana = *anaPlaying;
  MatchClient& ben = *benPlaying;
  // The cube floats from (0, 2, 0) along +z; Ana waits beside its way, Ben further on.
  ASSERT_TRUE(lan.runUntil([&] {
    ana.move({1.5f, 2.0f, 3.0f}, 0.0f, 0.0f);
    ben.move({1.5f, 2.0f, 6.0f}, 0.0f, 0.0f);
    return ana.pickupTaken && ben.pickupTaken;
  })) << lan.log.str();
  lan.runUntil([&] { return ana.paint.amounts[kGreen] == 60; }, 2s);
  EXPECT_EQ(ana.paint.amounts[kGreen], 60);
  EXPECT_EQ(ben.paint.amounts[kGreen], 50) << "once a match";
  EXPECT_NE(lan.log.str().find("Ana picked up the cube"), std::string::npos) << lan.log.str();
  EXPECT_EQ(lan.log.str().find("Ben picked up the cube"), std::string::npos) << lan.log.str();
}

TEST(MatchServer, AFifthPlayerAnotherVersionAnotherLevelOrABadNameIsRefusedWithItsLineAndASilentPlayerLeaves) {
  TransportLimits quick;
  quick.peerTimeout = 2s;
  Lan lan({}, quick);
  for (const char* name : {"Ana", "Ben", "Cleo", "Dan"}) lan.join(name);
  ASSERT_TRUE(lan.runUntil([&] { return lan.allPlaying(); }));

  ServerIdentity otherVersion = kIdentity, otherLevel = kIdentity;
  otherVersion.gameVersion = "0.9.0";
  otherLevel.levelWorldCrc = 1;
  struct Case {
    std::string name;
    ServerIdentity identity;
    std::string line;
  };
  const Case cases[] = {
      {"Eve", kIdentity, "The game is full (4 players)"},
      {"Fay", otherVersion, "The server runs game version test-version, this is 0.9.0"},
      {"Gus", otherLevel, "The server plays another level"},
      {"", kIdentity, "The server refused the name \"\""},
  };
  for (const Case& c : cases) {
    MatchClient& late = lan.join(c.name, std::nullopt, c.identity);
    ASSERT_TRUE(lan.runUntil([&] { return late.status() == MatchClient::Status::Refused; })) << c.line;
    EXPECT_EQ(late.statusLine(), c.line);
    lan.players.pop_back();
  }

  // Dan's game vanishes without a word: the others are told within the timeout.
  lan.players[3].reset();
  const auto gone = Clock::now();
  ASSERT_TRUE(lan.runUntil([&] { return lan.players[0]->players.count(3) == 0; }, 10s));
  EXPECT_LE(Clock::now() - gone, 3s);
  EXPECT_NE(lan.log.str().find("Dan left"), std::string::npos) << lan.log.str();
  EXPECT_EQ(lan.server->match().playerCount(), 3u);

  // A server that goes away is noticed by its players, with a line that says so.
  lan.server.reset();
  MatchClient& ana = *lan.players[0];
  const auto end = Clock::now() + 10s;
  while (ana.status() == MatchClient::Status::Playing && Clock::now() < end) ana.poll(5ms);
  EXPECT_EQ(ana.status(), MatchClient::Status::Lost);
  EXPECT_EQ(ana.statusLine(), "The connection to the server was lost");
}

// Bad input at a running server while two players play on: raw datagrams of random bytes
// (the transport's checks meet them) and, through a hostile connection, protocol
// messages cut, flipped, grown, oversized, of the wrong kind or direction, or replayed
// (the server's checks meet those: it drops the sender at the first and says why). The
// server neither crashes nor hangs, and the players' match is untouched.
TEST(MatchServer, AHundredThousandMangledDatagramsAndMessagesLeaveTheMatchOfTwoPlayersUntouched) {
  MatchSettings settings;
  settings.maxSpeed = 1e6f;
  settings.lengthSeconds = 10000.0f;  // the match outlasts the attack
  Lan lan(settings);
  auto [anaPlaying, benPlaying] = lan.anaAndBenInAMatch();
  ASSERT_TRUE(anaPlaying && benPlaying);
  MatchClient& ana = *anaPlaying;
  MatchClient& ben = *benPlaying;
  ASSERT_TRUE(lan.fireFrom(ana, lan.aimAt("Bush_01_Leaf", 8), kGreen));
  ASSERT_TRUE(lan.runUntil([&] { return ana.painted.size() == 1 && ben.painted.size() == 1; }));

  std::mt19937 random(20261218);
  std::uniform_int_distribution<int> byte(0, 255);
  const int raw = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(raw, 0);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  server.sin_port = htons(lan.server->port());

  // What the hostile connection mangles: every kind, its hello of another version.
  ServerIdentity hostileIdentity = kIdentity;
  hostileIdentity.gameVersion = "evil";
  const std::vector<Message> seeds = {
      Hello{kProtocolVersion, "evil", kIdentity.levelModelCrc, kIdentity.levelWorldCrc, "Mallory"},
      StartMatch{}, PlayerMove{5, {1, 2, 3}, 0.5f, 0.1f}, Fire{2}, SelectPaint{1},
      Welcome{0, true, 10, false, {{0, "M", 99999, 0}}, {{0, 2, 0}}}, Points{0, 99999}, MatchEnded{}};
  TransportLimits anything;
  anything.maxMessageBytes = 8192;
  std::unique_ptr<Transport> hostile;
  PeerId hostileServer = 0;
  bool hostileConnected = false;
  int datagrams = 0, messages = 0, connections = 0;
  const auto end = Clock::now() + 60s;
  while ((datagrams < 100000 || messages < 5000) && Clock::now() < end) {
    for (int n = 0; n < 100; ++n, ++datagrams) {
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(byte(random)));
      for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
      sendto(raw, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&server), sizeof server);
    }
    if (!hostile) {
      std::string error;
      hostile = Transport::connect("127.0.0.1", lan.server->port(), anything, error);
      ASSERT_TRUE(hostile) << error;
      hostileConnected = false;
      ++connections;
    }
    for (const TransportEvent& event : hostile->poll()) {
      if (event.kind == TransportEvent::Kind::Connected) {
        hostileServer = event.peer;
        hostileConnected = true;
      }
      if (event.kind == TransportEvent::Kind::Disconnected) hostile.reset();
      if (!hostile) break;
    }
    if (hostile && hostileConnected) {
      for (int n = 0; n < 20; ++n, ++messages) {
        std::vector<std::uint8_t> bytes = encode(seeds[static_cast<std::size_t>(byte(random)) % seeds.size()]);
        switch (byte(random) % 6) {
          case 0: bytes.resize(static_cast<std::size_t>(byte(random)) % (bytes.size() + 1)); break;  // cut
          case 1: bytes[static_cast<std::size_t>(byte(random)) % bytes.size()] ^= static_cast<std::uint8_t>(1 + byte(random) % 255); break;
          case 2: bytes.resize(bytes.size() + 1 + static_cast<std::size_t>(byte(random) % 16), 0x41); break;  // grown
          case 3: bytes.assign(5000, 0x07); break;  // past the limit
          case 4: bytes[0] = static_cast<std::uint8_t>(byte(random)); break;  // another kind
          default: break;  // as it was: replayed, out of turn
        }
        hostile->send(hostileServer, byte(random) % 2 ? Delivery::Reliable : Delivery::Unreliable, bytes);
      }
    }
    lan.server->step(1.0f / 60.0f);
    ana.poll();
    ben.poll();
    // The players play on meanwhile: Ben walks to the trunk and fires once.
    if (datagrams == 20000) {
      ASSERT_TRUE(lan.fireFrom(ben, lan.aimAt("Oak_01_Tree", 8), kBrown));
    }
  }
  close(raw);
  hostile.reset();
  EXPECT_GE(datagrams, 100000);
  EXPECT_GE(messages, 5000);
  EXPECT_GT(connections, 10) << "the hostile connection was dropped and came back\n" << lan.log.str();
  ASSERT_TRUE(lan.runUntil([&] { return ana.painted.size() == 2 && ben.painted.size() == 2; }));
  lan.runUntil([] { return false; }, 300ms);

  const Match& truth = lan.server->match();
  EXPECT_EQ(ana.status(), MatchClient::Status::Playing);
  EXPECT_EQ(ben.status(), MatchClient::Status::Playing);
  EXPECT_EQ(truth.playerCount(), 2u);
  EXPECT_EQ(truth.pointsOf(*ana.you), 150);
  EXPECT_EQ(truth.pointsOf(*ben.you), 200);
  expectSameMatch(truth, ana, "Ana");
  expectSameMatch(truth, ben, "Ben");
  EXPECT_NE(lan.log.str().find("dropped a player: malformed message"), std::string::npos);
  EXPECT_EQ(lan.log.str().find("Mallory"), std::string::npos) << "the hostile never played";
}

}  // namespace
