#pragma once
// A player's side of a match: connects to a match server, says hello, and keeps what the
// server says (who plays, everyone's points, what is painted in which colour by whom,
// the time left, the player's own paint), and sends the player's moves, paint
// selections and fires.
//
// Does: the conversation and the player's copy of the match, which only the server's
// messages change. Does not: draw, simulate, or decide anything; the game reacts to
// the messages poll() hands on (cues, sounds, lines on the screen).
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/MatchServer.h"
#include "net/Protocol.h"
#include "net/Transport.h"

namespace vorn::net {

class MatchClient {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    std::uint16_t port = kDefaultPort;
    std::string name;
    ServerIdentity identity;  // this game's version and level, for the hello
    TransportLimits limits;
    std::optional<Impairment> impairment;  // tests and benchmarks only
  };
  // Starts connecting; null with `error` set when the address cannot be used.
  static std::unique_ptr<MatchClient> connect(const Options& options, std::string& error);

  enum class Status { Connecting, Playing, Refused, Lost };
  Status status() const { return state; }
  // Why the client is not playing: the refusal or the lost connection, for the console.
  const std::string& statusLine() const { return line; }

  // Takes in what arrived (waiting up to `wait` for it) and returns the server's messages.
  std::vector<Message> poll(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  void startMatch();
  void move(glm::vec3 position, float yaw, float pitch);
  void select(PaintIndex paint);
  void fire(PaintIndex paint);
  // Leaves politely; the server tells the others.
  void leave();

  // ---- the player's copy of the match
  std::optional<PlayerSlot> you;
  std::map<PlayerSlot, PlayerEntry> players;       // by slot; points as the server last said
  std::map<std::uint16_t, PaintedObject> painted;  // by object
  bool matchRunning = false;
  std::uint16_t secondsLeft = 0;
  bool pickupTaken = false;
  PaintLeft paint;
  std::vector<PlayerEntry> finalTable;  // of the last match that ended

  const Transport& network() const { return *transport; }

 private:
  MatchClient(std::unique_ptr<Transport> transport, Options options);
  void apply(const Message& message);
  void send(const Message& message);

  std::unique_ptr<Transport> transport;
  Options options;
  std::optional<PeerId> server;
  Status state = Status::Connecting;
  std::string line;
  std::uint32_t moves = 0;
};

}  // namespace vorn::net
