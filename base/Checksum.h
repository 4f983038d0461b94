#pragma once
// CRC-32 (IEEE 802.3, reflected, as zlib and PNG compute it): of bytes, and of a whole
// file. Recordings check their blocks with it; recordings and the match protocol name
// the level by the CRC-32 of its files.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn {

// CRC-32 of `size` bytes, continuing `crc`.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size, std::uint32_t crc = 0);
// CRC-32 of the file's whole content; 0 when it cannot be opened.
std::uint32_t fileCrc32(const std::string& path);

}  // namespace vorn
