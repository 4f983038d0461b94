/*
 * Changes the player's copy by one message at a time: a welcome replaces the players and painted
 * objects whole, and later messages amend them. Points are stored as the server states them, never
 * worked out from shots. Kinds without a branch in apply(), such as ShotFired, leave the copy as
 * it was.
 */
#include "net/MatchMirror.h"

#include "net/MatchServer.h"

namespace vorn::net {

namespace {

// In both version cases `detail` holds the server's own version; the player count comes from this
// program's kMaxPlayers.
std::string refusalLine(const Refused& refused, const ServerIdentity& mine, const std::string& name) {
  switch (refused.reason) {
    case Refusal::GameFull: return "The game is full (" + std::to_string(kMaxPlayers) + " players)";
    case Refusal::ProtocolVersion:
      return "The server speaks protocol version " + refused.detail + ", this game " + std::to_string(kProtocolVersion);
    case Refusal::GameVersion: return "The server runs game version " + refused.detail + ", this is " + mine.gameVersion;
    case Refusal::Level: return "The server plays another level";
    case Refusal::Name: return "The server refused the name \"" + name + "\"";
    case Refusal::Malformed: break;
  }
  return "The server refused this game";
}

}  // namespace

void MatchMirror::apply(const Message& message, const ServerIdentity& identity, const std::string& name) {
  if (const Welcome* welcome = std::get_if<Welcome>(&message)) {
    state = Status::Playing;
    you = welcome->you;
    matchRunning = welcome->matchRunning;
    secondsLeft = welcome->secondsLeft;
    pickupTaken = welcome->pickupTaken;
    players.clear();
    for (const PlayerEntry& player : welcome->players) players[player.slot] = player;
    painted.clear();
    for (const PaintedObject& object : welcome->painted) painted[object.object] = object;
  } else if (const Refused* refused = std::get_if<Refused>(&message)) {
    state = Status::Refused;
    line = refusalLine(*refused, identity, name);
  } else if (const PlayerJoined* joined = std::get_if<PlayerJoined>(&message)) {
    // Zero points and the last paint are the defaults of a freshly seated player; the next poses
    // bring the real selection.
    players[joined->slot] = PlayerEntry{joined->slot, joined->name, 0, kPaintCount - 1};
  } else if (const PlayerLeft* left = std::get_if<PlayerLeft>(&message)) {
    players.erase(left->slot);
  } else if (const PlayerPoses* poses = std::get_if<PlayerPoses>(&message)) {
    for (const PlayerPose& pose : poses->players) {
      const auto player = players.find(pose.slot);
      // Only the selected paint is kept. Poses travel unreliably and can arrive after their player
      // left, so an unknown slot is skipped, not created.
      if (player != players.end()) player->second.paint = pose.paint;
    }
  } else if (const MatchStarted* started = std::get_if<MatchStarted>(&message)) {
    matchRunning = true;
    secondsLeft = started->secondsLeft;
    pickupTaken = false;
    painted.clear();
    for (auto& entry : players) entry.second.points = 0;
  } else if (const Countdown* countdown = std::get_if<Countdown>(&message)) {
    secondsLeft = countdown->secondsLeft;
  } else if (const ShotLanded* landed = std::get_if<ShotLanded>(&message)) {
    // A ball spent on a player carries kNoObject and a refused one changes no colour, so neither
    // may enter `painted`.
    if (landed->object == kNoObject || landed->outcome == ShotOutcome::Refused) return;
    const auto known = painted.find(landed->object);
    // A repaint changes the colour; the object stays its first painter's.
    const PlayerSlot owner = known != painted.end() ? known->second.owner : landed->shooter;
    // If slot 0 paints object 7 and slot 2 repaints it, the entry takes slot 2's paint but keeps
    // owner 0.
    painted[landed->object] = PaintedObject{landed->object, landed->paint, owner};
  } else if (const Points* points = std::get_if<Points>(&message)) {
    const auto player = players.find(points->slot);
    if (player != players.end()) player->second.points = points->points;
  } else if (const PaintLeft* left = std::get_if<PaintLeft>(&message)) {
    paint = *left;
  } else if (std::holds_alternative<PickedUp>(message)) {
    pickupTaken = true;
  } else if (const MatchEnded* ended = std::get_if<MatchEnded>(&message)) {
    matchRunning = false;
    secondsLeft = 0;
    finalTable = ended->players;
    // The running entries take the final values too, so both lists agree on the points.
    for (const PlayerEntry& player : ended->players) players[player.slot] = player;
  }
}

}  // namespace vorn::net
