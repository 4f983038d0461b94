#pragma once
// The one true match that a match server keeps: who plays, each player's paint and
// points, which objects are painted in which colour and by whom, the pick-up, the
// countdown, and when a match ends and the next begins.
//
// Does: the rules of a shared match, with the solo game's colour rules and points
// (render/MeshRules): a target takes only its own colour, any other object any colour,
// and every object counts once, for the player whose ball paints it first in the order
// the server sees them. Does not: simulate (the server's physics world decides what a
// ball touches), talk to anyone (net/Protocol, net/Transport), or trust a caller's
// numbers it can check (slots, objects, paints and moves are checked here).
//
// Time is the server's, in seconds, advanced by advance().
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "net/Protocol.h"
#include "render/MeshRules.h"

namespace vorn::net {

struct MatchSettings {
  float lengthSeconds = 200.0f;       // the countdown
  std::int32_t targetPoints = 3000;   // reaching it ends the match at once
  float restartDelaySeconds = 15.0f;  // between the end of one match and the next
  std::uint16_t startingPaint = 50;   // of every paint, at each match's start and on joining
  std::uint16_t pickUpPaint = 10;     // green, for the player who walks into the cube
  // The fastest a player can go between two moves: walking, jumping and falling, with
  // room to spare; a move beyond it (plus `moveSlack`) is refused.
  float maxSpeed = 20.0f;  // units per second
  float moveSlack = 1.0f;  // units
};

// Where the player in `slot` starts a shared match: the level's start for the first,
// then one behind the other along the start's view, kStartSpacing apart, so that no
// two players start inside each other and each sees those ahead.
inline constexpr float kStartSpacing = 6.0f;  // units: the player spheres' diameter and room
glm::vec3 startOf(PlayerSlot slot, glm::vec3 levelStart);

class Match {
 public:
  // A match over the level's named objects, given in the order the protocol numbers them.
  Match(std::vector<std::string> objectNames, glm::vec3 startPosition, MatchSettings settings = {});

  // ---- players
  // Seats a player in the lowest free slot under `requestedName`, numbered when another
  // player already has it ("Ana 2"); nullopt with `refusal` set when the match is full or
  // the name is not 1 to 16 printable characters. A player who joins a running match
  // plays in it at once, from the start, with a full stock of paint.
  std::optional<PlayerSlot> join(const std::string& requestedName, Refusal& refusal);
  // Frees the slot; the player's painted objects keep their colour and owner.
  void leave(PlayerSlot slot);
  bool seated(PlayerSlot slot) const;
  const std::string& nameOf(PlayerSlot slot) const;
  std::size_t playerCount() const;

  // ---- flow
  // Enter on the title: starts a match when none runs and none is waiting to restart.
  bool start();
  // Lets `seconds` of server time pass: the countdown (one tick a call at most, when a
  // whole second has passed), the end at zero, the restart after the delay (when anyone
  // is seated). Returns what happened, in order.
  struct Happening {
    enum class Kind { Started, Tick, Ended };
    Kind kind;
    std::uint16_t secondsLeft = 0;
  };
  std::vector<Happening> advance(float seconds);
  bool running() const { return state == State::Running; }
  std::uint16_t secondsLeft() const;

  // ---- play
  // A player's move: accepted (and kept) when it could have been walked since the last
  // accepted one; refused otherwise, the player staying where the match last saw it.
  bool move(PlayerSlot slot, glm::vec3 position, float yaw, float pitch);
  // The paint a player selects (shown on their figure).
  bool select(PlayerSlot slot, PaintIndex paint);
  // Takes one unit of `paint` for a shot: false when the match is not running, the slot
  // is empty or the paint is used up.
  bool fire(PlayerSlot slot, PaintIndex paint);
  // A ball of `shooter` in `paint` touched `object`: the rules decide what it does.
  ShotOutcome paint(PlayerSlot shooter, std::uint16_t object, PaintIndex paint);
  // The player walked into the cube: ten units of green, once a match. False when it
  // was taken already.
  bool pickUp(PlayerSlot slot);

  // ---- what players are told
  Welcome welcomeFor(PlayerSlot you) const;
  // Every seated player, the leader first: most points, then who reached them first.
  std::vector<PlayerEntry> table() const;
  std::int32_t pointsOf(PlayerSlot slot) const;
  PaintLeft paintOf(PlayerSlot slot) const;
  PlayerPoses poses(std::uint32_t tick) const;
  // Where a seated player is and looks, as the match last accepted it.
  PlayerPose poseOf(PlayerSlot slot) const;
  struct ObjectState {
    scene::PaintState paint;
    std::optional<PlayerSlot> owner;
  };
  const ObjectState& object(std::uint16_t index) const { return objects.at(index).state; }
  std::size_t objectCount() const { return objects.size(); }

 private:
  enum class State { Waiting, Running, Ended };
  struct Player {
    bool seated = false;
    std::string name;
    std::int32_t points = 0;
    float reachedAt = 0.0f;  // match time when the points became what they are
    std::array<std::uint16_t, kPaintCount> paint{};
    PaintIndex selected = kPaintCount - 1;  // yellow, as in the solo game
    glm::vec3 position{0.0f};
    float yaw = 0.0f, pitch = 0.0f;
    float movedAt = 0.0f;  // server time of the last accepted move
  };
  struct Object {
    std::string name;
    glm::vec3 targetColour;
    int points;
    ObjectState state;
  };

  void beginMatch();
  void endMatch();
  void seat(Player& player);
  bool validSlot(PlayerSlot slot) const { return slot < kMaxPlayers && players[slot].seated; }

  MatchSettings settings;
  glm::vec3 startPosition;
  std::vector<Object> objects;
  std::array<Player, kMaxPlayers> players;
  State state = State::Waiting;
  float clock = 0.0f;       // server time
  float matchTime = 0.0f;   // time into the running match
  float untilRestart = 0.0f;
  int lastTick = 0;         // whole seconds of the countdown already told
  bool pickupTaken = false;
};

}  // namespace vorn::net
