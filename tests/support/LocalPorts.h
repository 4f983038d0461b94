#pragma once
// UDP ports on this machine for tests of network play: one nobody uses right now, and
// one held in use for as long as the test keeps it. No GoogleTest.
#include <cstdint>

namespace tm_test {

// A UDP port nobody uses right now (the system's choice of a free one, let go at once).
std::uint16_t freeUdpPort();

// A UDP socket bound to a free port of every address, held until destroyed: a port in use.
class HeldUdpPort {
 public:
  HeldUdpPort();
  ~HeldUdpPort();
  HeldUdpPort(const HeldUdpPort&) = delete;
  HeldUdpPort& operator=(const HeldUdpPort&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int socket_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace tm_test
