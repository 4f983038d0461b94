#pragma once
// An impaired network between a player and a server on one machine, for tests and
// benchmarks: a UDP relay on the loopback address that the player's endpoint talks to
// instead of the server, and that passes each datagram on, both ways, after a seeded
// random fate: lost, delayed by a base time with jitter, sometimes held back longer so
// that a later one overtakes it, or sent twice. Linux's own network emulation is not
// available on every machine, so the impairment lives in the process.
//
// Does: forward and impair datagrams, count what it did. Does not: look inside them.
// It moves data only when pumped (the owning transport pumps it as it polls).
#include <chrono>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>
#include <netinet/in.h>

namespace vorn::net {

struct Impairment {
  double loss = 0.0;                        // share of datagrams dropped, each way
  std::chrono::milliseconds delay{0};       // one way
  std::chrono::milliseconds jitter{0};      // delay varies uniformly by up to this either way
  double duplication = 0.0;                 // share of datagrams sent twice
  double reordering = 0.0;                  // share held back by a further delay, so later ones overtake
  std::chrono::milliseconds reorderHold{30};  // that further delay
  std::uint32_t seed = 1;
};

// What the relay did, both ways together.
struct ImpairmentStats {
  std::uint64_t forwarded = 0;   // datagrams passed on (a duplicate counts again)
  std::uint64_t dropped = 0;
  std::uint64_t duplicated = 0;
  std::uint64_t delayed = 0;     // held back at all before passing on
  std::uint64_t reordered = 0;   // held back further than the rest
};

class ImpairedRelay {
 public:
  // A relay toward the server at `server` (an IPv4 address). Check ok() before use.
  ImpairedRelay(const sockaddr_in& server, const Impairment& impairment);
  ~ImpairedRelay();
  ImpairedRelay(const ImpairedRelay&) = delete;
  ImpairedRelay& operator=(const ImpairedRelay&) = delete;

  bool ok() const { return playerSide >= 0 && serverSide >= 0; }
  // The loopback port the player's endpoint must talk to.
  std::uint16_t playerFacingPort() const;
  // Reads what arrived on both sides and sends what is due.
  void pump();
  const ImpairmentStats& stats() const { return counts; }

 private:
  struct Held {
    std::chrono::steady_clock::time_point due;
    bool towardServer;
    std::vector<std::uint8_t> bytes;
  };
  void receive(int socket, bool towardServer);
  void schedule(bool towardServer, const std::uint8_t* bytes, std::size_t size);

  int playerSide = -1;   // bound on the loopback; the player's endpoint talks to it
  int serverSide = -1;   // talks to the server
  sockaddr_in server{};
  sockaddr_in player{};
  bool playerKnown = false;
  Impairment impairment;
  std::mt19937 random;
  std::deque<Held> held;  // in no order; sent when due
  ImpairmentStats counts;
};

}  // namespace vorn::net
