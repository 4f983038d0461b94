#pragma once
// A player's copy of a shared match: who plays, everyone's points, what is painted in
// which colour by whom, the time left, the player's own paint, the last final table.
//
// Does: take in the server's messages, one at a time, and nothing else changes it: a
// live game (net/MatchClient) and the replay of a recorded one keep the same copy from
// the same messages. Does not: talk to anyone or decide anything.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/Protocol.h"

namespace vorn::net {

struct ServerIdentity;

class MatchMirror {
 public:
  enum class Status { Connecting, Playing, Refused, Lost };
  Status status() const { return state; }
  // Why the player is not playing: the refusal or the lost connection, for the console.
  const std::string& statusLine() const { return line; }

  // Takes in one message from the server. `identity` and `name` are this player's, for
  // the line of a refusal.
  void apply(const Message& message, const ServerIdentity& identity, const std::string& name);

  std::optional<PlayerSlot> you;
  std::map<PlayerSlot, PlayerEntry> players;       // by slot; points as the server last said
  std::map<std::uint16_t, PaintedObject> painted;  // by object
  bool matchRunning = false;
  std::uint16_t secondsLeft = 0;
  bool pickupTaken = false;
  PaintLeft paint;
  std::vector<PlayerEntry> finalTable;  // of the last match that ended, the winner first

 protected:
  Status state = Status::Connecting;
  std::string line;
};

}  // namespace vorn::net
