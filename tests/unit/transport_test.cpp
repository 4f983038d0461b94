/*
 * Runs a listening and a connecting Transport in one process, usually through Pair, whose
 * pollUntil drives both ends and appends what they report to two event lists. The lists are not
 * cleared by it, so a check sees the whole history of the connection. A test first waits for
 * connected(), then takes the server's peer id from the client's first event, and only then sends.
 * Ends created outside a Pair have to be polled by the test itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "net/Transport.h"

// The network seam over real ENet on the loopback address, in one process: what
// arrives, in which order, through an impaired network, and how the end of a peer is
// noticed. Every wait is bounded.
namespace {

using namespace std::chrono_literals;
using vorn::net::Delivery;
using vorn::net::Transport;
using vorn::net::TransportEvent;
using Clock = std::chrono::steady_clock;

// The number goes into the first four bytes in the machine's own byte order, which numberOf reads
// back in the same process. `size` must be at least 4, or the copy runs past the vector.
std::vector<std::uint8_t> numbered(std::uint32_t n, std::size_t size = 8) {
  std::vector<std::uint8_t> bytes(size, 0xA5);
  std::memcpy(bytes.data(), &n, sizeof n);
  return bytes;
}
std::uint32_t numberOf(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t n = 0;
  // Copying avoids an unaligned read; the message must hold at least four bytes.
  std::memcpy(&n, bytes.data(), sizeof n);
  return n;
}

// ASSERT_* cannot be used in a constructor, so a failed set-up is recorded and leaves `client`
// null. Tests therefore check pair.client before going on; pollUntil itself uses `server`
// unchecked.
struct Pair {
  explicit Pair(std::optional<vorn::net::Impairment> impairment = std::nullopt,
                vorn::net::TransportLimits limits = {}) {
    std::string error;
    // Port 0 lets the system pick a free port, which the client then learns from server->port(),
    // so a port already taken on the machine does not matter.
    server = Transport::listen(0, 4, limits, error);
    EXPECT_TRUE(server) << error;
    if (!server) return;
    client = Transport::connect("127.0.0.1", server->port(), limits, error, impairment);
    EXPECT_TRUE(client) << error;
  }

  // Polls both ends until `done` or `limit`; the events each end saw are kept.
  bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto end = Clock::now() + limit;
    // The condition is tested before the clock, so one that already holds returns true without
    // polling. A condition that is always false makes the call simply keep both ends running for
    // `limit`, and its result is then ignored.
    while (!done()) {
      if (Clock::now() > end) return false;
      for (TransportEvent& event : server->poll(1ms)) serverEvents.push_back(std::move(event));
      // A test may have destroyed the client to see how the server takes it.
      if (client)
        for (TransportEvent& event : client->poll(1ms)) clientEvents.push_back(std::move(event));
    }
    return true;
  }

  bool connected() {
    return pollUntil([&] {
      return seen(serverEvents, TransportEvent::Kind::Connected) && seen(clientEvents, TransportEvent::Kind::Connected);
    });
  }

  // Searches everything kept so far, so an event from an earlier step counts too.
  static bool seen(const std::vector<TransportEvent>& events, TransportEvent::Kind kind) {
    for (const TransportEvent& event : events)
      if (event.kind == kind) return true;
    return false;
  }

  std::unique_ptr<Transport> server, client;
  std::vector<TransportEvent> serverEvents, clientEvents;
};

TEST(Transport, ReliableMessagesArriveOnceInOrderAndUnreliableOnesNeverOutOfOrderOnAnImpairedNetwork) {
  vorn::net::Impairment impairment;
  impairment.loss = 0.05;
  impairment.delay = 80ms;
  impairment.jitter = 20ms;
  impairment.duplication = 0.01;
  impairment.reordering = 0.05;
  impairment.seed = 7;
  Pair pair(impairment);
  ASSERT_TRUE(pair.client);
  ASSERT_TRUE(pair.connected());
  const vorn::net::PeerId toServer = pair.clientEvents.front().peer;

  // Each number goes out once per delivery kind. Ten numbers are followed by 300 ms of polling, so
  // 200 numbers make 20 bursts over about six seconds.
  constexpr std::uint32_t kEach = 200;
  std::vector<std::uint32_t> reliable, unreliable;
  for (std::uint32_t n = 0; n < kEach; ++n) {
    ASSERT_TRUE(pair.client->send(toServer, Delivery::Reliable, numbered(n)));
    ASSERT_TRUE(pair.client->send(toServer, Delivery::Unreliable, numbered(n)));
    // About 30 a second each, as a player's updates go, for a few seconds.
    if (n % 10 == 9) pair.pollUntil([] { return false; }, 300ms);
  }
  ASSERT_TRUE(pair.pollUntil([&] {
    // The predicate runs once per polling round and walks the full history each time; without
    // clearing, earlier messages would be counted again.
    reliable.clear();
    unreliable.clear();
    for (const TransportEvent& event : pair.serverEvents)
      if (event.kind == TransportEvent::Kind::Received)
        (event.delivery == Delivery::Reliable ? reliable : unreliable).push_back(numberOf(event.bytes));
    // With `>=`, a message delivered twice still ends the wait, and the comparison with inOrder
    // then shows it instead of a timeout.
    return reliable.size() >= kEach;
  })) << "reliable messages received: " << reliable.size();

  std::vector<std::uint32_t> inOrder(kEach);
  for (std::uint32_t n = 0; n < kEach; ++n) inOrder[n] = n;
  EXPECT_EQ(reliable, inOrder);
  EXPECT_LT(unreliable.size(), kEach) << "some unreliable messages must be lost at 5 % loss";
  // The two bounds ask for 101 to 199 of the 200: some loss, but not a channel that is mostly
  // dead.
  EXPECT_GT(unreliable.size(), kEach / 2);
  // Strictly rising numbers rule out both faults at once: 5, 7, 9 passes with its gaps, while 5,
  // 7, 6 and 5, 7, 7 fail.
  for (std::size_t i = 1; i < unreliable.size(); ++i)
    EXPECT_LT(unreliable[i - 1], unreliable[i]) << "an unreliable message came late or twice";

  // The network was as bad as asked: datagrams were lost, held back, doubled and overtaken.
  const vorn::net::ImpairmentStats stats = pair.client->impairmentStats();
  EXPECT_GT(stats.dropped, 0u);
  EXPECT_GT(stats.delayed, stats.forwarded / 2);
  EXPECT_GT(stats.duplicated, 0u);
  EXPECT_GT(stats.reordered, 0u);
  EXPECT_GT(pair.client->bytesSent(), 0u);
  EXPECT_GT(pair.server->bytesReceived(), 0u);
}

TEST(Transport, MessagesPastTheLimitAreNeitherSentNorDelivered) {
  vorn::net::TransportLimits small;
  small.maxMessageBytes = 100;
  Pair pair(std::nullopt, small);
  ASSERT_TRUE(pair.client);
  ASSERT_TRUE(pair.connected());
  const vorn::net::PeerId toServer = pair.clientEvents.front().peer;
  // One byte past the limit of 100; the message of exactly 100 bytes further down must go through.
  EXPECT_FALSE(pair.client->send(toServer, Delivery::Reliable, numbered(1, 101)));
  EXPECT_FALSE(pair.client->send(toServer + 1, Delivery::Reliable, numbered(1)));  // no such peer

  // A sender that allows more (a hostile peer) gets nothing through either.
  std::string error;
  vorn::net::TransportLimits large;
  // At 5000 of 10000 bytes the sender's own limit lets the message go, which leaves the server's
  // limit of 100 as the one under test.
  large.maxMessageBytes = 10000;
  std::unique_ptr<Transport> hostile = Transport::connect("127.0.0.1", pair.server->port(), large, error);
  ASSERT_TRUE(hostile) << error;
  std::vector<TransportEvent> hostileEvents;
  ASSERT_TRUE(pair.pollUntil([&] {
    // pollUntil knows only the pair's two ends, so this third one is polled from inside the
    // condition.
    for (TransportEvent& event : hostile->poll(1ms)) hostileEvents.push_back(std::move(event));
    return Pair::seen(hostileEvents, TransportEvent::Kind::Connected);
  }));
  ASSERT_TRUE(hostile->send(hostileEvents.front().peer, Delivery::Reliable, numbered(2, 5000)));
  ASSERT_TRUE(pair.client->send(toServer, Delivery::Reliable, numbered(3, 100)));
  std::set<std::uint32_t> received;
  ASSERT_TRUE(pair.pollUntil([&] {
    // Polled so that its large message gets sent; the events returned here are not needed.
    hostile->poll(1ms);
    for (const TransportEvent& event : pair.serverEvents)
      if (event.kind == TransportEvent::Kind::Received) received.insert(numberOf(event.bytes));
    return received.count(3) == 1;
  }));
  // Two connections have no order between them, so number 3 may come before the large message. The
  // extra time gives a late delivery the chance to show before the sizes are checked.
  pair.pollUntil([] { return false; }, 300ms);
  for (const TransportEvent& event : pair.serverEvents) {
    if (event.kind != TransportEvent::Kind::Received) continue;
    EXPECT_LE(event.bytes.size(), 100u);
  }
}

TEST(Transport, AnIdlePeerStaysButOneThatFallsSilentIsDroppedWithinTheTimeoutAndSoIsAConnectionNobodyAnswers) {
  vorn::net::TransportLimits quick;
  quick.peerTimeout = 2s;
  Pair pair(std::nullopt, quick);
  ASSERT_TRUE(pair.client);
  ASSERT_TRUE(pair.connected());
  // Nothing to say for longer than the timeout: the transport's own pings keep both ends.
  pair.pollUntil([] { return false; }, 3s);
  EXPECT_FALSE(Pair::seen(pair.serverEvents, TransportEvent::Kind::Disconnected));
  EXPECT_FALSE(Pair::seen(pair.clientEvents, TransportEvent::Kind::Disconnected));

  pair.client.reset();  // gone without a word
  const auto silent = Clock::now();
  // The wait is longer than the 2.5 s allowed below, so a late drop is reported as late and not as
  // missing.
  ASSERT_TRUE(pair.pollUntil([&] { return Pair::seen(pair.serverEvents, TransportEvent::Kind::Disconnected); }, 10s));
  EXPECT_LE(Clock::now() - silent, 2500ms) << "the silent peer was dropped late";

  // Nobody listens on the port of a closed server: the attempt ends, it does not hang.
  const std::uint16_t closedPort = pair.server->port();
  pair.server.reset();
  std::string error;
  std::unique_ptr<Transport> lonely = Transport::connect("127.0.0.1", closedPort, quick, error);
  // Having a transport does not mean having a connection: the failed attempt is reported later, as
  // a Disconnected event.
  ASSERT_TRUE(lonely) << error;
  std::vector<TransportEvent> events;
  // pollUntil would dereference the pair's server, which is gone, so this loop keeps its own
  // deadline.
  const auto end = Clock::now() + 10s;
  while (!Pair::seen(events, TransportEvent::Kind::Disconnected) && Clock::now() < end)
    for (TransportEvent& event : lonely->poll(10ms)) events.push_back(std::move(event));
  EXPECT_TRUE(Pair::seen(events, TransportEvent::Kind::Disconnected));
  EXPECT_FALSE(Pair::seen(events, TransportEvent::Kind::Connected));
}

TEST(Transport, AnAddressThatCannotBeResolvedOrAPortInUseIsSaidAtOnce) {
  std::string error;
  EXPECT_FALSE(Transport::connect("", 1, {}, error));
  EXPECT_NE(error.find("cannot be resolved"), std::string::npos) << error;
  // `first` has to stay alive through the second listen, since it is what holds the port.
  std::unique_ptr<Transport> first = Transport::listen(0, 1, {}, error);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(Transport::listen(first->port(), 1, {}, error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

}  // namespace
