#pragma once
// The network seam: one UDP endpoint on ENet that either listens for peers (a match
// server) or connects to one (a player), and moves whole messages, each either reliable
// and ordered (channel 0) or unreliable and sequenced, where a late message is dropped
// rather than delivered after a newer one (channel 1).
//
// Does: connect, listen, send, poll for events, disconnect (destroying a transport
// tells nobody: its peers notice the silence); bound every message and the data waiting
// per peer (what a peer sends past the bound is refused); notice a peer that stops
// sending anything (messages, acknowledgements, pings) within `peerTimeout`; optionally
// run a player's datagrams through an impaired network (loss, delay with jitter,
// duplication, reordering) for tests and benchmarks. Does not: know what a message means (net/Protocol), check its contents,
// or keep any game state. GL-free.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ImpairedRelay.h"
#include "net/Protocol.h"

struct _ENetHost;

namespace vorn::net {

// How a message travels.
enum class Delivery : std::uint8_t {
  Reliable = 0,    // arrives once, in the order sent, or the peer is dropped
  Unreliable = 1,  // may be lost; never arrives after a newer one of the same peer
};

// One connection of a transport; stable for as long as the peer stays connected.
using PeerId = std::uint32_t;

struct TransportEvent {
  enum class Kind { Connected, Disconnected, Received };
  Kind kind = Kind::Received;
  PeerId peer = 0;
  Delivery delivery = Delivery::Reliable;
  std::vector<std::uint8_t> bytes;  // Received only
};

struct TransportLimits {
  std::size_t maxMessageBytes = kMaxMessageBytes;  // longer messages are neither sent nor received
  std::size_t maxWaitingBytesPerPeer = 64 * 1024;  // while this much of a peer's data waits unread, more is refused
  std::chrono::milliseconds peerTimeout{5000};    // a peer silent this long is dropped
};

class Transport {
 public:
  // Listens on `port` of every address (0: a free port, see port()) for up to
  // `maxPeers` peers. Null, with `error` set, when the port cannot be opened.
  static std::unique_ptr<Transport> listen(std::uint16_t port, std::size_t maxPeers, const TransportLimits& limits,
                                           std::string& error);
  // Starts connecting to `host`:`port`; the Connected event, or a Disconnected one
  // when it fails, comes from poll(). With `impairment`, every datagram both ways goes
  // through an impaired network of its own first. Null, with `error` set, when the
  // address cannot be resolved or no socket can be opened.
  static std::unique_ptr<Transport> connect(const std::string& host, std::uint16_t port, const TransportLimits& limits,
                                            std::string& error, std::optional<Impairment> impairment = std::nullopt);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // The port this endpoint's socket is bound to.
  std::uint16_t port() const;
  // Queues a message; false when it is too long or the peer is unknown.
  bool send(PeerId peer, Delivery delivery, const std::vector<std::uint8_t>& bytes);
  // Sends what is queued and returns what happened, waiting up to `wait` for a first event.
  std::vector<TransportEvent> poll(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  // Ends the connection to `peer` politely, once what is queued for it has gone out; its
  // Disconnected event follows from poll().
  void disconnect(PeerId peer);

  // Bytes this endpoint sent and received since it was made, ENet's headers included.
  std::uint64_t bytesSent() const;
  std::uint64_t bytesReceived() const;
  // What the impaired network did; all zero without one.
  ImpairmentStats impairmentStats() const;

 private:
  Transport(_ENetHost* host, const TransportLimits& limits);
  void serviceRelay();
  // Ends the connections whose peer has sent nothing for `peerTimeout`.
  void dropSilentPeers(std::vector<TransportEvent>& events);

  _ENetHost* host;
  TransportLimits limits;
  std::unique_ptr<ImpairedRelay> relay;  // a player's impaired network, when asked for
  std::vector<std::uint32_t> heardAt;  // per peer slot: ENet's clock when it last connected or sent a message
};

}  // namespace vorn::net
