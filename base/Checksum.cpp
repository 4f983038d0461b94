/*
 * Computes CRC-32 one byte at a time through a lookup table, and feeds a file through the same
 * function in 64 KiB pieces, each continuing the last result.
 */
#include "base/Checksum.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vorn {

namespace {

std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

}  // namespace

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size, std::uint32_t crc) {
  static const std::array<std::uint32_t, 256> table = makeCrcTable();
  // Undoes the inversion made on return, so a result passed back in continues as if the pieces
  // were one; zero bytes return crc unchanged.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t fileCrc32(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::uint32_t crc = 0;
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    crc = crc32(buffer, static_cast<std::size_t>(got), crc);
  }
  ::close(fd);
  return crc;
}

}  // namespace vorn
