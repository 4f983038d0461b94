#pragma once
// A match server: the one true match (net/Match) for two to four players, kept over the
// transport (net/Transport) with the protocol (net/Protocol), with the level's physics
// world deciding what every ball touches, by the solo game's own hit test.
//
// Does: greet, check and seat players (refusing another protocol, game version or level,
// a bad name, a fifth player), take their moves, selections and fires, fly the balls in
// its own world, paint by the match's rules, glide the cube and give its paint to the
// first player who walks into it, tell every player what changed, run the
// countdown and the next match, and drop whoever sends a malformed message or falls
// silent, with the reason in its log. Does not: draw, play sound, or trust a player for
// anything it can check (players never report points or paint).
//
// Time: step() advances the server by the given seconds; the world moves in the
// engine's fixed steps of 1/60 s.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "net/Match.h"
#include "net/Protocol.h"
#include "net/Transport.h"

class PhysicsManager;
class btRigidBody;
class btSphereShape;

namespace vorn::net {

// What a player must match to be seated.
struct ServerIdentity {
  std::string gameVersion;
  std::uint32_t levelModelCrc = 0;
  std::uint32_t levelWorldCrc = 0;
};

// The level's physics world as a server needs it, from the asset tree under the working
// folder: the ground plane and the world file. Null when the world file gave no bodies.
std::unique_ptr<PhysicsManager> loadLevelWorld();

class MatchServer {
 public:
  // `physics` holds the level's world file already; the server adds its players' bodies
  // and the balls. `startPosition` is where a joining player appears.
  MatchServer(std::unique_ptr<Transport> transport, std::unique_ptr<PhysicsManager> physics, ServerIdentity identity,
              glm::vec3 startPosition, std::ostream& log, MatchSettings settings = {});
  ~MatchServer();
  MatchServer(const MatchServer&) = delete;
  MatchServer& operator=(const MatchServer&) = delete;

  // Takes in what arrived, lets `seconds` pass for the match and the world, and sends
  // what changed. `wait` is how long to wait for the network before that.
  void step(float seconds, std::chrono::milliseconds wait = std::chrono::milliseconds(0));

  // Only this player's start counts from now on (a hosting game's own player); without
  // it, anyone's does.
  void letOnlyStart(PlayerSlot slot) { starter = slot; }

  // Ends every connection politely (the players hear at once that the server is gone,
  // not after a silence), waiting up to `grace` for the goodbyes to go out.
  void close(std::chrono::milliseconds grace);

  std::uint16_t port() const { return transport->port(); }
  const Match& match() const { return rules; }
  const Transport& network() const { return *transport; }

  // The longest a connected peer may take to say hello before it is dropped.
  static constexpr std::chrono::seconds kHelloTime{5};
  // Poses go out every this many of the world's fixed steps (20 a second), each stamped
  // with the step it was taken at, whatever the lengths of the step() calls.
  static constexpr int kStepsPerPose = 3;

 private:
  struct Peer {
    std::chrono::steady_clock::time_point connectedAt;
    bool seated = false;
    PlayerSlot slot = 0;
    std::uint32_t lastMove = 0;
    bool moved = false;
  };

  void receive(PeerId id, const std::vector<std::uint8_t>& bytes);
  void greet(PeerId id, Peer& peer, const Hello& hello);
  void drop(PeerId id, const std::string& why);
  void leave(PeerId id);
  void fire(Peer& peer, PaintIndex paint);
  void stepWorld(float seconds);
  void landShots();
  void spendShotsOnPlayers();
  void tell(const std::vector<Match::Happening>& happened);
  void endIfOver(bool wasRunning);
  void sendTo(PlayerSlot slot, const Message& message);
  void broadcast(const Message& message);
  void placePlayerBodies();
  void moveCube(float seconds);

  std::unique_ptr<Transport> transport;
  std::unique_ptr<PhysicsManager> physics;
  std::unique_ptr<btSphereShape> playerShape;  // every player's body: the solo player's sphere
  ServerIdentity identity;
  std::ostream& log;
  Match rules;
  std::vector<std::string> objectNames;           // the level's named bodies, in the protocol's order
  std::map<std::string, std::uint16_t> objectOf;  // and back
  std::map<PeerId, Peer> peers;
  std::array<PeerId, kMaxPlayers> peerOfSlot{};
  std::array<btRigidBody*, kMaxPlayers> playerBodies{};  // spheres that balls are spent on
  double worldTime = 0.0;         // seconds the world has run
  std::uint32_t nextPoseTick = 0;  // in fixed steps of the world: worldTime * 60
  std::optional<PlayerSlot> starter;  // whose start counts, when only one player's does
  glm::mat4 cube;             // the floating cube with the pick-up, as in the solo game
  bool cubeMovingForward = true;
};

}  // namespace vorn::net
