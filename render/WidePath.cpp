/*
 * Converts paths between bytes and wide text so that bytes which are not UTF-8 survive the round
 * trip. widenPath walks the bytes with decodeOne and turns each byte it refuses into a code point
 * in the low surrogate range; narrowPath turns those back into single bytes and sends the rest
 * through appendUtf8. This stays reversible because decodeOne never yields a surrogate, so a
 * carried byte cannot be mistaken for a decoded character.
 */
#include "render/WidePath.h"

namespace vorn {

namespace {

// Code points that stand for one undecodable byte each (the byte is the low 8 bits).
constexpr char32_t kRawByteBase = 0xDC00;
constexpr char32_t kRawByteFirst = 0xDC80;
constexpr char32_t kRawByteLast = 0xDCFF;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one UTF-8 sequence at bytes[at]; returns its length, 0 when it is not a
// valid, shortest-form sequence of a scalar value.
std::size_t decodeOne(std::string_view bytes, std::size_t at, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[at + i]);
    if (!isContinuation(byte)) return 0;
    value = (value << 6) | (byte & 0x3F);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // Overlong forms are refused because narrowing would write them back shorter: C0 AF gives 0x2F,
  // below 0x80, and would return as one byte.
  if (value < smallest || value > kMaxCodePoint || surrogate) return 0;
  codePoint = value;
  return length;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes 0xC3 and then 0xA9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::wstring widenPath(std::string_view bytes) {
  std::wstring wide;
  wide.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t codePoint = 0;
    const std::size_t length = decodeOne(bytes, at, codePoint);
    if (length == 0) {
      // Only bytes from 0x80 up get here, since ASCII decodes, so the result stays within
      // U+DC80..U+DCFF: a lone 0xE9 becomes U+DCE9. Stepping on by one byte lets the next one
      // start a valid sequence.
      wide += static_cast<wchar_t>(kRawByteBase + static_cast<unsigned char>(bytes[at]));
      ++at;
    } else {
      wide += static_cast<wchar_t>(codePoint);
      at += length;
    }
  }
  return wide;
}

std::string narrowPath(std::wstring_view path) {
  std::string bytes;
  bytes.reserve(path.size());
  for (const wchar_t w : path) {
    const auto c = static_cast<char32_t>(w);
    // Tested before the surrogate check below, whose range contains these values; in the other
    // order each carried byte would become the replacement mark.
    if (c >= kRawByteFirst && c <= kRawByteLast) {
      bytes += static_cast<char>(c - kRawByteBase);
    } else if (c > kMaxCodePoint || (c >= 0xD800 && c <= 0xDFFF)) {
      appendUtf8(bytes, 0xFFFD);  // not a character: the replacement mark
    } else {
      appendUtf8(bytes, c);
    }
  }
  return bytes;
}

}  // namespace vorn
