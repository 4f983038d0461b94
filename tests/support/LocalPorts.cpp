#include "support/LocalPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tm_test {

namespace {

// Binds `socket` to a free port of `address` and returns the port (0 when it cannot).
std::uint16_t bindFree(int socket, in_addr_t address) {
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_addr.s_addr = htonl(address);
  if (bind(socket, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0) return 0;
  socklen_t length = sizeof bound;
  getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
  return ntohs(bound.sin_port);
}

}  // namespace

std::uint16_t freeUdpPort() {
  const int probe = socket(AF_INET, SOCK_DGRAM, 0);
  const std::uint16_t port = bindFree(probe, INADDR_LOOPBACK);
  close(probe);
  return port;
}

HeldUdpPort::HeldUdpPort() : socket_(socket(AF_INET, SOCK_DGRAM, 0)), port_(bindFree(socket_, INADDR_ANY)) {}

HeldUdpPort::~HeldUdpPort() { close(socket_); }

}  // namespace tm_test
