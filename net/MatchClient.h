#pragma once
// A player's side of a match: connects to a match server, says hello, keeps the player's
// copy of the match (net/MatchMirror) from what the server says, and sends the player's
// moves, paint selections and fires.
//
// Does: the conversation. Does not: draw, simulate, or decide anything; the game reacts
// to the messages poll() hands on (cues, sounds, lines on the screen).
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/MatchMirror.h"
#include "net/MatchServer.h"
#include "net/Protocol.h"
#include "net/Transport.h"

namespace vorn::net {

class MatchClient : public MatchMirror {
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

  // Takes in what arrived (waiting up to `wait` for it) and returns the server's messages.
  std::vector<Message> poll(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  void startMatch();
  void move(glm::vec3 position, float yaw, float pitch);
  void select(PaintIndex paint);
  void fire(PaintIndex paint);
  // Leaves politely; the server tells the others.
  void leave();

  const Transport& network() const { return *transport; }

 private:
  MatchClient(std::unique_ptr<Transport> transport, Options options);
  void send(const Message& message);

  std::unique_ptr<Transport> transport;
  Options options;
  std::optional<PeerId> server;
  std::uint32_t moves = 0;
};

}  // namespace vorn::net
