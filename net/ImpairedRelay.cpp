/*
 * Passes datagrams between one player and one server through two sockets, delaying, dropping or
 * doubling them on the way. Each pump first reads both sockets, where every accepted datagram is
 * either dropped or queued with a due time, and then sends the queued ones that have come due.
 * Nothing moves between pumps, so timing is only as fine as the pumping. The player has to speak
 * first, because its address is learned from its first datagram.
 */
#include "net/ImpairedRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace vorn::net {

namespace {

// Larger than any datagram ENet sends (its MTU is far below).
constexpr std::size_t kDatagramBytes = 65536;
// How many datagrams one pump reads from a side at most: a flood cannot keep it busy.
constexpr int kReadsPerPump = 256;
// Datagrams held at once at most; past it, new ones are dropped as a full queue would.
constexpr std::size_t kMaxHeld = 4096;

int openNonBlockingUdp(const sockaddr_in& bindTo) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&bindTo), sizeof bindTo) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

sockaddr_in loopbackAnyPort() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; playerFacingPort() asks which one it was.
  address.sin_port = 0;
  return address;
}

}  // namespace

ImpairedRelay::ImpairedRelay(const sockaddr_in& server, const Impairment& impairment)
    : server(server), impairment(impairment), random(impairment.seed) {
  playerSide = openNonBlockingUdp(loopbackAnyPort());
  serverSide = openNonBlockingUdp(loopbackAnyPort());
}

ImpairedRelay::~ImpairedRelay() {
  if (playerSide >= 0) close(playerSide);
  if (serverSide >= 0) close(serverSide);
}

std::uint16_t ImpairedRelay::playerFacingPort() const {
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (playerSide < 0 || getsockname(playerSide, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return 0;
  return ntohs(bound.sin_port);
}

void ImpairedRelay::pump() {
  if (!ok()) return;
  // Reading comes before taking the time, so a datagram given no delay is already due and leaves
  // in this same pump.
  receive(playerSide, true);
  receive(serverSide, false);
  const auto now = std::chrono::steady_clock::now();
  // Due times are not sorted, so the whole queue is scanned. Erasing invalidates deque iterators,
  // hence the step through erase's return value.
  for (auto it = held.begin(); it != held.end();) {
    if (it->due > now) {
      ++it;
      continue;
    }
    const int socket = it->towardServer ? serverSide : playerSide;
    const sockaddr_in& to = it->towardServer ? server : player;
    sendto(socket, it->bytes.data(), it->bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ++counts.forwarded;
    it = held.erase(it);
  }
}

void ImpairedRelay::receive(int socket, bool towardServer) {
  std::vector<std::uint8_t> buffer(kDatagramBytes);
  for (int read = 0; read < kReadsPerPump; ++read) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t size = recvfrom(socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    // The sockets do not block: a negative size means nothing is waiting or the read failed, and
    // this side rests until the next pump.
    if (size < 0) return;
    if (towardServer) {
      // The player is whoever talks to the player's side first; anyone else is ignored.
      if (!playerKnown) {
        player = from;
        playerKnown = true;
      } else if (from.sin_addr.s_addr != player.sin_addr.s_addr || from.sin_port != player.sin_port) {
        continue;
      }
    } else if (!playerKnown || from.sin_addr.s_addr != server.sin_addr.s_addr || from.sin_port != server.sin_port) {
      continue;
    }
    schedule(towardServer, buffer.data(), static_cast<std::size_t>(size));
  }
}

void ImpairedRelay::schedule(bool towardServer, const std::uint8_t* bytes, std::size_t size) {
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  if (chance(random) < impairment.loss || held.size() >= kMaxHeld) {
    ++counts.dropped;
    return;
  }
  const bool twice = chance(random) < impairment.duplication;
  if (twice) ++counts.duplicated;
  // Each copy draws its own jitter and hold, so the second may overtake the first.
  for (int copy = 0; copy < (twice ? 2 : 1); ++copy) {
    const long long jitter = impairment.jitter.count();
    std::uniform_int_distribution<long long> spread(-jitter, jitter);
    // With a delay of 20 ms and a jitter of 50, a draw of -35 gives -15, which becomes 0.
    long long delay = std::max(0LL, impairment.delay.count() + spread(random));
    if (chance(random) < impairment.reordering) {
      delay += impairment.reorderHold.count();
      ++counts.reordered;
    }
    if (delay > 0) ++counts.delayed;
    held.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(delay), towardServer,
                    std::vector<std::uint8_t>(bytes, bytes + size)});
  }
}

}  // namespace vorn::net
